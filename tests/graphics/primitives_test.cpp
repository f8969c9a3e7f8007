#include "graphics/devices.hpp"
#include "graphics/primitives.hpp"
#include "tests/graphics/surface_pixels.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using notus::impl::details::current_target;
using notus::impl::details::GDIBuffer;
using notus::impl::details::replace_screen_device;
using notus::impl::details::screen_device;
using surface_pixels::at;
using surface_pixels::bgra;
using surface_pixels::count_not;

namespace {

const agg::rgba8 red(255, 0, 0);
const notus::gdi::paint_origin no_origin{};

// A cleared 40 x 30 back buffer as the current target.
class Primitives : public ::testing::Test {
protected:
    void SetUp() override
    {
        replace_screen_device(40, 30);
        screen().clear();
        paint_clip_rect = agg::rect_i(0, 0, 0, 0);
    }
    void TearDown() override
    {
        screen_device().reset();
        current_target().reset();
    }
    static GDIBuffer& screen() { return *screen_device(); }

    // The pixels of the screen as a flat copy, to compare two drawings.
    static std::vector<std::uint8_t> snapshot()
    {
        return {screen().pixels(), screen().pixels() + screen().byte_size()};
    }
};

} // namespace

TEST_F(Primitives, FillRectIncludesBothCornersInEitherOrder)
{
    fill_rect(no_origin, 0, 0, 9, 9, red, 255);
    EXPECT_EQ(count_not(screen(), bgra{}), 100);
    EXPECT_EQ(at(screen(), 9, 9), (bgra{0, 0, 255, 255}));
    const auto first = snapshot();

    screen().clear();
    fill_rect(no_origin, 9, 9, 0, 0, red, 255);
    EXPECT_EQ(snapshot(), first);

    screen().clear();
    fill_rect(no_origin, 0, 0, 9, 9, red, 0);
    EXPECT_EQ(count_not(screen(), bgra{}), 0);
}

TEST_F(Primitives, FrameRectBlendsEachBorderPixelOnce)
{
    frame_rect(no_origin, 2, 3, 7, 6, red, 128);
    const bgra once{0, 0, 255, 129};
    int border = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool on = x >= 2 && x <= 7 && y >= 3 && y <= 6 && (x == 2 || x == 7 || y == 3 || y == 6);
            border += on;
            EXPECT_EQ(at(screen(), x, y), (on ? once : bgra{})) << x << "," << y;
        }
    }
    EXPECT_EQ(border, 2 * 6 + 2 * 2);
}

TEST_F(Primitives, RoundedRectWithRadiusZeroCoversOnePixelLessThanFillRect)
{
    fill_rounded_rect(no_origin, 0, 0, 9, 9, red, 255, 0.0);
    EXPECT_EQ(count_not(screen(), bgra{}), 81);
    EXPECT_EQ(count_not(screen(), bgra{0, 0, 255, 255}), 40 * 30 - 81);
    EXPECT_EQ(at(screen(), 9, 0), bgra{});
}

TEST_F(Primitives, RadiiShrinkUntilTheArcsMeet)
{
    // 20 pixels high: radius 15 draws as radius 10.
    fill_rounded_rect(no_origin, 0, 0, 36, 20, red, 255, 15.0);
    const auto clamped = snapshot();
    screen().clear();
    fill_rounded_rect(no_origin, 0, 0, 36, 20, red, 255, 10.0);
    EXPECT_EQ(snapshot(), clamped);

    // Per corner: x radii against the width, y radii against the height, here
    // k = min(36 / (27 + 27), 20 / (4 + 4)) = 2/3.
    screen().clear();
    fill_rounded_rect_corners(no_origin, 0, 0, 36, 20, red, 27, 4, 27, 4, 0, 0, 0, 0);
    const auto scaled = snapshot();
    screen().clear();
    fill_rounded_rect_corners(no_origin, 0, 0, 36, 20, red, 18, 8.0 / 3, 18, 8.0 / 3, 0, 0, 0, 0);
    EXPECT_EQ(snapshot(), scaled);
}

