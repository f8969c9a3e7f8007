#include "screens/game_actions.hpp"

#include "game/game.hpp"
#include "game/replay.hpp"
#include "game/towers.hpp"

namespace GameForm {

namespace {
constexpr int key_home = 8, key_end = 9;

constexpr int tower_selling = 2;
} // namespace

shortcut_action shortcut_for(int virtual_key, int key_code)
{
    if (key_code == key_end || virtual_key == 'N')
        return {shortcut::next_wave};
    if (key_code == key_home || virtual_key == 'M')
        return {shortcut::menu};
    if (virtual_key == '0')
        return {shortcut::clear_selection};
    if (virtual_key >= '1' && virtual_key < '1' + game_object::tower_kind_count)
        return {shortcut::choose_kind, virtual_key - '1'};
    if (virtual_key == 'U')
        return {shortcut::upgrade};
    if (virtual_key == 'S')
        return {shortcut::sell};
    return {};
}

int next_wave_now(game_object::game& g)
{
    if (g.replay_playing || !record_has_room())
        return 0;
    const int seconds = g.wave_countdown / 20;
    record_next_wave();
    if (!g.start_next_wave())
        return 0;
    return seconds > 0 ? seconds : 0;
}

bool upgrade_selected_tower(game_object::game& g)
{
    const game_object::tower_ptr t = g.cursor.selected_tower();
    // A tower on its way out is not upgraded: the key would otherwise reach a
    // tower whose buttons the sale has already hidden.
    if (g.replay_playing || !t || t->state == tower_selling || !record_has_room())
        return false;
    record_upgrade_tower(t->cell.row, t->cell.column);
    g.upgrade_tower(t->cell);
    return true;
}

bool sell_selected_tower(game_object::game& g)
{
    const game_object::tower_ptr t = g.cursor.selected_tower();
    // A second S on a tower already on its way out would record a second sale.
    if (g.replay_playing || !t || t->state == tower_selling || !record_has_room())
        return false;
    record_sell_tower(t->cell.row, t->cell.column);
    g.start_sell_tower(t->cell);
    return true;
}

std::u16string bonus_message(const std::u16string& caption, int seconds)
{
    std::u16string text = caption + u' ';
    const std::string digits = std::to_string(seconds);
    text.append(digits.begin(), digits.end());
    return text;
}

} // namespace GameForm
