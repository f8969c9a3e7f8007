/*
 * Draws rectangles, rounded shapes, lines, polygons and text on the current target. Each drawing
 * call first asks for the target and its offset, gives up quietly if there is none, and shifts its
 * coordinates before drawing. Plain rectangles go straight to the pixel renderer, while the other
 * shapes become paths that share one anti-aliased rasteriser step, strokes being turned into
 * outlines first. Text is placed and clipped here but measured and drawn by the platform font. The
 * alpha of a shape comes from a parameter or a constant, not from the colour passed in.
 */
#include "graphics/primitives.hpp"

#include "graphics/devices.hpp"
#include "platform/gui_font.hpp"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_p.h>

#include <algorithm>
#include <utility>

// Inclusive corners, so the initial zeros cover the single pixel (0, 0) rather than nothing.
agg::rect_i paint_clip_rect(0, 0, 0, 0);

namespace {

using notus::impl::details::GDIBuffer;

// The target and the offset the origin rule gives for it.
struct placement {
    // Borrowed from the current target's slot, so a placement must not be kept beyond the drawing
    // call that made it.
    GDIBuffer* target = nullptr;
    int dx = 0;
    int dy = 0;
};

// With a display origin of (8, 5), x = 10 lands in column 18 on the screen but stays at 10 in a
// cache entry, whose own corner is (0, 0). An empty slot gives a null target, which callers must
// test before drawing.
placement place(const notus::gdi::paint_origin& device)
{
    placement p;
    const auto& target = notus::impl::details::current_target();
    p.target = target.get();
    if (target && target == notus::impl::details::screen_device()) {
        p.dx = device.x;
        p.dy = device.y;
    }
    return p;
}

// Rasterises a vertex source and blends it into the target with one colour.
template <class VertexSource>
void render(GDIBuffer& target, VertexSource& shape, const agg::rgba8& colour, std::uint8_t alpha)
{
    agg::rasterizer_scanline_aa<> ras;
    // Only the part of a shape that can reach the surface makes cells;
    // coverage inside the surface is unchanged.
    ras.clip_box(-1.0, -1.0, target.width() + 1.0, target.height() + 1.0);
    ras.add_path(shape);
    agg::scanline_p8 sl;
    agg::render_scanlines_aa_solid(ras, sl, target.ren_base, agg::rgba8(colour.r, colour.g, colour.b, alpha));
}

// The stroke is centred on the path, half its width on either side. It refers to the shape and
// generates its outline while being rasterised, so the shape must live until render() returns.
template <class VertexSource>
void render_stroke(GDIBuffer& target, VertexSource& shape, double width, const agg::rgba8& colour, std::uint8_t alpha)
{
    agg::conv_stroke<VertexSource> stroke(shape);
    stroke.width(width);
    stroke.line_join(agg::miter_join);
    stroke.miter_limit(4.0);
    stroke.inner_join(agg::inner_miter);
    stroke.inner_miter_limit(1.01);
    stroke.line_cap(agg::butt_cap);
    stroke.approximation_scale(1.0);
    render(target, stroke, colour, alpha);
}

struct corner_radii {
    double rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4;
};

// The rounded rectangle in pixel-corner coordinates, corners in order and the
// radii scaled down together so that no two arcs overlap.
agg::rounded_rect make_rounded_rect(const placement& p, int x1, int y1, int x2, int y2, corner_radii r)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const double w = static_cast<double>(x2) - x1;
    const double h = static_cast<double>(y2) - y1;
    // One common factor keeps the corners in proportion. A box 20 wide and 10 high with radius 8
    // has sums of 16: the width allows 20 / 16, which is above 1 and changes nothing, the height
    // 10 / 16 = 0.625, so the radii become 5. A side of length zero brings them all to 0, and a
    // sum of zero is passed over to avoid dividing by it.
    double k = 1.0;
    for (auto [side, sum] : {std::pair{w, r.rx1 + r.rx2}, std::pair{w, r.rx3 + r.rx4}, std::pair{h, r.ry1 + r.ry2},
                             std::pair{h, r.ry3 + r.ry4}}) {
        if (sum > 0.0 && side / sum < k) {
            k = side / sum;
        }
    }
    agg::rounded_rect shape;
    shape.rect(static_cast<double>(x1) + p.dx, static_cast<double>(y1) + p.dy, static_cast<double>(x2) + p.dx,
               static_cast<double>(y2) + p.dy);
    shape.radius(r.rx1 * k, r.ry1 * k, r.rx2 * k, r.ry2 * k, r.rx3 * k, r.ry3 * k, r.rx4 * k, r.ry4 * k);
    shape.approximation_scale(1.0);
    return shape;
}