TEST_F(Primitives, EachRadiusPairRoundsItsOwnCorner)
{
    // One elliptic corner of 12 across by 4 down, the other three square, on
    // the pixels 0..29 x 0..19. Pairs go top left, top right, bottom right,
    // bottom left.
    struct corner_case {
        const char* what;
        int x, y;           // the corner pixel
        int step_x, step_y; // towards the inside
    };
    const corner_case corners[] = {
        {"top left", 0, 0, 1, 1},
        {"top right", 29, 0, -1, 1},
        {"bottom right", 29, 19, -1, -1},
        {"bottom left", 0, 19, 1, -1},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(corners[k].what);
        double r[8] = {};
        r[2 * k] = 12;
        r[2 * k + 1] = 4;
        screen().clear();
        fill_rounded_rect_corners(no_origin, 0, 0, 30, 20, red, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
        for (int other = 0; other < 4; ++other) {
            const bool rounded = other == k;
            EXPECT_EQ(at(screen(), corners[other].x, corners[other].y).a == 255, !rounded) << corners[other].what;
        }
        // The x radius runs along the corner's row, the y radius down its column.
        int row_gap = 0, column_gap = 0;
        for (int i = 0; i < 12; ++i) {
            row_gap += at(screen(), corners[k].x + i * corners[k].step_x, corners[k].y).a != 255;
            column_gap += at(screen(), corners[k].x, corners[k].y + i * corners[k].step_y).a != 255;
        }
        EXPECT_GE(row_gap, 6);
        EXPECT_LE(column_gap, 4);
    }
}

TEST_F(Primitives, RoundedRectStrokeIsCentredOnTheEdge)
{
    stroke_rounded_rect(no_origin, 5, 5, 25, 20, red, 255, 0.0, 2.0);
    // Width 2 on the edge x = 5 covers the pixel columns 4 and 5 fully.
    EXPECT_EQ(at(screen(), 4, 12), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(at(screen(), 5, 12), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(at(screen(), 3, 12), bgra{});
    EXPECT_EQ(at(screen(), 6, 12), bgra{});
    EXPECT_EQ(at(screen(), 15, 12), bgra{});

    screen().clear();
    stroke_rounded_rect_corners(no_origin, 5, 5, 25, 20, red, 0, 0, 0, 0, 0, 0, 0, 0, 2.0);
    EXPECT_EQ(at(screen(), 24, 12), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(at(screen(), 25, 12), (bgra{0, 0, 255, 255}));
}

TEST_F(Primitives, LineBlendsWithAlpha216AndIsCutSquare)
{
    // Width 1 at the integer y = 5 covers half of row 4 and half of row 5.
    draw_line(no_origin, 2, 5, 8, 5, red, 1.0);
    const bgra half{0, 0, 128, 109}; // alpha 216 at cover 128
    for (int x = 0; x < 12; ++x) {
        const bool on = x >= 2 && x < 8;
        EXPECT_EQ(at(screen(), x, 4), (on ? half : bgra{})) << x;
        EXPECT_EQ(at(screen(), x, 5), (on ? half : bgra{})) << x;
    }
    EXPECT_EQ(count_not(screen(), bgra{}), 12);

    screen().clear();
    draw_line(no_origin, 0, 10, 10, 10, red, 4.0);
    EXPECT_EQ(at(screen(), 5, 9), (bgra{0, 0, 255, 217})); // full cover, alpha 216
}

TEST_F(Primitives, PolygonNeedsThreePointsAndFillsByNonZeroWinding)
{
    const agg::point_d two[] = {{0, 0}, {20, 20}};
    fill_polygon(no_origin, two, 2, red, 255);
    fill_polygon(no_origin, nullptr, 5, red, 255);
    EXPECT_EQ(count_not(screen(), bgra{}), 0);

    // A pentagram: its centre is wound twice, so non-zero fills it.
    const agg::point_d star[] = {{20, 1}, {31.8, 27.2}, {4.7, 10.1}, {35.3, 10.1}, {8.2, 27.2}};
    fill_polygon(no_origin, star, 5, red, 255);
    EXPECT_EQ(at(screen(), 20, 15), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(at(screen(), 1, 1), bgra{});
}

TEST_F(Primitives, OriginShiftsOnlyOnTheScreenDevice)
{
    const notus::gdi::paint_origin origin{10, 5};
    fill_rect(origin, 0, 0, 1, 1, red, 255);
    EXPECT_EQ(at(screen(), 10, 5), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(at(screen(), 0, 0), bgra{});

    // An image-cache entry as the target takes coordinates as given.
    auto entry = std::make_shared<GDIBuffer>(8, 8);
    current_target() = entry;
    fill_rect(origin, 0, 0, 1, 1, red, 255);
    fill_rounded_rect(origin, 4, 4, 6, 6, red, 255, 0.0);
    EXPECT_EQ(at(*entry, 0, 0), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(at(*entry, 5, 5), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(count_not(*entry, bgra{}), 4 + 4);
    current_target() = screen_device();

    // The same anti-aliased shape lands shifted on the screen.
    fill_rounded_rect(origin, 4, 4, 6, 6, red, 255, 0.0);
    EXPECT_EQ(at(screen(), 15, 10), (bgra{0, 0, 255, 255}));
}

TEST_F(Primitives, PaintClipNarrowsTheClipBoxCumulatively)
{
    screen().set_clip_box(5, 5, 30, 20);
    paint_clip_rect = agg::rect_i(0, 10, 35, 25);
    clip_to_paint_rect();
    agg::rect_i cb = screen().clip_box();
    EXPECT_EQ((std::array{cb.x1, cb.y1, cb.x2, cb.y2}), (std::array{5, 10, 30, 20}));

    paint_clip_rect = agg::rect_i(8, 0, 12, 12);
    clip_to_paint_rect();
    cb = screen().clip_box();
    EXPECT_EQ((std::array{cb.x1, cb.y1, cb.x2, cb.y2}), (std::array{8, 10, 12, 12}));
    fill_rect(no_origin, 0, 0, 39, 29, red, 255);
    EXPECT_EQ(count_not(screen(), bgra{}), 5 * 3);

    // A paint clip outside the clip box leaves nothing drawable.
    screen().clear();
    paint_clip_rect = agg::rect_i(20, 20, 25, 25);
    clip_to_paint_rect();
    fill_rect(no_origin, 0, 0, 39, 29, red, 255);
    draw_line(no_origin, 0, 0, 39, 29, red, 3.0);
    draw_text_gdi(no_origin, 0, 0, 39, 29, u"clipped", DT_LEFT);
    EXPECT_EQ(count_not(screen(), bgra{}), 0);
}

TEST_F(Primitives, NothingIsDrawnWithoutATarget)
{
    current_target().reset();
    const agg::point_d tri[] = {{0, 0}, {10, 0}, {0, 10}};
    fill_rect(no_origin, 0, 0, 9, 9, red, 255);
    frame_rect(no_origin, 0, 0, 9, 9, red, 255);
    fill_rounded_rect(no_origin, 0, 0, 9, 9, red, 255, 2);
    stroke_rounded_rect(no_origin, 0, 0, 9, 9, red, 255, 2, 1);
    draw_line(no_origin, 0, 0, 9, 9, red, 1);
    fill_polygon(no_origin, tri, 3, red, 255);
    draw_text_gdi(no_origin, 0, 0, 30, 20, u"x", DT_LEFT);
    clip_to_paint_rect();
    EXPECT_EQ(count_not(screen(), bgra{}), 0);
}

TEST_F(Primitives, TextSkipsTheLastColumnAndRowOfItsClippedRectangle)
{
    notus::size one{}, two{};
    get_text_extent(u"W", one);
    get_text_extent(u"WW", two);
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(one.cy, 8);
    EXPECT_EQ(two.cy, one.cy);
    EXPECT_GT(two.cx, one.cx);

    // Wider and taller than its rectangle: ink reaches the rectangle's last
    // column and row but is cut one pixel before them.
    const int right = one.cx;
    const int bottom = one.cy / 2;
    draw_text_gdi(no_origin, 0, 0, right, bottom, u"WWWW", DT_LEFT | DT_WORDBREAK);
    int inked = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x < right && y < bottom;
            if (!inside) {
                EXPECT_EQ(at(screen(), x, y), bgra{}) << x << "," << y;
            }
            inked += at(screen(), x, y).a != 0;
        }
    }
    EXPECT_GT(inked, 0);
    // Black text: colour channels stay 0 under any coverage.
    EXPECT_EQ(at(screen(), right / 2, bottom - 1).r, 0);
}

TEST_F(Primitives, TextIsPlacedByTheAlignmentFlags)
{
    notus::size ext{};
    get_text_extent(u"I", ext);
    // Leftmost and rightmost inked column of a drawing of "I" in 0..40 x 0..30.
    auto ink_span = [] {
        int lo = 1000, hi = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (at(screen(), x, y).a != 0) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return std::pair{lo, hi};
    };
    draw_text_gdi(no_origin, 0, 0, 40, 30, u"I", DT_LEFT | DT_VCENTER);
    const auto left = ink_span();
    screen().clear();
    draw_text_gdi(no_origin, 0, 0, 40, 30, u"I", DT_RIGHT | DT_VCENTER);
    const auto right = ink_span();
    screen().clear();
    draw_text_gdi(no_origin, 0, 0, 40, 30, u"I", DT_CENTER | DT_VCENTER);
    const auto centre = ink_span();
    ASSERT_GE(left.second, 0);
    EXPECT_EQ(right.first - left.first, 40 - ext.cx);
    EXPECT_EQ(centre.first - left.first, (40 - ext.cx) / 2);
}
