#pragma once
// The game screen's notices: the opening reveal over the whole window and
// the timed message window, which tells of an early wave's bonus and of a
// build that would block the way.
#include "gui/controls/list_box.hpp"
#include "gui/display.hpp"
#include "gui/form_background.hpp"
#include "gui/view.hpp"
#include "screens/game_form_common.hpp"
#include "screens/game_panels.hpp"

#include <tuple>

namespace GameForm {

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

using start_label_view = notus::view<notus::displays::virtual_window_label, std::tuple<show_start_paint_strategy>,
                                     common_controls_types::under_buttons_model>;
using message_view =
    notus::view<notus::displays::virtual_window_hint, std::tuple<block_label_paint>, block_label_model>;

} // namespace GameForm
