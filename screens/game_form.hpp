#pragma once
// The game screen (form 2): the board, the info panels, the name strip, the
// tower tabs, the next-wave, upgrade, sell and menu buttons, the timed
// message window and the opening reveal, with every reaction to clicks,
// tabs, keys and the game world's notices. The game lives in the game
// singleton and outlives the screen: leaving pauses it, building the screen
// again resumes it.
#include "gui/controls/button_models.hpp"
#include "gui/controls/buttons.hpp"
#include "gui/controls/list_box.hpp"
#include "gui/form_background.hpp"
#include "gui/view_manager.hpp"
#include "screens/game_actions.hpp"
#include "screens/game_board.hpp"
#include "screens/game_panels.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace game_object {
class game;
}

namespace GameForm {

using notus::impl::ev_key;
using notus::impl::ev_mouse;
using notus::impl::ev_paint;
using notus::impl::ev_state;
using notus::impl::ev_tick;

game_object::game& the_game();
area area_of(const ev_paint& p, const notus::impl::details::winobj_virtual_window& w);
// Hands a common event with the code to the view's own display: it rises to the screen.
template <class V>
void raise_common_event(V& v, int code)
{
    notus::impl::event record(notus::impl::payload{notus::impl::ev_user{code}});
    v.display().handle_event(record);
}
void start_music_fade(std::optional<music_fade>& fade);
void step_music_fade(music_fade& fade);
void move_focus(board_key_result r);

// ---- the board ----

// Only draws: the board's clock (animations, the music fade, whether to
// repaint) runs in the frame tick.
struct board_paint_strategy {
    template <class V>
    void on_event(V&, ev_paint&)
    {
        paint_board(the_game());
    }
};

// Input shows at the next frame, without waiting for the tick to notice it.
struct board_mouse_strategy {
    template <class V>
    bool on_event(V& v, ev_mouse& m)
    {
        if (board_mouse(the_game(), m.action, m.button, m.x, m.y))
            raise_common_event(v, 2);
        v.window_object().dirty = 1;
        return true;
    }
};

struct board_state_stategy {
    template <class V>
    void on_event(V& v, ev_state& s);
};

struct board_key_strategy {
    template <class V>
    bool on_event(V& v, ev_key& k)
    {
        if (k.action == notus::impl::key_action::down) {
            move_focus(board_key(the_game(), k.code));
            v.window_object().dirty = 1;
        }
        return true;
    }
};

// The frame tick: the music fades one frame, the animations advance and the
// game (or the replay) steps on; the board is marked for repainting only when
// what it shows has changed, so a still board costs no paint.
struct action_strategy {
    std::optional<music_fade> fade;
    std::optional<std::uint64_t> shown; // the look last marked for painting
    template <class V>
    void on_view_constructed(V&)
    {
        start_music_fade(fade);
    }
    template <class V>
    void on_event(V& v, ev_tick&);
};

// ---- the strip of coming waves ----

// Paints the background under the strip and the waves; a tick marks the strip
// dirty only when the waves it shows have changed (a wave was called).
struct coming_waves_strategy {
    int shown = -2; // the waves last painted (coming_waves_key); -2 before the first paint
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        paint_coming_waves_strip(area_of(p, v.window_object()));
        shown = coming_waves_key(the_game());
    }
    template <class V>
    void on_event(V& v, ev_tick&)
    {
        if (coming_waves_key(the_game()) != shown)
            v.window_object().dirty = 1;
    }
};

// ---- the panels ----

struct tower_info_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        paint_tower_info(the_game(), area_of(p, v.window_object()));
    }
};

struct creature_info_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        if (paint_creature_info(the_game(), area_of(p, v.window_object())))
            v.window_object().dirty = 1; // the numbers follow the creature
        else
            raise_common_event(v, 1);
    }
};

struct under_object_info_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        paint_under_object_info(the_game(), area_of(p, v.window_object()));
    }
};

struct towers_creatures_paint_name_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        paint_name_strip(v.model(), area_of(p, v.window_object()));
    }
};

struct simple_lable_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        paint_panel_frame(area_of(p, v.window_object()));
    }
};

struct next_level_push_button_paint {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        auto& w = v.window_object();
        if (!paint_next_level_button(the_game(), area_of(p, w), v.model().pressed, w.focused != 0))
            notus::ownerdraw::hide_control(v);
    }
};

struct upgrate_btn_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        auto& w = v.window_object();
        paint_upgrade_button(the_game(), area_of(p, w), v.model().pressed, w.focused != 0);
    }
};

struct sell_btn_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        auto& w = v.window_object();
        paint_sell_button(the_game(), area_of(p, w), v.model().pressed, w.focused != 0);
    }
};

// Left and Right leave the pair for the next group; Up and Down move between them.
struct upgrate_sell_btn_TabOrder_strategy {
    template <class V>
    bool on_event(V&, ev_key& k)
    {
        auto* s = notus::impl::details::display_scope::current();
        if (k.action != notus::impl::key_action::down || !s)
            return true;
        switch (k.code) {
        case notus::impl::key_code::left:
        case notus::impl::key_code::right:
            s->focus_next_group();
            break;
        case notus::impl::key_code::up:
        case notus::impl::key_code::down:
            s->focus_next_in_group();
            break;
        default:
            break;
        }
        return true;
    }
};

struct show_start_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        if (paint_start_label(v.model(), area_of(p, v.window_object())))
            v.window_object().dirty = 1;
    }
};

// The message fades by frames, whatever else repaints it.
struct block_label_paint {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        paint_block_label(v.model(), area_of(p, v.window_object()));
    }
    template <class V>
    void on_event(V& v, ev_tick&)
    {
        if (!v.window_object().visible)
            return;
        if (fade_block_label(v.model()))
            v.window_object().dirty = 1;
        else
            notus::ownerdraw::hide_control(v);
    }
};

