#include "gui/form_background.hpp"

#include "gui/device.hpp"
#include "gui/theme.hpp"

#include <algorithm>

namespace common_controls_types {

bool paint_form_background(under_buttons_model& model, notus::impl::details::winobj_virtual_window& window,
                           const notus::impl::ev_paint& p)
{
    notus::gdi::device device(p.target, p.origin_x, p.origin_y);
    int left = p.client.left;
    int right = p.client.right;
    const int top = p.client.top;
    const int bottom = p.client.bottom;
    const int w = right - left;
    // A band under ten pixels wide would never grow with a tenth as its step,
    // and one under thirty could outgrow the form: grow by at least one pixel
    // and never past the width.
    const int step = std::max(1, w / 10);
    int a = 0;
    bool grew = false;
    if (model.band_width < w && w > model.band_width + step - 3) {
        model.band_width = std::min(w, model.band_width + step);
        window.dirty = 1;
        a = (w - model.band_width) / 2;
        left += a;
        right -= a;
        grew = true;
    }
    paint_clip_rect = agg::rect_i(window.left + a + 3, window.top, window.right - 3 - a, window.bottom);
    const auto& colours = notus::theme_colours();
    const agg::rgba8& band = colours[2];
    const agg::rgba8& edge = colours[3];
    // The fill takes inclusive corners (and would swap reversed ones): an
    // empty view paints nothing, and the last column and row are the view's own.
    if (right <= left || bottom <= top)
        return grew;
    fill_rect(device, left, top, right - 1, bottom - 1, band, band.a);
    fill_rect(device, left, top, std::min(left + 3, right) - 1, bottom - 1, edge, edge.a);
    fill_rect(device, std::max(right - 3, left), top, right - 1, bottom - 1, edge, edge.a);
    return grew;
}

} // namespace common_controls_types
