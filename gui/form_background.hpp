#pragma once
// The form background: a translucent band across the form with darker
// three-pixel edges. A new form's band grows from the middle outwards by a
// tenth of the width per frame, and while it grows the clipped controls
// painted after it show only inside it: the form opens from its centre.
#include "gui/events.hpp"
#include "gui/window_object.hpp"

#include <cstdint>
#include <string>

namespace common_controls_types {

struct under_buttons_model {
    std::uint8_t flag = 0;
    std::u16string text;
    std::int32_t value = 0;
    std::int32_t band_width = 0; // grows from 0 as the form opens
};

// Paints the band for a paint record of the background's window object and
// returns whether it grew (the object is then dirty again). Sets the shared
// paint clip rectangle to the band's inside.
bool paint_form_background(under_buttons_model& model, notus::impl::details::winobj_virtual_window& window,
                           const notus::impl::ev_paint& p);

struct menu_bg_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        paint_form_background(v.model(), v.window_object(), p);
    }
};

} // namespace common_controls_types