corner_radii uniform(double r)
{
    return {r, r, r, r, r, r, r, r};
}

} // namespace

void fill_rect(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2, const agg::rgba8& colour,
               std::uint8_t alpha)
{
    const placement p = place(device);
    if (!p.target)
        return;
    p.target->ren_prim.fill_color(agg::rgba8(colour.r, colour.g, colour.b, alpha));
    // Both corners are inclusive, unlike those of the rounded shapes: x from 10 to 20 fills eleven
    // columns here but spans ten in fill_rounded_rect.
    p.target->ren_prim.solid_rectangle(x1 + p.dx, y1 + p.dy, x2 + p.dx, y2 + p.dy);
}

void frame_rect(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2, const agg::rgba8& colour,
                std::uint8_t alpha)
{
    const placement p = place(device);
    if (!p.target)
        return;
    p.target->ren_prim.line_color(agg::rgba8(colour.r, colour.g, colour.b, alpha));
    p.target->ren_prim.rectangle(x1 + p.dx, y1 + p.dy, x2 + p.dx, y2 + p.dy);
}

void fill_rounded_rect(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2, const agg::rgba8& colour,
                       std::uint8_t alpha, double radius)
{
    const placement p = place(device);
    if (!p.target)
        return;
    agg::rounded_rect shape = make_rounded_rect(p, x1, y1, x2, y2, uniform(radius));
    render(*p.target, shape, colour, alpha);
}

void fill_rounded_rect_corners(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2,
                               const agg::rgba8& colour, double rx1, double ry1, double rx2, double ry2, double rx3,
                               double ry3, double rx4, double ry4)
{
    const placement p = place(device);
    if (!p.target)
        return;
    agg::rounded_rect shape = make_rounded_rect(p, x1, y1, x2, y2, {rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4});
    render(*p.target, shape, colour, 255);
}

void stroke_rounded_rect(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2,
                         const agg::rgba8& colour, std::uint8_t alpha, double radius, double width)
{
    const placement p = place(device);
    if (!p.target)
        return;
    // Half of the stroke falls outside the given box: a width of 2 reaches one pixel beyond each
    // edge.
    agg::rounded_rect shape = make_rounded_rect(p, x1, y1, x2, y2, uniform(radius));
    render_stroke(*p.target, shape, width, colour, alpha);
}

void stroke_rounded_rect_corners(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2,
                                 const agg::rgba8& colour, double rx1, double ry1, double rx2, double ry2, double rx3,
                                 double ry3, double rx4, double ry4, double width)
{
    const placement p = place(device);
    if (!p.target)
        return;
    agg::rounded_rect shape = make_rounded_rect(p, x1, y1, x2, y2, {rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4});
    render_stroke(*p.target, shape, width, colour, 255);
}

void draw_line(const notus::gdi::paint_origin& device, double x1, double y1, double x2, double y2,
               const agg::rgba8& colour, double width)
{
    const placement p = place(device);
    if (!p.target)
        return;
    agg::path_storage path;
    path.move_to(x1 + p.dx, y1 + p.dy);
    path.line_to(x2 + p.dx, y2 + p.dy);
    // Lines are always slightly translucent, 216 of 255. Coordinates are pixel edges, so a
    // horizontal line of width 1 at y = 10 half covers rows 9 and 10, while y = 10.5 fills row 10
    // alone.
    render_stroke(*p.target, path, width, colour, 216);
}

void fill_polygon(const notus::gdi::paint_origin& device, const agg::point_d* points, int count,
                  const agg::rgba8& colour, std::uint8_t alpha)
{
    const placement p = place(device);
    if (!p.target || !points || count < 3)
        return;
    // No edge back to the first point is needed, since the rasteriser closes an open contour
    // itself.
    agg::path_storage path;
    path.move_to(points[0].x + p.dx, points[0].y + p.dy);
    for (int i = 1; i < count; ++i) {
        path.line_to(points[i].x + p.dx, points[i].y + p.dy);
    }
    render(*p.target, path, colour, alpha);
}

