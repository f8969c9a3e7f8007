/*
 * Paints the controls from a size and a few state flags or a model, without changing the models.
 * Fixed faces such as buttons, arrows and check marks go through cached_face, which draws a face
 * once per number and size and then blends the stored image. What varies, such as captions, thumbs
 * and focus rings, is drawn straight on the current target afterwards. Text drawn through a font
 * renderer needs the surface and offset from text_target_for, while the shape primitives take the
 * paint origin as it is.
 */
#include "gui/controls/paints.hpp"

#include "graphics/devices.hpp"
#include "graphics/fonts.hpp"
#include "graphics/image_cache.hpp"
#include "foundation/text_wrapper.hpp"

#include <memory>

namespace notus::ownerdraw::looks {

namespace {

using notus::impl::details::current_target;
using notus::impl::details::GDIBuffer;
using notus::impl::details::screen_device;

// The shared colours carry no alpha of their own here; each call passes it separately, 216 for
// most panels, so what lies behind shows through.
const agg::rgba8 panel(185, 203, 194);
const agg::rgba8 panel_pressed(175, 193, 184);
const agg::rgba8 outline(59, 69, 32);
const agg::rgba8 dark(41, 40, 35);
const agg::rgba8 focus(255, 155, 0);

// The rectangles below are half-open, right and bottom outside, as the
// looks were laid out; the primitives take the last pixel inclusive.
void fill(const notus::gdi::paint_origin& d, int l, int t, int r, int b, const agg::rgba8& c, std::uint8_t a)
{
    // An empty or inverted rectangle draws nothing. A valid one from 0 to 10 reaches the primitive
    // as 0 to 9.
    if (r > l && b > t)
        fill_rect(d, l, t, r - 1, b - 1, c, a);
}

void frame(const notus::gdi::paint_origin& d, int l, int t, int r, int b, const agg::rgba8& c, std::uint8_t a)
{
    if (r > l && b > t)
        frame_rect(d, l, t, r - 1, b - 1, c, a);
}

// The target a text renderer draws on and the origin offset it needs there.
struct text_target {
    // Borrowed from the current target and null when there is none, so callers test it before
    // drawing.
    graphics::surface* surface = nullptr;
    int dx = 0;
    int dy = 0;
};

text_target text_target_for(const notus::gdi::paint_origin& d)
{
    text_target t;
    const auto& target = current_target();
    t.surface = target.get();
    // Only the screen device takes the paint origin as an offset; on another target it stays zero.
    // The null test comes first so that a missing target never matches a missing screen device.
    if (target && target == screen_device()) {
        t.dx = d.x;
        t.dy = d.y;
    }
    return t;
}

// Blends the cached face (number, w, h) at the point, drawing it first when
// the cache does not hold it yet.
template <class Draw>
void cached_face(const notus::gdi::paint_origin& d, agg::point_i at, int number, int w, int h, Draw draw)
{
    if (w <= 0 || h <= 0)
        return;
    // Number and size are the whole key. Anything else that changes the picture, such as pressed
    // or checked, needs a number of its own, and text or focus must stay out of the face.
    if (image_cache::draw(at, d, number, notus::size{w, h}))
        return;
    // A copy of the pointer, not a reference, so the old target stays alive and can be put back
    // once the face is drawn.
    std::shared_ptr<GDIBuffer> previous = current_target();
    image_cache::begin_entry(number, w, h);
    try {
        // The face is drawn from a zero origin, as its place on the control is only applied when
        // it is blended. The callback must therefore draw with the origin it is given and not with
        // the caller's.
        draw(notus::gdi::paint_origin{});
    } catch (...) {
        // Without this a throwing draw would leave later painting on the cache entry.
        current_target() = previous;
        throw;
    }
    current_target() = previous;
    // Runs after the old target is back, so the new face lands on the control.
    image_cache::draw(at, d, number, notus::size{w, h});
}

} // namespace

corner button_corner(int height)
{
    // Corners and strokes grow in steps with the height: 12 gives 4 and 1, 20 gives 7 and 2, and
    // from 27 on it is 10 and 4.
    if (height <= 12)
        return {4.0, 1.0};
    if (height <= 26)
        return {7.0, 2.0};
    return {10.0, 4.0};
}

void push_button(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& caption, bool pressed,
                 bool focused)
{
    const corner c = button_corner(h);
    // The pressed flag picks the number and also the fill inside the callback; the two must agree,
    // or the cache would hold the wrong look under a number.
    cached_face(d, {0, 0}, pressed ? push_pressed_face : push_face, w, h, [&](const notus::gdi::paint_origin& e) {
        if (pressed)
            fill_rounded_rect(e, 3, 3, w - 2, h - 2, agg::rgba8(100, 110, 90), 150, c.radius);
        else
            fill_rounded_rect(e, 3, 3, w - 2, h - 2, agg::rgba8(105, 116, 94), 117, c.radius);
        stroke_rounded_rect(e, 3, 3, w - 2, h - 2, outline, 150, c.radius, c.width);
    });
    // Taken after cached_face has restored the target. The caption is not part of the face because
    // the key knows nothing of the text.
    const text_target t = text_target_for(d);
    if (font_state().label_font && t.surface && !caption.empty())
        font_state().label_font->draw_aligned(caption, *t.surface, t.dx, t.dx + w, t.dy, t.dy + h, 255,
                                              text_renderer::align_centre);
    // Follows the same path as the outline at full opacity, so the ring replaces it rather than
    // standing beside it.
    if (focused)
        stroke_rounded_rect(d, 3, 3, w - 2, h - 2, focus, 255, c.radius, c.width);
}

void glyph_button_face(const notus::gdi::paint_origin& d, int w, int h, bool pressed, bool focused)
{
    const corner c = button_corner(h);
    cached_face(d, {0, 0}, pressed ? glyph_pressed_face : glyph_face, w, h, [&](const notus::gdi::paint_origin& e) {
        fill_rounded_rect(e, 1, 1, w - 1, h - 1, pressed ? agg::rgba8(255, 255, 255) : agg::rgba8(202, 211, 192), 255,
                          c.radius);
        stroke_rounded_rect(e, 1, 1, w - 1, h - 1, agg::rgba8(57, 82, 24), 255, c.radius, c.width);
    });
    if (focused)
        stroke_rounded_rect(d, 1, 1, w - 1, h - 1, focus, 255, c.radius, c.width);
}

void glyph_button(const notus::gdi::paint_origin& d, int w, int h, int glyph, bool pressed, bool focused)
{
    // The face goes under the glyph, the ring over it.
    glyph_button_face(d, w, h, pressed, false);
    // The glyph keeps one pixel clear on each side, so a button of 2 pixels or less has no room
    // for it.
    if (w > 2 && h > 2)
        draw_svg_glyph(d, glyph, {1, 1}, notus::size{w - 2, h - 2});
    if (focused)
        stroke_rounded_rect(d, 1, 1, w - 1, h - 1, focus, 255, button_corner(h).radius, button_corner(h).width);
}

std::vector<std::u16string> label_lines(int w, const std::u16string& text)
{
    // A question or notice is a sentence or two: cut to one line it would
    // lose its end, the very words that ask. The wrapper keeps a line
    // strictly below its limit, so the limit is one past the room inside.
    text_algorithms::text_wrapper wrapper;
    // The order matters: the text is split and the limit set before wrap measures the pieces. It
    // measures with get_text_extent, which label also uses for its line height.
    wrapper.split(text);
    wrapper.set_width(w - 2 * label_inset + 1);
    wrapper.wrap([](const std::u16string& piece, notus::size& extent) { get_text_extent(piece, extent); });
    return wrapper.lines();
}

void label(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text)
{
    const std::vector<std::u16string> lines = label_lines(w, text);
    notus::size cell;
    get_text_extent(u"X", cell);
    const int inner = h - 2 * label_inset;
    // Centres the block of lines: 60 pixels of room and two lines of 16 leave 14 above. If the
    // lines need more than the room the offset turns negative, and the block sticks out by about
    // the same at top and bottom.
    int y = label_inset + (inner - static_cast<int>(lines.size()) * cell.cy) / 2;
    for (const std::u16string& line : lines) {
        draw_text_gdi(d, label_inset, y, w - label_inset, y + cell.cy, line, DT_LEFT);
        y += cell.cy;
    }
}

void form_label(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text, bool centred)
{
    const text_target t = text_target_for(d);
    // With no font, no target or no text nothing is drawn, and there is no background to fill in
    // either case.
    if (font_state().label_font && t.surface && !text.empty())
        font_state().label_font->draw_aligned(text, *t.surface, t.dx, t.dx + w, t.dy, t.dy + h, 255, centred ? 5 : 4);
}

void label_right(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text)
{
    draw_text_gdi(d, 3, 3, w - 3, h - 3, text, DT_RIGHT | DT_VCENTER | DT_WORDBREAK);
}

void boxed_text(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text)
{
    const agg::rgba8 colour(57, 82, 24);
    // An empty box is framed on its outer edge; with text the frame moves one pixel in. For a
    // width of 100 that is columns 0 to 99 against 1 to 98.
    if (text.empty()) {
        frame(d, 0, 0, w, h, colour, 255);
        return;
    }
    frame(d, 1, 1, w - 1, h - 1, colour, 255);
    // A player's name of 30 wide characters is longer than the box.
    draw_text_gdi(d, 3, 3, w - 3, h - 3, text, DT_VCENTER | DT_END_ELLIPSIS);
}

void options_label(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text)
{
    // The panel goes down first, and the text keeps 3 pixels from its edges.
    fill_rounded_rect(d, 0, 0, w, h, panel, 216, 4.0);
    const text_target t = text_target_for(d);
    if (font_state().small_label_font && t.surface && !text.empty())
        font_state().small_label_font->draw_aligned(text, *t.surface, t.dx + 3, t.dx + w - 3, t.dy + 3, t.dy + h - 3,
                                                    255, text_renderer::align_left);
}

void checkbox(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& name, bool checked, bool focused)
{
    fill_rounded_rect(d, 4, 4, w - 4, h - 4, panel, 216, 4.0);
    // Drawn before the box, so where the two overlap at the left the box covers the ring.
    if (focused)
        stroke_rounded_rect(d, 4, 4, w - 4, h - 4, focus, 255, 4.0, 1.0);
    cached_face(
        d, {0, 0}, checked ? checkbox_checked_face : checkbox_face, w, h, [&](const notus::gdi::paint_origin& e) {
            // The box is a square taken from the height alone, at the left end; the name starts
            // one pixel past that square, at h + 1.
            fill(e, 2, 2, h - 2, h - 2, panel, 216);
            stroke_rounded_rect(e, 2, 2, h - 2, h - 2, outline, 158, 2.0, 3.0);
            if (checked) {
                // The middle of the box. For h = 24 it is 12, and the mark runs (6,6), (12,19),
                // (19,5), (12,12): a tick whose last point cuts the notch between its arms.
                const int m = 2 + (h - 4) / 2;
                const agg::point_d mark[] = {{6.0, 6.0}, {double(m), h - 5.0}, {h - 5.0, 5.0}, {double(m), double(m)}};
                fill_polygon(e, mark, 4, dark, 216);
            }
        });
    const text_target t = text_target_for(d);
    if (font_state().small_label_font && t.surface && !name.empty())
        font_state().small_label_font->draw_aligned(name, *t.surface, t.dx + h + 1, t.dx + w, t.dy, t.dy + h, 255,
                                                    text_renderer::align_left);
}

void textbox(const notus::gdi::paint_origin& d, int w, int h, const textbox_model& model, bool focused)
{
    // The line height is the same for any text: the whole text, which may be
    // long, need not be measured for it.
    notus::size extent;
    get_text_extent(u"X", extent);
    const int pitch = extent.cy + 4;
    fill(d, 0, 0, w, h, panel, 216);
    frame(d, 0, 0, w, h, outline, 216);
    // Whole lines only: 100 pixels at a pitch of 20 show 5 lines, and a remainder stays empty. The
    // test on pitch also guards the division.
    const int rows = pitch > 0 && h > 0 ? h / pitch : 0;
    const std::size_t first = model.wrapper.current_line();
    const std::size_t count = model.wrapper.line_count();
    // i walks the wrapped lines from the scrolled position while k counts rows on the control, so
    // only visible lines are drawn. A position at or past the end draws none.
    for (std::size_t i = first, k = 0; i < count && k < static_cast<std::size_t>(rows); ++i, ++k) {
        const int top = static_cast<int>(k) * pitch;
        draw_text_gdi(d, text_side_inset, top, w - text_side_inset, top + pitch, model.wrapper.lines()[i], DT_VCENTER);
    }
    if (focused)
        frame(d, 1, 1, w - 1, h - 1, focus, 255);
}

namespace {

void up_arrow_face(const notus::gdi::paint_origin& e, int w, int h, bool pressed)
{
    const int l = 1, t = 1, r = w - 1, b = h - 1;
    const int q = h / 4;
    const int m = (b - t) / 2;
    fill_rounded_rect(e, l, t, r, b, pressed ? panel_pressed : panel, 216, 2.0);
    // For a 20 by 20 button q is 5 and m is 9, which puts the base at (3,15) and (17,15) and the
    // tip at (10,6).
    const agg::point_d tri[] = {{double(l + 2), double(b - m + q)},
                                {double(l + (r - l) / 2), double(t + q)},
                                {double(r - 2), double(b - m + q)}};
    fill_polygon(e, tri, 3, dark, 216);
    stroke_rounded_rect(e, l, t, r, b, outline, 158, 2.0, 1.0);
}

void down_arrow_face(const notus::gdi::paint_origin& e, int w, int h, bool pressed)
{
    const int l = 1, t = 1, r = w - 1, b = h - 1;
    const int q = h / 4;
    const int m = (b - t) / 2;
    fill_rounded_rect(e, l, t, r, b, pressed ? panel_pressed : panel, 216, 2.0);
    // The up arrow mirrored top to bottom: at 20 by 20 the base lies at height 5 and the tip at
    // (10,14).
    const agg::point_d tri[] = {{double(l + 2), double(t + m - q)},
                                {double(l + (r - l) / 2), double(b - q)},
                                {double(r - 2), double(t + m - q)}};
    fill_polygon(e, tri, 3, dark, 216);
    stroke_rounded_rect(e, l, t, r, b, outline, 158, 2.0, 1.0);
}

} // namespace

void scroll_bar(const notus::gdi::paint_origin& d, const scroll_bar_core& bar)
{
    const int w = bar.width();
    const int h = bar.height();
    // The track goes first, so that the arrows and the thumb lie over it.
    fill(d, 6, 6, w - 6, h - 6, dark, 216);

    const scroll_geometry& g = bar.geometry();
    const part_rect up = g.decrement();
    const bool up_pressed = bar.part(scroll_bar_core::decrement_part).pressed;
    // The face takes only the part's size; its place is given apart, so bars of equal width and
    // arrow height share one image wherever the arrows stand.
    cached_face(d, {up.left, up.top}, up_pressed ? scroll_up_pressed_face : scroll_up_face, up.width(), up.height(),
                [&](const notus::gdi::paint_origin& e) { up_arrow_face(e, up.width(), up.height(), up_pressed); });
    const part_rect down = g.increment();
    const bool down_pressed = bar.part(scroll_bar_core::increment_part).pressed;
    cached_face(d, {down.left, down.top}, down_pressed ? scroll_down_pressed_face : scroll_down_face, down.width(),
                down.height(), [&](const notus::gdi::paint_origin& e) {
                    down_arrow_face(e, down.width(), down.height(), down_pressed);
                });

    const part_rect th = g.thumb();
    // The thumb is inset by a pixel on each side below, so one of 2 pixels or less would have
    // nothing inside.
    if (th.width() <= 2 || th.height() <= 2)
        return; // no track, no thumb
    const int l = th.left + 1, t = th.top + 1, r = th.right - 1, b = th.bottom - 1;
    // The thumb is painted afresh each time and not cached, as its size comes from the geometry.
    // It darkens while dragged.
    fill_rounded_rect(d, l, t, r, b, bar.dragging() ? panel_pressed : panel, 216, 2.0);
    const int gw = r - l;
    const int gh = b - t;
    // A grip line across the middle third: a thumb 20 wide has 18 inside, so the line leaves 6
    // free at each end.
    draw_line(d, l + gw / 3, t + gh / 2, r - gw / 3, t + gh / 2, dark, 2.0);
    stroke_rounded_rect(d, l, t, r, b, outline, 158, 2.0, 1.0);
}

void slider(const notus::gdi::paint_origin& d, const scroll_bar_core& s, bool focused)
{
    const int w = s.width();
    const int h = s.height();
    fill(d, 8, 8, w - 8, h - 8, dark, 216);
    const scroll_geometry& g = s.geometry();

    auto arrow_numbers = [](const part_rect& p) {
        struct numbers {
            int l, t, r, b, q, cx, cy;
        };
        const int l = p.left, t = p.top, r = p.right, b = p.bottom;
        // A quarter of the width, then the centre of the box inset by one pixel. A 20 by 20 part
        // gives 5, 10 and 10. The vertical centre is counted from the bottom, so an odd height
        // rounds downwards on the control.
        return numbers{l, t, r, b, (r - l) / 4, (l + 1) + ((r - 1) - (l + 1)) / 2, (b - 1) - ((b - 1) - (t + 1)) / 2};
    };

    const part_rect left = g.decrement();
    const bool left_pressed = s.part(scroll_bar_core::decrement_part).pressed;
    cached_face(d, {left.left, left.top}, left_pressed ? slider_left_pressed_face : slider_left_face, left.width(),
                left.height(), [&](const notus::gdi::paint_origin& e) {
                    // Numbers are taken from a rectangle at zero, because the face is drawn at its
                    // own origin. At 20 by 20 the tip is (6,10) and the base stands at 15.
                    const auto n = arrow_numbers({0, 0, left.width(), left.height()});
                    fill_rounded_rect(e, n.l + 1, n.t + 1, n.r - 1, n.b - 1, left_pressed ? panel_pressed : panel, 216,
                                      2.0);
                    const agg::point_d tri[] = {{double(n.cx + n.q), double(n.b - 3)},
                                                {double(n.l + 1 + n.q), double(n.cy)},
                                                {double(n.cx + n.q), double(n.t + 3)}};
                    fill_polygon(e, tri, 3, dark, 216);
                    stroke_rounded_rect(e, n.l + 1, n.t + 1, n.r - 1, n.b - 1, outline, 158, 2.0, 1.0);
                });

    const part_rect right = g.increment();
    // This arrow is drawn directly at its real place, so it needs its own test for an empty part;
    // for the left one cached_face makes it.
    if (right.width() > 0 && right.height() > 0) {
        const bool right_pressed = s.part(scroll_bar_core::increment_part).pressed;
        const auto n = arrow_numbers(right);
        fill_rounded_rect(d, n.l + 1, n.t + 1, n.r - 1, n.b - 1, right_pressed ? panel_pressed : panel, 216, 2.0);
        stroke_rounded_rect(d, n.l + 1, n.t + 1, n.r - 1, n.b - 1, outline, 158, 2.0, 1.0);
        const agg::point_d tri[] = {{double(n.cx - n.q), double(n.b - 3)},
                                    {double(n.r - 3), double(n.cy)},
                                    {double(n.cx - n.q), double(n.t + 3)}};
        fill_polygon(d, tri, 3, dark, 216);
    }

    const part_rect th = g.thumb();
    if (th.width() <= 2 || th.height() <= 2)
        return;
    const int l = th.left + 1, t = th.top + 1, r = th.right - 1, b = th.bottom - 1;
    const bool pressed = s.part(scroll_bar_core::thumb_part).pressed;
    fill_rounded_rect(d, l, t, r, b, pressed ? agg::rgba8(165, 183, 174) : panel, 216, 2.0);
    stroke_rounded_rect(d, l, t, r, b, outline, 158, 2.0, 4.0);
    // Same path and width as the outline just drawn, so the focus colour covers it.
    if (focused)
        stroke_rounded_rect(d, l, t, r, b, focus, 255, 2.0, 4.0);
}

void list_panel(const notus::gdi::paint_origin& d, int w, int h, bool focused)
{
    fill(d, 0, 0, w, h, panel, 216);
    frame(d, 0, 0, w, h, outline, 216);
    // One pixel inside the outline, which stays visible around it.
    if (focused)
        frame(d, 1, 1, w - 1, h - 1, focus, 255);
}

void list_row(const notus::gdi::paint_origin& d, const part_rect& r, const radiobutton_model& row)
{
    // A thin black wash that darkens the panel below instead of replacing it, so it must come
    // before the text. It stops 3 pixels short of the right edge.
    if (row.selected)
        fill(d, r.left + 1, r.top + 1, r.right - 3, r.bottom - 1, agg::rgba8(0, 0, 0), 40);
    draw_text_gdi(d, r.left + 3, r.top + 3, r.right - 5, r.bottom - 3, row.text, DT_VCENTER | DT_END_ELLIPSIS);
}

void label_box(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text, bool focused)
{
    const agg::rgba8 face = focused ? agg::rgba8(170, 170, 170) : agg::rgba8(225, 225, 225);
    // The corner radii are the reverse of those in dropdown_button: each rounds the corners the
    // other leaves square, so side by side they read as one shape.
    fill_rounded_rect_corners(d, 1, 1, w - 1, h - 1, face, 5, 5, 0, 0, 0, 0, 5, 5);
    stroke_rounded_rect_corners(d, 1, 1, w - 1, h - 1, agg::rgba8(117, 132, 109), 5, 5, 0, 0, 0, 0, 5, 5, 1.0);
    draw_text_gdi(d, 3, 3, w - 3, h - 3, text, DT_VCENTER);
}

void dropdown_button(const notus::gdi::paint_origin& d, int w, int h, bool pressed)
{
    // The face is 2 pixels smaller than the button and blended at (1,1), which fits it exactly
    // inside the outline drawn below.
    const int iw = w - 2;
    const int ih = h - 2;
    cached_face(
        d, {1, 1}, pressed ? dropdown_pressed_face : dropdown_face, iw, ih, [&](const notus::gdi::paint_origin& e) {
            fill_rounded_rect_corners(e, 0, 0, iw, ih, pressed ? agg::rgba8(168, 168, 168) : agg::rgba8(240, 240, 240),
                                      0, 0, 5, 5, 5, 5, 0, 0);
            // The width sets the margin on both axes. For a face 20 by 18 the margin is 5 and the
            // triangle is (5,5), (10,13), (15,5), pointing down.
            const int q = iw / 4;
            const int mid = (q + (iw - q)) / 2;
            const agg::point_d tri[] = {
                {double(q), double(q)}, {double(mid), double(ih - q)}, {double(iw - q), double(q)}};
            fill_polygon(e, tri, 3, agg::rgba8(115, 0, 0), 200);
        });
    // Stroked outside the cached face, over its edge and the same for both states.
    stroke_rounded_rect_corners(d, 1, 1, w - 1, h - 1, agg::rgba8(120, 120, 120), 0, 0, 5, 5, 5, 5, 0, 0, 1.0);
}

void help_page(const notus::gdi::paint_origin& d, int w, int h, const html::control_model& model, bool focused)
{
    const agg::rgba8 border(57, 74, 99);
    fill(d, 0, 0, w, h, panel, 216);
    frame(d, 0, 0, w, h, border, 255);
    html::paint_elements(d, w, h, model);
    // The elements are painted over the same area and may cover the border, so it is drawn again
    // on top. Being opaque, it looks no darker for being drawn twice.
    frame(d, 0, 0, w, h, border, 255);
    if (focused)
        frame(d, 1, 1, w - 1, h - 1, focus, 255);
}

} // namespace notus::ownerdraw::looks
