#include "screens/game_form.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/game.hpp"
#include "game/replay.hpp"
#include "game/towers.hpp"
#include "gui/controls/list_box.hpp"
#include "player_data/user_management.hpp"
#include "screens/glyph_ids.hpp"
#include "screens/host.hpp"
#include "screens/screen_commands.hpp"

namespace GameForm {

namespace {

Model* the_screen = nullptr;

using notus::impl::details::display_scope;
using notus::impl::details::winobj_virtual_window;

void sort_z()
{
    if (auto* s = display_scope::current())
        s->sort_z_order();
}

template <class V>
void set_z(V& v, int z)
{
    if (v.window_object().z_key != z) {
        v.window_object().z_key = z;
        sort_z();
    }
}

template <class V>
void place(V& v, const ItemConfig& c)
{
    auto& w = v.window_object();
    w.move_to(c.left, c.top);
    v.display().resize_and_notify(c.right - c.left, c.bottom - c.top);
    w.tab_index = c.tab_index;
    w.order_index = c.order_index;
    if (auto* s = display_scope::current())
        s->sort_tab_order();
}

template <class V>
void hide(const std::shared_ptr<V>& v)
{
    if (v)
        notus::ownerdraw::hide_control(*v);
}

template <class V>
void show(const std::shared_ptr<V>& v)
{
    if (v)
        notus::ownerdraw::show_control(*v);
}

void show_selection_again(Model& m);

} // namespace

game_object::game& the_game()
{
    return game_object::game::current();
}

area area_of(const ev_paint& p, const notus::impl::details::winobj_virtual_window& w)
{
    return {p.origin_x, p.origin_y, w.width(), w.height()};
}

void start_music_fade(std::optional<music_fade>& fade)
{
    const auto& o = screens::current_host().user().options;
    fade.emplace(o.sound ? o.music_volume : 0);
}

void step_music_fade(music_fade& fade)
{
    const auto s = fade.on_frame();
    if (s.set_volume)
        screens::current_host().set_music_volume(s.volume);
    if (s.stop_music)
        screens::current_host().stop_music();
}

void move_focus(board_key_result r)
{
    if (r == board_key_result::focus_previous_group)
        notus::impl::details::focus_previous_group_in_current_scope();
    else if (r == board_key_result::focus_next_group)
        notus::impl::details::focus_next_group_in_current_scope();
}

template <class V>
void board_state_stategy::on_event(V& v, ev_state& s)
{
    if (s.state == notus::impl::state_code::focus_gained)
        the_game().cursor.focused = true;
    else if (s.state == notus::impl::state_code::focus_lost)
        the_game().cursor.focused = false;
    else
        return;
    v.window_object().dirty = 1;
}

template <class V>
void action_strategy::on_event(V& v, ev_tick&)
{
    if (fade)
        step_music_fade(*fade);
    auto& g = the_game();
    // An early call played back from the tutorial pays its bonus like the
    // player's own call, so the game screen says so as it would then.
    const bool playing = g.replay_playing;
    const int bonus = g.bonus;
    board_frame(g);
    if (playing && g.bonus > bonus && the_screen)
        the_screen->show_bonus_message(g.bonus - bonus);
    if (!g.paused && g.creatures.live_count > 0) {
        // Walking creatures move in every step: no need to look closer.
        shown.reset();
        v.window_object().dirty = 1;
        return;
    }
    const std::uint64_t look = board_look(g);
    if (shown != look) {
        shown = look;
        v.window_object().dirty = 1;
    }
}

// The replay screen shows this board too.
template void board_state_stategy::on_event<replay_board_view>(replay_board_view&, ev_state&);
template void action_strategy::on_event<replay_board_view>(replay_board_view&, ev_tick&);

Model* current_screen()
{
    return the_screen;
}

Model::Model()
{
    auto& h = screens::current_host();
    h.stop_music();
    h.play_game_music();
    h.set_music_volume(h.user().options.music_volume);
    start_label = std::make_shared<start_label_view>();
    message_window = std::make_shared<message_view>();
    the_screen = this;
}

Model::~Model()
{
    if (the_screen == this)
        the_screen = nullptr;
    if (auto* g = game_object::game::registered()) {
        g->paused = true;
        g->cursor.focused = false;
    }
    auto& h = screens::current_host();
    // A notice posted now must not reach whatever view comes next.
    if (relay && h.game_event_target() == &relay->window_object())
        h.set_game_event_target(nullptr);
    // The menu module replaces the game's even with sound off: turning sound
    // on later must not bring the game music back over the menu.
    h.stop_music();
    h.play_menu_music();
    h.set_music_volume(h.user().options.music_volume);
}

winobj_virtual_window* Model::board_window() const
{
    return game_board ? &game_board->window_object() : nullptr;
}

void Model::focus(winobj_virtual_window* w)
{
    if (auto* s = display_scope::current(); s && w)
        s->set_focus(w);
}

void Model::untick_tower_tabs()
{
    for (auto& t : tabs) {
        if (t && t->model().selected) {
            t->model().selected = false;
            t->window_object().dirty = 1;
        }
    }
}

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

void Model::clear_selection()
{
    auto& cursor = the_game().cursor;
    cursor.clear_tower();
    cursor.clear_creature();
    cursor.show(false);
    untick_tower_tabs();
    hide(tower_info);
    hide(creature_info);
    name_strip->model().mode = 2;
    name_strip->window_object().dirty = 1;
    show(under_object_info);
    hide_tower_buttons();
    focus(board_window());
}

void Model::show_bonus_message(int seconds)
{
    set_message(message_window->model(), bonus_message(bonus_caption, seconds), bonus_colour);
    show(message_window);
    message_window->window_object().dirty = 1;
}

void Model::show_blocked_notice()
{
    set_message(message_window->model(), blocked_caption, blocked_colour);
    show(message_window);
    message_window->window_object().dirty = 1;
}

void Model::hide_upgrade_button()
{
    hide(upgrade_button);
    if (sell_button && sell_button->window_object().visible)
        focus(&sell_button->window_object());
    else
        focus(board_window());
}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    auto& g = the_game();
    const ItemConfig& board_item = ResourceManager::GetItemConfig(res::item::game_board);
    auto place_board = [&](auto& v) {
        place(v, board_item);
        v.display().resize_and_notify(board_state().columns * board_state().cell_size,
                                      board_state().rows * board_state().cell_size);
        set_z(v, 10);
    };
    if (g.replay_playing) {
        m.replay_board = m.template create_child<replay_board_view>();
        place_board(*m.replay_board);
    } else {
        m.game_board = m.template create_child<game_board_view>();
        place_board(*m.game_board);
    }