// ---- the tower tabs ----

struct glyph_tab_button_model {
    std::u16string caption;
    bool selected = false;
    std::int32_t item_id = -1;
    int glyph_selected = 0;
    int glyph = 0;
};

// A selection-changed record with the tab's id to its own display; when the
// screen has reacted, the tab shows itself selected in front of the others.
template <class V>
void raise_tab_selection(V& v)
{
    notus::impl::ev_selection sel;
    sel.id = v.model().item_id;
    notus::impl::event record(notus::impl::payload{sel});
    v.display().handle_event(record);
    v.model().selected = true;
    auto& w = v.window_object();
    w.dirty = 1;
    if (w.z_key != 0) {
        w.z_key = 0;
        if (auto* s = notus::impl::details::display_scope::current())
            s->sort_z_order();
    }
}

struct tab_button_mouse_strategy {
    bool armed = false;
    template <class V>
    bool on_event(V& v, ev_mouse& m)
    {
        auto* s = notus::impl::details::display_scope::current();
        auto& w = v.window_object();
        const bool inside = 0 <= m.x && m.x < w.width() && 0 <= m.y && m.y < w.height();
        if (m.action == notus::impl::mouse_action::down) {
            if (s && s->capturing != &w && inside) {
                s->capturing = &w;
                armed = true;
            }
        } else if (m.action == notus::impl::mouse_action::up && armed) {
            if (s && s->capturing == &w)
                s->capturing = nullptr;
            armed = false;
            if (inside && !v.model().selected)
                raise_tab_selection(v);
        }
        return true;
    }
};

struct tab_button_key_strategy {
    template <class V>
    bool on_event(V& v, ev_key& k)
    {
        if (k.action == notus::impl::key_action::down &&
            (k.code == notus::impl::key_code::enter || k.code == notus::impl::key_code::space))
            raise_tab_selection(v);
        return true;
    }
};

struct app_tab_button_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        const auto& m = v.model();
        auto& w = v.window_object();
        paint_tower_tab(area_of(p, w), m.selected ? m.glyph_selected : m.glyph, m.selected, w.focused != 0);
    }
};

// ---- view types ----

using clip = common_controls_types::clip_paint_strategy;
using notus::ownerdraw::push_button_model;

using start_label_view = notus::view<notus::displays::virtual_window_label, std::tuple<show_start_paint_strategy>,
                                     common_controls_types::under_buttons_model>;
using relay_view = notus::view<notus::displays::virtual_window_label, std::tuple<>, std::u16string>;
using game_board_view = notus::view<notus::displays::virtual_window,
                                    std::tuple<clip, board_paint_strategy, board_mouse_strategy, board_state_stategy,
                                               board_key_strategy, action_strategy>,
                                    std::u16string>;
using replay_board_view =
    notus::view<notus::displays::virtual_window_nonfocusable,
                std::tuple<clip, board_paint_strategy, board_state_stategy, action_strategy>, std::u16string>;
using coming_waves_view =
    notus::view<notus::displays::virtual_window_nonfocusable, std::tuple<coming_waves_strategy>, std::u16string>;
using menu_button_view = notus::ownerdraw::glyph_button;
using next_level_view = notus::view<
    notus::displays::virtual_window,
    std::tuple<notus::ownerdraw::push_button_mouse_strategy, notus::ownerdraw::generate_buttonClicked_strategy, clip,
               next_level_push_button_paint, notus::ownerdraw::push_button_key_strategy,
               notus::common_key_strategy::UpDownInTabLeftRightInGroup>,
    push_button_model>;
template <class Paint>
using tower_button_view = notus::view<
    notus::displays::virtual_window,
    std::tuple<notus::ownerdraw::push_button_mouse_strategy, notus::ownerdraw::generate_buttonClicked_strategy, Paint,
               notus::ownerdraw::push_button_key_strategy, upgrate_sell_btn_TabOrder_strategy>,
    push_button_model>;
using upgrade_button_view = tower_button_view<upgrate_btn_paint_strategy>;
using sell_button_view = tower_button_view<sell_btn_paint_strategy>;
using tower_info_view =
    notus::view<notus::displays::virtual_window_nonfocusable, std::tuple<tower_info_paint_strategy>, std::u16string>;
using creature_info_view =
    notus::view<notus::displays::virtual_window_nonfocusable, std::tuple<creature_info_paint_strategy>, std::u16string>;
using under_object_info_view = notus::view<notus::displays::virtual_window_nonfocusable,
                                           std::tuple<clip, under_object_info_paint_strategy>, std::u16string>;
using name_strip_view = notus::view<notus::displays::virtual_window_label,
                                    std::tuple<towers_creatures_paint_name_strategy>, towers_creatures_model>;
using tab_strip_view = notus::view<notus::displays::virtual_window_label, std::tuple<clip, simple_lable_paint_strategy>,
                                   push_button_model>;
using tower_tab_view =
    notus::view<notus::displays::virtual_window,
                std::tuple<tab_button_mouse_strategy, clip, app_tab_button_paint_strategy, tab_button_key_strategy,
                           notus::common_key_strategy::UpDownInTabLeftRightInGroup>,
                glyph_tab_button_model>;
using message_view =
    notus::view<notus::displays::virtual_window_hint, std::tuple<block_label_paint>, block_label_model>;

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
    std::array<std::shared_ptr<tower_tab_view>, 7> tabs;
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

struct game_shortcuts_strategy {
    template <class M>
    bool on_event(M& m, ev_key& k);
};

using screen = notus::managers::view_manager<
    Model, std::tuple<Create, Clicked, SelectionChanged, on_common_event, game_shortcuts_strategy>>;

} // namespace GameForm
