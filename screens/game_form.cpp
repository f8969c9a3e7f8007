/*
 * Builds the game screen over the current game and turns clicks, tab selections and user events
 * into work on both. The Model constructor registers itself and starts the game music; Create then
 * makes, places and layers the child views and finally sets the game running. Clicked,
 * SelectionChanged and on_common_event decode an id or code and pass it to functions shared with
 * the other parts of the screen. The Model destructor pauses the game, withdraws the notice target
 * and switches to the menu music.
 */
#include "screens/game_form.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/game.hpp"
#include "player_data/user_management.hpp"
#include "screens/glyph_ids.hpp"
#include "screens/host.hpp"
#include "screens/screen_commands.hpp"

#include <cstddef>

namespace GameForm {

namespace {

Model* the_screen = nullptr;

using notus::impl::details::display_scope;
using notus::impl::details::winobj_virtual_window;

} // namespace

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
    // A newer Model may have registered itself before this one goes; its pointer must survive.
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

// Null during a replay, since on_create then makes replay_board instead; focus() ignores null, so
// callers can pass the result on unchecked.
winobj_virtual_window* Model::board_window() const
{
    return game_board ? &game_board->window_object() : nullptr;
}

void Model::focus(winobj_virtual_window* w)
{
    if (auto* s = display_scope::current(); s && w)
        s->set_focus(w);
}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    auto& g = the_game();
    const ItemConfig& board_item = ResourceManager::GetItemConfig(res::item::game_board);
    auto place_board = [&](auto& v) {
        place(v, board_item);
        // The item supplies position and tab order, but the grid decides the size: 20 columns of
        // 24-pixel cells would make the board 480 wide whatever the item's rectangle says.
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

    // All three info panels share this rectangle, so one at a time should be visible; hiding the
    // first two leaves the under-object panel as the starting state.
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
    // Tabs run along the strip's longer side, downwards when the sides are equal. Integer division
    // drops the remainder: with 8 kinds, a 403-pixel side would give 50-pixel tabs and leave 3
    // pixels uncovered at the end.
    const int step = across ? sw / game_object::tower_kind_count : sh / game_object::tower_kind_count;
    for (int i = 0; i < game_object::tower_kind_count; ++i) {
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
    // The tab indexes above were written straight to the windows, without place(), which sorts by
    // itself, so the sort has to follow here.
    if (auto* s = display_scope::current())
        s->sort_tab_order();

    m.menu_button = m.template create_child<menu_button_view>();
    screens::place_item(res::item::game_menu, *m.menu_button);
    m.menu_button->model().glyph = screens::glyph::menu.face;
    m.menu_button->model().pressed_glyph = screens::glyph::menu.pressed;
    m.focus(&m.menu_button->window_object());

    m.next_level_button = m.template create_child<next_level_view>();
    screens::place_item(res::item::game_next_wave, *m.next_level_button);

    const int c = board_state().cell_size;
    m.upgrade_button = m.template create_child<upgrade_button_view>();
    screens::place_item(res::item::game_upgrade, *m.upgrade_button);
    // Two cells wide and one high, replacing the item's size; show_tower_buttons relies on this
    // width to centre the pair on its x.
    m.upgrade_button->display().resize_and_notify(2 * c, c);
    m.sell_button = m.template create_child<sell_button_view>();
    screens::place_item(res::item::game_sell, *m.sell_button);
    m.sell_button->display().resize_and_notify(2 * c, c);

    screens::place_item(res::item::game_message, *m.message_window);
    set_z(*m.message_window, -25);
    hide(m.message_window);

    m.bonus_caption = ResourceManager::GetString(res::text::early_wave_bonus);
    m.blocked_caption = ResourceManager::GetString(res::text::way_blocked);
    // The pair starts hidden; show_selection_again comes afterwards so that whatever it shows for
    // a kept selection is not hidden again.
    m.hide_tower_buttons();
    show_selection_again(m);
    // Lifts the pause left by an earlier screen's destructor, and only once every view is in
    // place.
    g.paused = false;
    return true;
}

// During a replay, upgrade and sell clicks do nothing, while the menu and next-wave cases go
// ahead. An id that matches no case still returns true.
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
    // Undoes the numbering from on_create: if the strip's item number were 40, the tab with id 43
    // would give kind 3.
    choose_kind(m, s.id - res::item::game_tower_tabs.item());
}

// Codes arrive from the screen's own views, such as right_click from the board's mouse strategy,
// as well as from the game world through the relay.
template <class M>
void on_common_event::on_event(M& m, notus::impl::ev_user& u)
{
    namespace code = game_object::screen_code;
    switch (u.code) {
    case code::board_click:
        refresh_from_selection(m);
        break;
    case code::creature_gone:
        // The creature info was up, so the tower info is hidden already.
        show_under_object_panel(m);
        the_game().cursor.clear_creature();
        break;
    case code::right_click:
        m.clear_selection();
        break;
    case code::show_tower_info:
        show(m.tower_info);
        hide(m.creature_info);
        hide(m.under_object_info);
        break;
    case code::creature_selected:
        m.untick_tower_tabs();
        break;
    case code::tower_selected:
        tower_selected(m);
        break;
    case code::tower_sold:
        // Only the buttons go here; a played-back sale of the selected tower has its own case,
        // which also calls up the under-object panel.
        m.hide_tower_buttons();
        break;
    case code::selected_tower_sale_played_back:
        show_sale(m);
        break;
    default:
        break;
    }
}

} // namespace GameForm

bool commands::ShowGameFormCommand::execute()
{
    auto& h = screens::current_host();
    // The new screen object is built before make_current is entered. The handlers' template bodies
    // are visible only in this file, so this construction is also what instantiates them.
    h.make_current(std::make_shared<GameForm::screen>(h.main_frame()));
    return true;
}
