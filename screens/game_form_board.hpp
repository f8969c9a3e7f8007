#pragma once
// The game screen's board as a view: its paint, mouse, focus and key
// strategies, the frame tick that fades the music and steps the game on,
// and the strip of coming waves beside it. The replay screen shows the same
// board and strip.
#include "gui/display.hpp"
#include "gui/view.hpp"
#include "screens/game_board.hpp"
#include "screens/game_form_common.hpp"
#include "screens/game_panels.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace GameForm {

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

// The frame tick: the music fades one frame, the animations advance and the
// game (or the replay) steps on; the board is marked for repainting only when
// what it shows has changed (its look), so a still board costs no paint.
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
    // Marks the board for repainting when its look differs from the one last
    // marked.
    void repaint_if_changed(notus::impl::details::winobj_virtual_window& w);
};

// Input shows at the next frame without waiting for the tick: the board asks
// its look at once, as the tick would, and repaints only when that changed.
template <class V>
void show_input(V& v)
{
    v.template strategy<action_strategy>().repaint_if_changed(v.window_object());
}

struct board_mouse_strategy {
    template <class V>
    bool on_event(V& v, ev_mouse& m)
    {
        if (board_mouse(the_game(), m.action, m.button, m.x, m.y))
            raise_common_event(v, game_object::screen_code::right_click);
        show_input(v);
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
            show_input(v);
        }
        return true;
    }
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

// ---- view types ----

using game_board_view = notus::view<notus::displays::virtual_window,
                                    std::tuple<clip, board_paint_strategy, board_mouse_strategy, board_state_stategy,
                                               board_key_strategy, action_strategy>,
                                    std::u16string>;
using replay_board_view =
    notus::view<notus::displays::virtual_window_nonfocusable,
                std::tuple<clip, board_paint_strategy, board_state_stategy, action_strategy>, std::u16string>;
using coming_waves_view =
    notus::view<notus::displays::virtual_window_nonfocusable, std::tuple<coming_waves_strategy>, std::u16string>;

} // namespace GameForm
