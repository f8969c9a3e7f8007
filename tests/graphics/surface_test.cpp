/*
 * Checks how an offscreen surface blends, clips and copies pixels, and how the shared screen,
 * target and background surfaces are replaced and combined. A test writes known pixels with put or
 * fill, runs a renderer or surface call, and reads the bytes back with at or count_not, so
 * expected pixels are in memory order: blue, green, red, alpha. The blending tests expect exact
 * integer results, truncation included. The ScreenDevice tests work on global surfaces, which
 * outlive a test, and reset them at the end.
 */
#include "graphics/devices.hpp"
#include "graphics/surface.hpp"
#include "tests/graphics/surface_pixels.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>

using notus::impl::details::GDIBuffer;
using offscreen = notus::traits::device::offscreen;
using surface_pixels::at;
using surface_pixels::bgra;
using surface_pixels::count_not;
using surface_pixels::fill;
using surface_pixels::put;

namespace {

// One blend of a single pixel. The colour starts with red while before and after start with blue,
// so {1, 2, 3, 255} written at full cover reads back as {3, 2, 1, 255}.
struct colour_case {
    const char* what;
    bgra before;
    agg::rgba8 colour; // straight r, g, b, a
    // 0 to 255, because the test casts it to agg::cover_type, which is one byte.
    unsigned cover;
    bgra after;
};

// Expected values worked out by hand from the blend rule.
const colour_case colour_cases[] = {
    {"alpha 0 changes nothing", {10, 20, 30, 40}, {255, 0, 0, 0}, 255, {10, 20, 30, 40}},
    {"opaque at full cover writes the colour", {10, 20, 30, 40}, {1, 2, 3, 255}, 255, {3, 2, 1, 255}},
    {"straight red 128 over black is not premultiplied", {0, 0, 0, 255}, {255, 0, 0, 128}, 255, {0, 0, 255, 255}},
    {"straight white 128 over white saturates", {255, 255, 255, 255}, {255, 255, 255, 128}, 255, {255, 255, 255, 255}},
    {"saturates under partial cover too", {255, 255, 255, 255}, {255, 255, 255, 128}, 200, {255, 255, 255, 255}},
    {"translucent over translucent", {200, 200, 200, 200}, {100, 50, 0, 100}, 255, {121, 171, 221, 222}},
    {"opaque at half cover", {0, 0, 0, 0}, {200, 100, 0, 255}, 127, {0, 50, 100, 128}},
    {"cover 0 still nudges alpha", {100, 100, 100, 100}, {255, 255, 255, 255}, 0, {100, 100, 100, 101}},
    {"alpha 1 darkens white by the truncation", {255, 255, 255, 255}, {0, 0, 0, 1}, 255, {253, 253, 253, 255}},
};

} // namespace

// With i = 255 - alpha, the full-cover rows follow (p * i >> 8) + colour, capped at 255, and alpha
// 255 - (i * (255 - p) >> 8). For alpha 100 over 200s, i is 155 and 200 * 155 >> 8 is 121, so
// green 50 gives 171, and alpha is 255 - 33 = 222. A partial cover scales alpha and colour by
// (cover + 1) / 256 first. Alpha 0 is the exception: the sum would add the red, yet the pixel must
// stay as it was.
TEST(PixelFormat, BlendsAStraightColourByTheIntegerRule)
{
    for (const colour_case& c : colour_cases) {
        SCOPED_TRACE(c.what);
        offscreen s(1, 1);
        put(s, 0, 0, c.before);
        s.ren_base.blend_pixel(0, 0, c.colour, static_cast<agg::cover_type>(c.cover));
        EXPECT_EQ(at(s, 0, 0), c.after);
        // A horizontal span and a vertical span of one pixel blend the same way.
        put(s, 0, 0, c.before);
        // Both ends are inclusive, so 0 to 0 is one pixel. The arguments are x1, y, x2 here, but
        // x, y1, y2 for the vertical span.
        s.ren_base.blend_hline(0, 0, 0, c.colour, static_cast<agg::cover_type>(c.cover));
        EXPECT_EQ(at(s, 0, 0), c.after);
        // Set back before each call, since a blend onto the previous result would give other
        // numbers.
        put(s, 0, 0, c.before);
        s.ren_base.blend_vline(0, 0, 0, c.colour, static_cast<agg::cover_type>(c.cover));
        EXPECT_EQ(at(s, 0, 0), c.after);
    }
}

