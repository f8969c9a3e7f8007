/*
 * Supplies the sample drawings of the sheet as titled callbacks, each run later by the sheet's
 * main loop with the cell's origin and size. The callbacks capture nothing and take their colours
 * from the constants here, so they stay valid after the function returns. Coordinates are relative
 * to the cell, except where a callback touches the screen device or the paint clip rectangle
 * directly and has to add the origin itself.
 */
#include "tools/sheet/sheet.hpp"

#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"

#include <cmath>

namespace sheet {

namespace {

const agg::rgba8 ink(40, 60, 110);
const agg::rgba8 red(210, 40, 40);
const agg::rgba8 green(40, 160, 70);
const agg::rgba8 gold(230, 170, 30);

} // namespace

// Entries fill the grid in the order they are appended, left to right and then down. All but the
// text and scaled surface drawings ignore the width and height passed in and rely on a 150 by 90
// cell.
void add_primitive_entries(std::vector<entry>& entries)
{
    using origin = notus::gdi::paint_origin;
    entries.push_back({u"fill_rect 255 / 128", [](const origin& o, int, int) {
                           fill_rect(o, 10, 10, 70, 60, red, 255);
                           fill_rect(o, 110, 30, 40, 80, green, 128); // corners given reversed
                       }});
    entries.push_back({u"frame_rect 255 / 128", [](const origin& o, int, int) {
                           frame_rect(o, 10, 10, 70, 60, ink, 255);
                           frame_rect(o, 40, 30, 110, 80, red, 128);
                           // A tiny frame, with corners only 2 pixels apart, shows whether the
                           // edges still leave a middle.
                           frame_rect(o, 120, 10, 122, 12, ink, 255);
                       }});
    entries.push_back({u"fill_rounded_rect", [](const origin& o, int, int) {
                           fill_rounded_rect(o, 10, 10, 70, 80, gold, 255, 12.0);
                           fill_rounded_rect(o, 80, 10, 140, 30, ink, 255, 15.0); // shrinks to 10
                           // Radius 0 is the limiting case, a plain rectangle drawn through the
                           // rounded path.
                           fill_rounded_rect(o, 80, 45, 140, 80, red, 128, 0.0);
                       }});
    entries.push_back({u"rounded corners", [](const origin& o, int, int) {
                           fill_rounded_rect_corners(o, 10, 10, 70, 80, green, 25, 10, 0, 0, 8, 30, 4, 4);
                           // The radius of 60 equals the full width, 140 - 80, so nothing is left
                           // on that side for a neighbouring corner.
                           fill_rounded_rect_corners(o, 80, 10, 140, 80, ink, 60, 60, 2, 2, 10, 10, 0, 0);
                       }});
    entries.push_back({u"stroke_rounded_rect", [](const origin& o, int, int) {
                           stroke_rounded_rect(o, 10, 10, 70, 80, ink, 255, 10.0, 1.0);
                           stroke_rounded_rect(o, 80, 10, 140, 80, red, 160, 14.0, 5.0);
                           stroke_rounded_rect(o, 25, 25, 55, 65, green, 255, 0.0, 2.0);
                       }});
    entries.push_back({u"stroke corners", [](const origin& o, int, int) {
                           stroke_rounded_rect_corners(o, 10, 10, 70, 80, ink, 20, 20, 0, 0, 20, 20, 0, 0, 2.0);
                           stroke_rounded_rect_corners(o, 80, 10, 140, 80, green, 0, 0, 30, 10, 0, 0, 30, 10, 4.0);
                       }});
    entries.push_back({u"draw_line (alpha 216)", [](const origin& o, int, int) {
                           for (int i = 0; i < 6; ++i) {
                               const double a = i * 3.14159265358979 / 12.0;
                               // The fan climbs in steps of 15 degrees while the width grows from
                               // 0.5 to 5.5. The sine is subtracted because y grows downwards: i =
                               // 2 is 30 degrees and ends near (115.3, 25). The last two lines end
                               // above y = 0, which leaves them to the cell's clip box.
                               draw_line(o, 20, 80, 20 + 110 * std::cos(a), 80 - 110 * std::sin(a), ink, 0.5 + i);
                           }
                           draw_line(o, 10, 10, 140, 10, red, 1.0);
                       }});
    entries.push_back({u"fill_polygon", [](const origin& o, int, int) {
                           // The edges cross as in a five-pointed star drawn in one stroke, so the
                           // outline winds twice round the centre. The picture thus shows the fill
                           // rule: non-zero fills the middle, even-odd leaves a hole.
                           const agg::point_d star[] = {{40, 10}, {62, 75}, {5, 35}, {75, 35}, {18, 75}};
                           fill_polygon(o, star, 5, gold, 255);
                           const agg::point_d tri[] = {{80, 80}, {140, 80}, {110, 15}};
                           fill_polygon(o, tri, 3, green, 140);
                       }});
    entries.push_back({u"draw_text_gdi", [](const origin& o, int w, int) {
                           // The frame's right and bottom are the last pixels drawn, while the
                           // text boxes below end one past them: w - 6 against w - 5, and 85
                           // against 86.
                           frame_rect(o, 5, 5, w - 6, 85, gold, 255);
                           draw_text_gdi(o, 5, 5, w - 5, 30, u"left", DT_LEFT | DT_VCENTER);
                           draw_text_gdi(o, 5, 30, w - 5, 55, u"centred", DT_CENTER | DT_VCENTER);
                           // Covers two letters outside ASCII and an ampersand, which GDI's own
                           // DrawText takes as a prefix mark by default.
                           draw_text_gdi(o, 5, 55, w - 5, 86, u"right & \u00e9\u00df", DT_RIGHT | DT_VCENTER);
                       }});
    entries.push_back({u"clip_to_paint_rect", [](const origin& o, int, int) {
                           // Only the middle band of the cell may be painted.
                           paint_clip_rect = agg::rect_i(o.x + 30, o.y + 20, o.x + 119, o.y + 69);
                           // Takes no argument but works from the global set just above, so that
                           // assignment has to come first. The rectangle is in screen coordinates,
                           // hence the added origin.
                           clip_to_paint_rect();
                           fill_rounded_rect(o, 10, 10, 140, 80, red, 255, 20.0);
                           // This line and the rectangle before it both reach beyond the band, so
                           // a failure to clip would show on every side.
                           draw_line(o, 0, 0, 150, 90, ink, 4.0);
                       }});
    entries.push_back({u"translucent layers", [](const origin& o, int, int) {
                           fill_rect(o, 10, 10, 90, 60, red, 200);
                           // The radius of 30 is half the height, 85 - 25, so the ends are half
                           // circles. All three layers overlap from (70, 25) to (90, 45), where
                           // the drawing order affects the mixed colour.
                           fill_rounded_rect(o, 40, 25, 120, 85, green, 120, 30.0);
                           fill_rect(o, 70, 5, 140, 45, ink, 60);
                       }});
    entries.push_back({u"draw_surface_scaled", [](const origin& o, int w, int h) {
                           // A 4 x 3 checker stretched over the cell, edges mixing in
                           // the near-black outside colour.
                           notus::traits::device::offscreen small(4, 3);
                           for (int y = 0; y < 3; ++y)
                               for (int x = 0; x < 4; ++x)
                                   small.ren_base.copy_pixel(x, y, (x + y) % 2 ? gold : green);
                           // A 150 by 90 cell gives 130 by 70, so each source pixel grows by 32.5
                           // across and about 23.3 down, which tests uneven scaling. The 20 taken
                           // off leaves the margin of 10 used in the blend below.
                           notus::traits::device::offscreen big(w - 20, h - 20);
                           draw_surface_scaled(big, small);
                           auto& screen = *notus::impl::details::screen_device();
                           screen.blend_from(big, nullptr, o.x + 10, o.y + 10);
                       }});
}

} // namespace sheet
