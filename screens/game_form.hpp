#pragma once
// The game screen (form 2): the board, the info panels, the name strip, the
// tower tabs, the next-wave, upgrade, sell and menu buttons, the timed
// message window and the opening reveal, with every reaction to clicks,
// tabs, keys and the game world's notices. The game lives in the game
// singleton and outlives the screen: leaving pauses it, building the screen
// again resumes it. Each part's views stand in their own file beside this
// one; here are the screen's model and how the parts are wired to it.
#include "game/tower_data.hpp"
#include "gui/display.hpp"
#include "gui/events.hpp"
#include "gui/view.hpp"
#include "gui/view_manager.hpp"
#include "gui/window_object.hpp"
#include "screens/game_form_board.hpp"
#include "screens/game_form_buttons.hpp"
#include "screens/game_form_common.hpp"
#include "screens/game_form_notices.hpp"
#include "screens/game_form_panels.hpp"
#include "screens/game_form_shortcuts.hpp"
#include "screens/game_form_tabs.hpp"

#include <array>
#include <memory>
#include <string>
#include <tuple>

namespace GameForm {

// The game world's notices reach the screen through this view.
using relay_view = notus::view<notus::displays::virtual_window_label, std::tuple<>, std::u16string>;

// ---- the screen ----

class Model {
public:
    Model();
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void untick_tower_tabs();
    void hide_tower_buttons();
    void show_tower_buttons(bool show_upgrade, int x, int y);
    void clear_selection();
    void show_bonus_message(int seconds);
    // The game world's blocked-build notice.
    void show_blocked_notice();
    // After an upgrade to the top level: the upgrade button goes.
    void hide_upgrade_button();

    // The focus target of the board: the game board, when there is one.
    notus::impl::details::winobj_virtual_window* board_window() const;
    void focus(notus::impl::details::winobj_virtual_window* w);

    std::u16string bonus_caption;
    std::u16string blocked_caption;
    std::shared_ptr<start_label_view> start_label;
    std::shared_ptr<relay_view> relay;
    std::shared_ptr<game_board_view> game_board;
    std::shared_ptr<replay_board_view> replay_board;
    std::shared_ptr<coming_waves_view> coming_waves;
    std::shared_ptr<menu_button_view> menu_button;
    std::shared_ptr<next_level_view> next_level_button;
    std::shared_ptr<upgrade_button_view> upgrade_button;
    std::shared_ptr<sell_button_view> sell_button;
    std::shared_ptr<tower_info_view> tower_info;
    std::shared_ptr<creature_info_view> creature_info;
    std::shared_ptr<under_object_info_view> under_object_info;
    std::shared_ptr<name_strip_view> name_strip;
    std::shared_ptr<tab_strip_view> tab_strip;
    std::array<std::shared_ptr<tower_tab_view>, game_object::tower_kind_count> tabs;
    std::shared_ptr<message_view> message_window;
};

// The screen on display, while one exists (the game world's feedback reaches it).
Model* current_screen();

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct Clicked {
    template <class M>
    bool on_event(M& m, notus::impl::ev_clicked& c);
};

struct SelectionChanged {
    template <class M>
    void on_event(M& m, notus::impl::ev_selection& s);
};

struct on_common_event {
    template <class M>
    void on_event(M& m, notus::impl::ev_user& u);
};

using screen = notus::managers::view_manager<
    Model, std::tuple<Create, Clicked, SelectionChanged, on_common_event, game_shortcuts_strategy>>;

} // namespace GameForm
