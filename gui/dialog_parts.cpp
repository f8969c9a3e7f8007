/*
 * Paints a prompt label in layers, box, header band, outline and then caption, with the shapes
 * placed by a device that adds the label's origin and the caption written straight to the back
 * buffer.
 */
#include "gui/dialog_parts.hpp"

#include "graphics/fonts.hpp"
#include "graphics/primitives.hpp"
#include "gui/app.hpp"
#include "gui/device.hpp"

namespace common_controls_types {

void paint_box_label(const std::u16string& text, const notus::impl::details::winobj_virtual_window& window,
                     const notus::impl::ev_paint& p)
{
    notus::gdi::device device(p.target, p.origin_x, p.origin_y);
    const int left = p.client.left + 1, top = p.client.top + 1;
    const int right = p.client.right - 1, bottom = p.client.bottom - 1;
    // The band is one line high, whatever the caption holds.
    notus::size extent;
    device.get_text_extent(u"X", extent);
    const int h = extent.cy;
    fill_rounded_rect(device, left, top, right, bottom, agg::rgba8(216, 236, 231), 255, 5.0);
    // The header band: rounded at the top, square at the bottom.
    fill_rounded_rect_corners(device, left, top, right, top + h + 4, agg::rgba8(171, 181, 171), 5.0, 5.0, 5.0, 5.0, 0.0,
                              0.0, 0.0, 0.0);
    // Stroked after both fills, so the band does not cover the outline.
    stroke_rounded_rect(device, left, top, right, bottom, agg::rgba8(117, 132, 109), 255, 5.0, 1.0);
    const auto& screen = notus::impl::details::back_buffer();
    // The font draws on the surface itself, without the device's origin, hence the window's own
    // coordinates. With h = 13 the caption stands between window.top + 2 and window.top + 15.
    if (font_state().small_label_font && screen)
        font_state().small_label_font->draw_aligned(text, *screen, window.left + box_caption_inset,
                                                    window.right - box_caption_inset, window.top + 2,
                                                    window.top + h + 2, 255, text_renderer::align_left);
}

} // namespace common_controls_types
