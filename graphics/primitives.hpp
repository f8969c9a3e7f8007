#pragma once
// The drawing primitives of the paint code: plain and rounded rectangles,
// anti-aliased lines and polygons, single-line text in the default GUI font,
// and the narrowing of the clip box to the shared paint clip rectangle.
//
// All of them draw on the current target (devices.hpp). When that is the
// screen device, the painted display's origin is added to every coordinate so
// that display-local coordinates land at the display's place in the back
// buffer; on any other target (an image-cache entry) coordinates are used as
// given. Without a current target nothing is drawn. Main thread only.
//
// Plain rectangles (fill_rect, frame_rect, clip boxes) include both corners;
// the anti-aliased shapes take pixel-corner coordinates, so a radius-0 rounded
// rectangle from 0 to 10 covers pixels 0 to 9.
#include "foundation/size.hpp"

#include <agg_basics.h>
#include <agg_color_rgba.h>

#include <cstdint>
#include <string>

namespace notus::gdi {

// What the primitives read of the paint device: the painted display's origin
// in back-buffer coordinates. The paint device of the GUI framework is one.
struct paint_origin {
    int x = 0;
    int y = 0;
};

} // namespace notus::gdi

// Layout flags of draw_text_gdi; their values are the ones stored callers use.
constexpr unsigned DT_TOP = 0x00;
constexpr unsigned DT_LEFT = 0x00;
constexpr unsigned DT_CENTER = 0x01;
constexpr unsigned DT_RIGHT = 0x02;
constexpr unsigned DT_VCENTER = 0x04;
constexpr unsigned DT_BOTTOM = 0x08;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
// A text wider than the rectangle ends in an ellipsis where it is cut.
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// The shared paint clip rectangle (inclusive, back-buffer coordinates), set by
// the paints of the form background and the opening label; zero until then.
extern agg::rect_i paint_clip_rect;

// Every pixel x1..x2 by y1..y2 (corners put in order), no anti-aliasing.
void fill_rect(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2, const agg::rgba8& colour,
               std::uint8_t alpha);

// The one-pixel outline, each border pixel blended exactly once.
void frame_rect(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2, const agg::rgba8& colour,
                std::uint8_t alpha);

// Anti-aliased rounded rectangle; the radius is limited to half the shorter side.
void fill_rounded_rect(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2, const agg::rgba8& colour,
                       std::uint8_t alpha, double radius);

// Each corner with its own radius pair: 1 top left, 2 top right, 3 bottom
// right, 4 bottom left. Alpha 255. All radii shrink together until no two
// arcs overlap.
void fill_rounded_rect_corners(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2,
                               const agg::rgba8& colour, double rx1, double ry1, double rx2, double ry2, double rx3,
                               double ry3, double rx4, double ry4);

// The outline of the fill_rounded_rect shape, the width centred on it.
void stroke_rounded_rect(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2,
                         const agg::rgba8& colour, std::uint8_t alpha, double radius, double width);

void stroke_rounded_rect_corners(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2,
                                 const agg::rgba8& colour, double rx1, double ry1, double rx2, double ry2, double rx3,
                                 double ry3, double rx4, double ry4, double width);

// Anti-aliased segment of the width centred on the line, ends cut square at the
// end points, always blended with alpha 216.
void draw_line(const notus::gdi::paint_origin& device, double x1, double y1, double x2, double y2,
               const agg::rgba8& colour, double width);

// Anti-aliased fill through the points, closed back to the first, non-zero
// winding. Fewer than three points draw nothing.
void fill_polygon(const notus::gdi::paint_origin& device, const agg::point_d* points, int count,
                  const agg::rgba8& colour, std::uint8_t alpha);

// One line of black text in the default GUI font, laid out in the rectangle by
// the DT_ flags (DT_SINGLELINE is always added, so DT_WORDBREAK does nothing;
// DT_END_ELLIPSIS cuts the text to the rectangle's width first).
// Clipped to the rectangle's intersection with the target's clip box, without
// its last column and row.
void draw_text_gdi(const notus::gdi::paint_origin& device, int x1, int y1, int x2, int y2, const std::u16string& text,
                   unsigned format);

// The text as it fits `width` pixels in the default GUI font: whole when it
// fits, else its longest start (never half a surrogate pair, no trailing
// space) followed by "…" ("..." when the font lacks it); the ellipsis alone
// when nothing more fits. It reads the text only as far as the width
// reaches, so a text of any length costs what one that fills the width costs.
std::u16string fit_with_ellipsis(const std::u16string& text, int width);

// Width (sum of advances) and line height of the text in the default GUI font,
// the font draw_text_gdi draws with.
void get_text_extent(const std::u16string& text, notus::size& size);

// Narrows the current target's clip box to its intersection with the paint
// clip rectangle; an empty intersection leaves nothing drawable until the clip
// box is set again. Calls accumulate.
void clip_to_paint_rect();