    m.coming_waves = m.template create_child<coming_waves_view>();
    place(*m.coming_waves, ResourceManager::GetItemConfig(res::item::game_coming_waves));
    set_z(*m.coming_waves, 10);

    const ItemConfig& whole = ResourceManager::GetItemConfig(res::item::window_whole);
    m.start_label->window_object().move_to(0, 0);
    m.start_label->display().resize_and_notify(whole.right - whole.left, whole.bottom - whole.top);
    set_z(*m.start_label, 25);

    m.relay = m.template create_child<relay_view>();
    screens::current_host().set_game_event_target(&m.relay->window_object());

    m.name_strip = m.template create_child<name_strip_view>();
    place(*m.name_strip, ResourceManager::GetItemConfig(res::item::game_names));
    set_z(*m.name_strip, -20);

    const ItemConfig& info = ResourceManager::GetItemConfig(res::item::game_info);
    m.tower_info = m.template create_child<tower_info_view>();
    place(*m.tower_info, info);
    set_z(*m.tower_info, -20);
    hide(m.tower_info);
    m.creature_info = m.template create_child<creature_info_view>();
    place(*m.creature_info, info);
    set_z(*m.creature_info, -20);
    hide(m.creature_info);
    m.under_object_info = m.template create_child<under_object_info_view>();
    place(*m.under_object_info, info);
    set_z(*m.under_object_info, 10);

    m.tab_strip = std::make_shared<tab_strip_view>();
    screens::place_item(res::item::game_tower_tabs, *m.tab_strip);
    set_z(*m.tab_strip, 5);

