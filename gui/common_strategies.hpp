#pragma once
// Strategies every kind of view may hold: the clip step that keeps a paint
// inside the shared paint clip rectangle, and the arrow keys that move the
// focus across and within tab groups.
#include "graphics/primitives.hpp"
#include "gui/display_scope.hpp"
#include "gui/events.hpp"

namespace common_controls_types {

// Before the paint strategy: narrows the clip to the shared paint clip rectangle.
struct clip_paint_strategy {
    template <class V>
    void on_event(V&, notus::impl::ev_paint&)
    {
        clip_to_paint_rect();
    }
};

} // namespace common_controls_types

namespace notus::common_key_strategy {

// Key-down: Left and Right move to the previous and next tab group, Up and
// Down within the group. Always true.
struct UpDownInGroupLeftRightInTab {
    template <class V>
    bool on_event(V&, impl::ev_key& k)
    {
        using impl::details::display_scope;
        display_scope* s = display_scope::current();
        if (k.action != impl::key_action::down || !s)
            return true;
        switch (k.code) {
        case impl::key_code::left:
            s->focus_previous_group();
            break;
        case impl::key_code::right:
            s->focus_next_group();
            break;
        case impl::key_code::up:
            s->focus_previous_in_group();
            break;
        case impl::key_code::down:
            s->focus_next_in_group();
            break;
        default:
            break;
        }
        return true;
    }
};

} // namespace notus::common_key_strategy