// The source is already multiplied by its alpha, so it is added as it is. {64, 0, 128, 128} over
// white: 255 * 127 >> 8 is 126, which gives 190, 126 and 254.
TEST(PixelFormat, BlendsAPremultipliedSourcePixelByTheIntegerRule)
{
    struct source_case {
        const char* what;
        bgra before;
        bgra source;
        unsigned cover;
        bgra after;
    };
    const source_case cases[] = {
        {"transparent source changes nothing", {9, 8, 7, 6}, {0, 0, 0, 0}, 255, {9, 8, 7, 6}},
        {"opaque source is copied", {9, 8, 7, 6}, {1, 2, 3, 255}, 255, {1, 2, 3, 255}},
        {"half-transparent source over white", {255, 255, 255, 255}, {64, 0, 128, 128}, 255, {190, 126, 254, 255}},
        {"opaque source at half cover", {0, 0, 0, 0}, {0, 0, 200, 255}, 127, {0, 0, 100, 128}},
    };
    for (const source_case& c : cases) {
        SCOPED_TRACE(c.what);
        offscreen src(1, 1);
        offscreen dst(1, 1);
        put(src, 0, 0, c.source);
        put(dst, 0, 0, c.before);
        dst.blend_from(src, nullptr, 0, 0, static_cast<agg::cover_type>(c.cover));
        EXPECT_EQ(at(dst, 0, 0), c.after);
    }
}

// Each corner belongs to a horizontal and a vertical side, so a translucent line shows whether it
// was blended twice.
TEST(PixelFormat, RectangleOutlineBlendsEveryBorderPixelOnce)
{
    offscreen s(6, 5);
    s.ren_prim.line_color(agg::rgba8(255, 0, 0, 128));
    s.ren_prim.rectangle(1, 1, 4, 3);
    // On a clear pixel red 255 is added whole, and alpha becomes 255 - (127 * 255 >> 8) = 129.
    const bgra once{0, 0, 255, 129}; // twice would give alpha 192
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool border = (x == 1 || x == 4 || y == 1 || y == 3) && x >= 1 && x <= 4 && y >= 1 && y <= 3;
            EXPECT_EQ(at(s, x, y), border ? once : bgra{}) << x << "," << y;
        }
    }
}

TEST(Offscreen, StartsClearedWithTheWholeSurfaceAsClipBox)
{
    offscreen s(7, 3);
    EXPECT_EQ(s.width(), 7);
    EXPECT_EQ(s.height(), 3);
    EXPECT_EQ(s.stride(), 28);
    EXPECT_EQ(s.rbuf.row_ptr(0), s.pixels());
    EXPECT_EQ(count_not(s, bgra{}), 0);
    const agg::rect_i cb = s.clip_box();
    EXPECT_EQ(cb.x1, 0);
    EXPECT_EQ(cb.y1, 0);
    // The clip box includes its last column and row, so it ends at width - 1 and height - 1.
    EXPECT_EQ(cb.x2, 6);
    EXPECT_EQ(cb.y2, 2);
}

// A zero in either direction and a negative width all leave no pixel memory, so a draw call that
// wrote anything would write outside the buffer.
TEST(Offscreen, EmptySurfacesDrawNothing)
{
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}}) {
        offscreen s(w, h);
        EXPECT_GE(s.width(), 0);
        EXPECT_FALSE(s.clip_box().is_valid());
        s.ren_prim.fill_color(agg::rgba8(1, 2, 3, 255));
        s.ren_prim.solid_rectangle(0, 0, 10, 10);
        s.ren_base.blend_vline(0, 0, 10, agg::rgba8(1, 2, 3, 255), 255);
        s.clear(agg::rgba8(1, 2, 3, 4));
        EXPECT_EQ(s.byte_size(), 0u);
    }
}

TEST(Offscreen, ClipBoxIsOrderedClampedAndCanBeEmpty)
{
    offscreen s(10, 10);
    // The corners are put in order, giving (-5, 2, 8, 7), and then clamped to the surface, giving
    // (0, 2, 8, 7).
    EXPECT_TRUE(s.set_clip_box(8, 7, -5, 2));
    agg::rect_i cb = s.clip_box();
    EXPECT_EQ((std::array{cb.x1, cb.y1, cb.x2, cb.y2}), (std::array{0, 2, 8, 7}));

    s.ren_prim.fill_color(agg::rgba8(0, 0, 255, 255));
    s.ren_prim.solid_rectangle(-100, -100, 100, 100);
    EXPECT_EQ(count_not(s, bgra{}), 9 * 6);
    EXPECT_EQ(at(s, 9, 5), bgra{});
    EXPECT_EQ(at(s, 0, 2), (bgra{255, 0, 0, 255}));

    s.clear();
    // A box wholly outside the surface leaves an empty clip, not the earlier one, so the next fill
    // must change nothing.
    EXPECT_FALSE(s.set_clip_box(20, 20, 30, 30));
    s.ren_prim.solid_rectangle(-100, -100, 100, 100);
    EXPECT_EQ(count_not(s, bgra{}), 0);

    s.reset_clipping();
    s.ren_prim.solid_rectangle(-100, -100, 100, 100);
    EXPECT_EQ(count_not(s, bgra{255, 0, 0, 255}), 0);
}