    const ItemConfig& strip = ResourceManager::GetItemConfig(res::item::game_tower_tabs);
    const int sw = strip.right - strip.left;
    const int sh = strip.bottom - strip.top;
    const bool across = sw > sh;
    const int step = across ? sw / 7 : sh / 7;
    for (int i = 0; i < 7; ++i) {
        auto tab = m.template create_child<tower_tab_view>();
        auto& w = tab->window_object();
        if (across) {
            w.move_to(strip.left + i * step, strip.top);
            tab->display().resize_and_notify(step, sh);
        } else {
            w.move_to(strip.left, strip.top + i * step);
            tab->display().resize_and_notify(sw, step);
        }
        w.tab_index = strip.tab_index;
        w.order_index = strip.order_index + i;
        // A tab's selection carries the strip's number plus its tower kind.
        tab->model().item_id = res::item::game_tower_tabs.item() + i;
        tab->model().glyph = tab->model().glyph_selected = screens::glyph::tower_tabs[static_cast<std::size_t>(i)];
        m.tabs[static_cast<std::size_t>(i)] = tab;
    }
    if (auto* s = display_scope::current())
        s->sort_tab_order();

    m.menu_button = m.template create_child<menu_button_view>();
    screens::place_item(res::item::game_menu, *m.menu_button);
    m.menu_button->model().glyph = screens::glyph::menu;
    m.menu_button->model().pressed_glyph = screens::glyph::menu_pressed;
    m.focus(&m.menu_button->window_object());

    m.next_level_button = m.template create_child<next_level_view>();
    screens::place_item(res::item::game_next_wave, *m.next_level_button);

    const int c = board_state().cell_size;
    m.upgrade_button = m.template create_child<upgrade_button_view>();
    screens::place_item(res::item::game_upgrade, *m.upgrade_button);
    m.upgrade_button->display().resize_and_notify(2 * c, c);
    m.sell_button = m.template create_child<sell_button_view>();
    screens::place_item(res::item::game_sell, *m.sell_button);
    m.sell_button->display().resize_and_notify(2 * c, c);

    screens::place_item(res::item::game_message, *m.message_window);
    set_z(*m.message_window, -25);
    hide(m.message_window);

    m.bonus_caption = ResourceManager::GetString(res::text::early_wave_bonus);
    m.blocked_caption = ResourceManager::GetString(res::text::way_blocked);
    m.hide_tower_buttons();
    show_selection_again(m);
    g.paused = false;
    return true;
}

namespace {

void next_wave(Model& m)
{
    if (const int seconds = next_wave_now(the_game()); seconds > 0)
        m.show_bonus_message(seconds);
}

// The upgrade button's work, which the U key shares: the tower info shows
// the new level's figures at once.
void upgrade(Model& m)
{
    upgrade_selected_tower(the_game());
    m.tower_info->window_object().dirty = 1;
}

// The sell button's work, which the S key shares: the sold tower leaves the
// panels at once, before the sale completes on the board.
void sell(Model& m)
{
    sell_selected_tower(the_game());
    m.hide_tower_buttons();
    hide(m.tower_info);
    hide(m.creature_info);
    show(m.under_object_info);
    m.name_strip->model().mode = 2;
    m.name_strip->window_object().dirty = 1;
}

// The tower info and the kind's name in the strip, in place of the others.
void show_tower_kind(Model& m, int kind)
{
    show(m.tower_info);
    m.tower_info->window_object().dirty = 1;
    hide(m.creature_info);
    hide(m.under_object_info);
    auto& strip = m.name_strip->model();
    strip.mode = 0;
    strip.text_number = res::text::nth(res::text::first_tower_name, res::text::last_tower_name, kind);
    strip.name = ResourceManager::GetString(strip.text_number);
    m.name_strip->window_object().dirty = 1;
}

void mark_tab(Model& m, int kind)
{
    auto& tab = m.tabs[static_cast<std::size_t>(kind)];
    tab->model().selected = true;
    tab->window_object().dirty = 1;
}

void choose_kind(Model& m, int kind)
{
    m.untick_tower_tabs();
    auto& g = the_game();
    if (g.replay_playing)
        return;
    g.select_tower_type(kind);
    g.cursor.show(true);
    m.hide_tower_buttons();
    show_tower_kind(m, kind);
}

void refresh_from_selection(Model& m)
{
    auto& g = the_game();
    if (g.cursor.selected_tower() || g.cursor.shown)
        return;
    m.hide_tower_buttons();
    auto& strip = m.name_strip->model();
    if (const auto& cr = g.cursor.selected_creature()) {
        hide(m.tower_info);
        show(m.creature_info);
        hide(m.under_object_info);
        strip.mode = 1;
        strip.text_number = cr->visible && cr->picture
                                ? res::text::nth(res::text::first_creature_name, res::text::last_creature_name,
                                                 cr->picture->creature_type)
                                : res::text::unseen_creature_name;
        strip.name = ResourceManager::GetString(strip.text_number);
        m.name_strip->window_object().dirty = 1;
    } else {
        hide(m.tower_info);
        hide(m.creature_info);
        show(m.under_object_info);
        strip.mode = 2;
        m.name_strip->window_object().dirty = 1;
    }
}

void tower_selected(Model& m)
{
    m.untick_tower_tabs();
    const auto& t = the_game().cursor.selected_tower();
    if (!t)
        return;
    const int x = t->drawable ? static_cast<int>(t->drawable->x) : static_cast<int>(t->position_x());
    const int y = t->drawable ? static_cast<int>(t->drawable->y) : static_cast<int>(t->position_y());
    m.show_tower_buttons(t->upgrade_price() != 0, x, y);
    show_tower_kind(m, t->kind());
}

// The cursor outlives the screen (the menu comes between): a kind armed
// before still builds at a click and a selected tower still answers U and S,
// so the screen made again shows them as the one before did.
void show_selection_again(Model& m)
{
    auto& cursor = the_game().cursor;
    if (cursor.selected_tower()) {
        tower_selected(m);
    } else if (cursor.shown && 0 <= cursor.chosen_kind && cursor.chosen_kind < game_object::tower_kind_count) {
        mark_tab(m, cursor.chosen_kind);
        show_tower_kind(m, cursor.chosen_kind);
    } else {
        refresh_from_selection(m);
    }
}

} // namespace

