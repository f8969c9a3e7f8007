#include "gui/controls/scroll_bar_core.hpp"
#include "gui/controls/scroll_geometry.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace notus::ownerdraw;

namespace {

scrollbar_model range(int maximum, int page, int position)
{
    scrollbar_model m;
    m.set_range(maximum, page, position);
    return m;
}

// A vertical bar 20 wide, laid out for the model.
scroll_geometry bar(int height, const scrollbar_model& m)
{
    scroll_geometry g(scroll_axis::vertical);
    g.layout({0, 0, 20, height}, m);
    return g;
}

} // namespace

TEST(ScrollGeometry, VerticalArrowsAreSquaresAtBothEnds)
{
    const scroll_geometry g = bar(160, range(10, 4, 0));
    EXPECT_EQ(g.decrement(), (part_rect{0, 0, 20, 20}));
    EXPECT_EQ(g.increment(), (part_rect{0, 140, 20, 160}));
    EXPECT_EQ(g.track(), (part_rect{0, 20, 20, 140}));
}

TEST(ScrollGeometry, ThumbFromPageAndPosition)
{
    struct row {
        int maximum, page, position, track;
        int top, bottom; // expected, in bar coordinates (track starts at 20)
    };
    const std::vector<row> rows = {
        {10, 4, 3, 120, 20 + 36, 20 + 36 + 48},
        {7, 3, 4, 100, 20 + 57, 20 + 57 + 42}, // both truncated
        {4, 4, 0, 100, 20, 120},               // range not above the page: whole track
        {0, 0, 0, 100, 20, 120},
    };
    for (const row& r : rows) {
        const scrollbar_model m = range(r.maximum, r.page, r.position);
        const scroll_geometry g = bar(r.track + 40, m);
        EXPECT_EQ(g.thumb(), (part_rect{0, r.top, 20, r.bottom})) << r.maximum << "/" << r.page << "/" << r.position;
    }
}

TEST(ScrollGeometry, PressOnTheTrackPagesWithinTheRange)
{
    // maximum 10, page 4: the last first position is 6.
    {
        const scrollbar_model m = range(10, 4, 5);
        const scroll_geometry g = bar(160, m);
        EXPECT_EQ(g.page_step(m, {10, g.thumb().bottom + 5}), 6); // not 9
        EXPECT_EQ(g.page_step(m, {10, g.thumb().bottom}), 6);     // the bottom edge is below the thumb
    }
    {
        const scrollbar_model m = range(10, 4, 2);
        const scroll_geometry g = bar(160, m);
        EXPECT_EQ(g.page_step(m, {10, g.thumb().top - 1}), 0);
    }
}

TEST(ScrollGeometry, DragRoundsToTheNearestUnitWithHalvesDown)
{
    // maximum 10, page 4, track 120: one unit is 12 pixels.
    const scrollbar_model m = range(10, 4, 0);
    scroll_geometry g = bar(160, m);
    g.begin_drag({5, g.thumb().top}); // anchor 0
    struct row {
        int y;
        int position;
    };
    const std::vector<row> rows = {
        {20 + 42, 3},           // exactly 3.5
        {20 + 43, 4},           // 3.58
        {20 + 30, 2},           // exactly 2.5
        {20 + 31, 3},           // 2.58
        {0, 0},                 // above the track
        {-500, 0},    {500, 6}, // below: the last first position
    };
    for (const row& r : rows)
        EXPECT_EQ(g.drag_position(m, {5, r.y}), r.position) << r.y;
}

TEST(ScrollGeometry, DraggedThumbStaysOnTheTrack)
{
    const scrollbar_model m = range(10, 4, 0);
    scroll_geometry g = bar(160, m); // thumb 48 long at the track's top
    g.begin_drag({5, 30});           // anchor 10
    EXPECT_EQ(g.drag_thumb_origin({5, 70}), (part_point{0, 60}));
    EXPECT_EQ(g.drag_thumb_origin({5, 0}), (part_point{0, 20}));
    EXPECT_EQ(g.drag_thumb_origin({5, 400}), (part_point{0, 140 - 48}));
}

TEST(ScrollGeometry, SliderTrackOf160)
{
    // The volume slider: 200 x 20, arrows 20 x 20 at both ends, range 0..64
    // with a page of 4, so positions run up to 60.
    scroll_geometry g(scroll_axis::horizontal);
    scrollbar_model m = range(64, 4, 30);
    g.layout({0, 0, 200, 20}, m);
    EXPECT_EQ(g.decrement(), (part_rect{0, 0, 20, 20}));
    EXPECT_EQ(g.increment(), (part_rect{180, 0, 200, 20}));
    EXPECT_EQ(g.track_length(), 160);
    EXPECT_EQ(g.thumb(), (part_rect{20 + 75, 0, 20 + 85, 20}));

    EXPECT_EQ(m.last_first_position(), 60);
    EXPECT_THROW(m.set_position(61), std::range_error);
    m.set_position(60);
    EXPECT_EQ(g.thumb_rect(m), (part_rect{20 + 150, 0, 20 + 160, 20})); // against the right arrow

    // Presses on the groove page by 4 on either side of the thumb.
    m.set_position(30);
    g.set_thumb(g.thumb_rect(m));
    EXPECT_EQ(g.page_step(m, {60, 10}), 26);
    EXPECT_EQ(g.page_step(m, {150, 10}), 34);
}

TEST(ScrollGeometry, TrackWithoutLengthKeepsTheMinimumAndHasNoThumb)
{
    for (int height : {40, 30, 0}) { // no track, a negative one, nothing at all
        const scrollbar_model m = range(10, 4, 0);
        scroll_geometry g = bar(height, m);
        EXPECT_LE(g.track_length(), 0);
        EXPECT_EQ(g.thumb().height(), 0) << height;
        g.begin_drag({5, 20});
        EXPECT_EQ(g.drag_position(m, {5, 100}), 0);
        EXPECT_NO_THROW(g.drag_thumb_origin({5, 100}));

        scrollbar_model model;
        scroll_bar_core core(scroll_axis::vertical, model);
        core.model().set_range(10, 4, 0);
        core.resize(20, height);
        part_point p{10, 25};
        core.mouse(mouse_down, p, false);
        p = {10, 100};
        core.mouse(mouse_move, p, true);
        core.mouse(mouse_up, p, true);
        EXPECT_EQ(core.model().position, 0) << height;
    }
}