void draw_text_gdi(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2, const std::u16string& text,
                   unsigned format)
{
    const placement p = place(device);
    if (!p.target)
        return;
    format |= DT_SINGLELINE;
    const agg::rect_i r(x1 + p.dx, y1 + p.dy, x2 + p.dx, y2 + p.dy);
    const agg::rect_i& cb = p.target->clip_box();
    // The clip is the intersection less its last column and row, as a system
    // clip region built from those corners would leave them out.
    const int cx1 = std::max(r.x1, cb.x1);
    const int cy1 = std::max(r.y1, cb.y1);
    const int cx2 = std::min(r.x2, cb.x2);
    const int cy2 = std::min(r.y2, cb.y2);
    // Tested before any measuring, so text outside the part being repainted costs little. A box
    // one pixel wide or high also ends here, as its last column or row is left out.
    if (cx1 >= cx2 || cy1 >= cy2)
        return;

    // Fitted to the whole box and not to the clip, so a partial repaint shortens the text at the
    // same place as a full one.
    const std::u16string shown = format & DT_END_ELLIPSIS ? fit_with_ellipsis(text, r.x2 - r.x1) : text;
    // A text on the left needs no width: only where it is centred or put
    // right does where it starts depend on all of it.
    platform::gui_font::text_size extent{0, platform::gui_font::line_height()};
    if (format & (DT_CENTER | DT_RIGHT))
        extent = platform::gui_font::measure(shown);
    // DT_LEFT and DT_TOP are zero and cannot be tested, so the left and top edges are the
    // defaults. In a box from 10 to 110, a text 40 wide starts at 40 when centred and at 70 when
    // put right. One wider than the box and centred overhangs both sides, where the clip cuts it.
    int x = r.x1;
    if (format & DT_CENTER) {
        x = r.x1 + (r.x2 - r.x1 - extent.cx) / 2;
    } else if (format & DT_RIGHT) {
        x = r.x2 - extent.cx;
    }
    int y = r.y1;
    if (format & DT_VCENTER) {
        y = r.y1 + (r.y2 - r.y1 - extent.cy) / 2;
    } else if (format & DT_BOTTOM) {
        y = r.y2 - extent.cy;
    }
    const platform::gui_font::pixel_view view{p.target->pixels(), p.target->width(), p.target->height(),
                                              p.target->stride()};
    platform::gui_font::draw(shown, view, x, y, platform::gui_font::clip_rect{cx1, cy1, cx2, cy2});
}

std::u16string fit_with_ellipsis(const std::u16string& text, int width)
{
    // Only the start that can show is measured: once it is wider than the
    // box, the rest (a hand-edited name may be 250,000 characters, most of
    // them looked up in the system's faces) cannot change the answer. The
    // cut below stops sooner still.
    if (platform::gui_font::measure_up_to(text, width).cx <= width)
        return text;
    const std::u16string ellipsis = platform::gui_font::has_character(U'\u2026') ? u"\u2026" : u"...";
    // May be negative in a very narrow box; the text is then dropped and the ellipsis returned
    // alone, even if it is wider than the box. With a width of 50 and an ellipsis of 12, room is
    // 38: three characters of 10 fit and the fourth, reaching 40, ends the loop.
    const int room = width - platform::gui_font::measure(ellipsis).cx;
    std::size_t end = 0; // the longest start that fits, at a character boundary
    int used = 0;
    for (std::size_t i = 0; i < text.size();) {
        // A surrogate pair is measured and kept as one character, so the cut never splits it. A
        // lone surrogate counts as a single unit.
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        const std::size_t units = pair ? 2 : 1;
        used += platform::gui_font::measure(std::u16string_view(text).substr(i, units)).cx;
        if (used > room)
            break;
        i += units;
        end = i;
    }
    // Spaces before the cut go, so that the ellipsis follows the last visible character directly.
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.substr(0, end) + ellipsis;
}

void get_text_extent(const std::u16string& text, notus::size& size)
{
    const platform::gui_font::text_size extent = platform::gui_font::measure(text);
    size.cx = extent.cx;
    size.cy = extent.cy;
}

// Intersects with the clip box already set, so repeated calls can narrow it but not widen it; a
// different paint rectangle needs the clip reset first.
void clip_to_paint_rect()
{
    const auto& target = notus::impl::details::current_target();
    if (!target)
        return;
    const agg::rect_i& cb = target->clip_box();
    const int x1 = std::max(cb.x1, paint_clip_rect.x1);
    const int y1 = std::max(cb.y1, paint_clip_rect.y1);
    const int x2 = std::min(cb.x2, paint_clip_rect.x2);
    const int y2 = std::min(cb.y2, paint_clip_rect.y2);
    // Equal corners still hold one pixel, so only crossed ones mean there is no overlap: columns 0
    // to 99 against 150 to 200 give x1 = 150 and x2 = 99. The clip is then made empty, and later
    // drawing through the renderer leaves no pixels until it is set again.
    if (x1 > x2 || y1 > y2) {
        target->ren_base.reset_clipping(false);
    } else {
        target->set_clip_box(x1, y1, x2, y2);
    }
}