void show_menu_later();

template <class M>
bool Clicked::on_event(M& m, notus::impl::ev_clicked& c)
{
    auto& g = the_game();
    switch (c.id) {
    case res::item::game_menu.item():
        show_menu_later();
        break;
    case res::item::game_next_wave.item():
        next_wave(m);
        break;
    case res::item::game_upgrade.item():
        if (!g.replay_playing)
            upgrade(m);
        break;
    case res::item::game_sell.item():
        if (!g.replay_playing)
            sell(m);
        break;
    default:
        break;
    }
    return true;
}

template <class M>
void SelectionChanged::on_event(M& m, notus::impl::ev_selection& s)
{
    choose_kind(m, s.id - res::item::game_tower_tabs.item());
}

template <class M>
void on_common_event::on_event(M& m, notus::impl::ev_user& u)
{
    switch (u.code) {
    case 0:
        refresh_from_selection(m);
        break;
    case 1:
        hide(m.creature_info);
        show(m.under_object_info);
        m.name_strip->model().mode = 2;
        m.name_strip->window_object().dirty = 1;
        the_game().cursor.clear_creature();
        break;
    case 2:
        m.clear_selection();
        break;
    case 3:
        show(m.tower_info);
        hide(m.creature_info);
        hide(m.under_object_info);
        break;
    case 4:
        m.untick_tower_tabs();
        break;
    case 5:
        tower_selected(m);
        break;
    case 6:
        m.hide_tower_buttons();
        break;
    default:
        break;
    }
}

template <class M>
bool game_shortcuts_strategy::on_event(M& m, ev_key& k)
{
    if (k.action != notus::impl::key_action::down)
        return true;
    const shortcut_action a = shortcut_for(k.virtual_key, k.code);
    auto& g = the_game();
    switch (a.what) {
    case shortcut::next_wave:
        next_wave(m);
        break;
    case shortcut::menu:
        show_menu_later();
        break;
    case shortcut::clear_selection:
        m.clear_selection();
        break;
    case shortcut::choose_kind: {
        choose_kind(m, a.kind);
        mark_tab(m, a.kind);
        break;
    }
    // The keys do what the buttons do, while the buttons are there to press.
    case shortcut::upgrade:
        if (!g.replay_playing && g.cursor.selected_tower())
            upgrade(m);
        break;
    case shortcut::sell:
        if (!g.replay_playing && g.cursor.selected_tower())
            sell(m);
        break;
    case shortcut::none:
        break;
    }
    return true;
}

} // namespace GameForm

namespace GameForm {
void show_menu_later()
{
    screens::post_show_menu();
}
} // namespace GameForm

bool commands::ShowGameFormCommand::execute()
{
    auto& h = screens::current_host();
    h.make_current(std::make_shared<GameForm::screen>(h.main_frame()));
    return true;
}