TEST(Offscreen, CopyIsClippedAgainstBothSurfacesAndTheClipBox)
{
    offscreen src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            put(src, x, y, bgra{x, y, 7, 100}); // translucent: a copy must not blend
    offscreen dst(5, 5);
    fill(dst, bgra{50, 50, 50, 255});
    dst.set_clip_box(0, 0, 4, 3);
    dst.copy_from(src, nullptr, 3, 2); // lands on x 3..6, y 2..5
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Columns past x 4 fall off the surface and rows past y 3 are cut by the clip box,
            // which leaves 2 by 2 pixels; (4, 3) gets source pixel (1, 1).
            const bool copied = x >= 3 && y >= 2 && y <= 3;
            EXPECT_EQ(at(dst, x, y), (copied ? bgra{x - 3, y - 2, 7, 100} : bgra{50, 50, 50, 255})) << x << "," << y;
        }
    }
}

// Rows 2 and 3 are both source and destination. Copied from the top down, row 2 would be
// overwritten by row 0 before it was read, and row 4 would end up 0 instead of 2.
TEST(Offscreen, OverlappingCopyWithinOneSurfaceKeepsTheSourceRows)
{
    offscreen s(2, 6);
    for (int y = 0; y < 6; ++y)
        put(s, 0, y, bgra{y, y, y, 255});
    agg::rect_i rows(0, 0, 0, 3);
    s.copy_from(s, &rows, 0, 2); // rows 0..3 move down by 2
    for (int y = 2; y < 6; ++y)
        EXPECT_EQ(at(s, 0, y).b, y - 2);
}

TEST(ScreenDevice, ResizeMakesANewBufferOfE1BytesThatIsAlsoTheCurrentTarget)
{
    using namespace notus::impl::details;
    replace_screen_device(3, 2);
    // Holding this pointer keeps the first buffer alive, so the next one cannot reuse its address
    // and the EXPECT_NE below stays meaningful.
    auto first = screen_device();
    ASSERT_TRUE(first);
    EXPECT_EQ(current_target(), first);
    EXPECT_EQ(first->bytes_per_pixel(), 4);
    EXPECT_EQ(count_not(*first, bgra{0xE1, 0xE1, 0xE1, 0xE1}), 0);
    EXPECT_EQ(first->clip_box().x2, 2);

    replace_screen_device(8, 9);
    EXPECT_NE(screen_device(), first);
    EXPECT_EQ(current_target(), screen_device());
    EXPECT_EQ(screen_device()->width(), 8);
    screen_device().reset();
    current_target().reset();
}

TEST(ScreenDevice, BackgroundIsCopiedWhereBothSurfacesMeet)
{
    using namespace notus::impl::details;
    const bgra e1{0xE1, 0xE1, 0xE1, 0xE1};
    struct size_case {
        int bw, bh;
    };
    // The copy covers the smaller extent on each axis: {6, 2} on the 4 by 4 screen fills x 0 to 3
    // and y 0 to 1, and the rest keeps the 0xE1 fill.
    for (size_case c : {size_case{6, 6}, size_case{2, 3}, size_case{6, 2}}) {
        replace_screen_device(4, 4);
        // The draw has to drop this one-pixel clip box before it copies, and leaves the full one
        // behind, hence the x2 of 3 below.
        screen_device()->set_clip_box(1, 1, 1, 1); // left over from a paint
        background_surface() = std::make_shared<offscreen>(c.bw, c.bh);
        fill(*background_surface(), bgra{1, 2, 3, 4});
        EXPECT_TRUE(draw_background_surface());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(at(*screen_device(), x, y), ((x < c.bw && y < c.bh) ? bgra{1, 2, 3, 4} : e1));
        EXPECT_EQ(screen_device()->clip_box().x2, 3);
    }
    background_surface().reset();
    EXPECT_TRUE(draw_background_surface()); // nothing to copy: no harm
    screen_device().reset();
    current_target().reset();
    EXPECT_TRUE(draw_background_surface());
}
