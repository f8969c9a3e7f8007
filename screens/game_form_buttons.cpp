/*
 * Does the work behind the game screen's buttons and keeps the upgrade and sell pair placed,
 * visible and sensibly focused. Each action calls into the game first and touches the views
 * afterwards, so a refused sale or a wave call without bonus leaves the screen alone.
 */
#include "screens/game_form_buttons.hpp"

#include "game/board_geometry.hpp"
#include "game/game.hpp"
#include "screens/game_actions.hpp"
#include "screens/game_form.hpp"
#include "screens/screen_commands.hpp"

namespace GameForm {

void Model::hide_tower_buttons()
{
    hide(upgrade_button);
    hide(sell_button);
}

void Model::show_tower_buttons(bool show_upgrade, int x, int y)
{
    if (show_upgrade)
        show(upgrade_button);
    else
        hide(upgrade_button);
    show(sell_button);
    // Leaves two cells free between the buttons: with 24-pixel cells and a point at (100, 200),
    // upgrade covers y 152 to 176 and sell starts at 224, both from x 76.
    const int c = board_state().cell_size;
    const int h = upgrade_button ? upgrade_button->window_object().height() : c;
    if (upgrade_button)
        upgrade_button->window_object().move_to(x - c, y - 2 * c);
    if (sell_button)
        sell_button->window_object().move_to(x - c, y + h);
    if (show_upgrade && upgrade_button)
        focus(&upgrade_button->window_object());
    else if (!the_game().replay_playing)
        focus(board_window());
}

void Model::hide_upgrade_button()
{
    hide(upgrade_button);
    // Moves the focus off the button just hidden; in a replay without a sell button showing,
    // board_window() is null and the focus stays put.
    if (sell_button && sell_button->window_object().visible)
        focus(&sell_button->window_object());
    else
        focus(board_window());
}

void show_menu_later()
{
    screens::post_show_menu();
}

void next_wave(Model& m)
{
    if (const int seconds = next_wave_now(the_game()); seconds > 0)
        m.show_bonus_message(seconds);
}

void upgrade(Model& m)
{
    upgrade_selected_tower(the_game());
    m.tower_info->window_object().dirty = 1;
}

void sell(Model& m)
{
    // A refused sale (the record at its bound, the tower already on its way
    // out) changes nothing: the panel and buttons stay as they are.
    if (sell_selected_tower(the_game()))
        show_sale(m);
}

void show_sale(Model& m)
{
    m.hide_tower_buttons();
    show_under_object_panel(m);
}

} // namespace GameForm
