#include "gui/controls/scroll_bar_core.hpp"

#include <gtest/gtest.h>

using namespace notus::ownerdraw;

namespace {

// A 20 x 160 bar over maximum 10, page 4 (positions 0 to 6), driven the way
// its window would drive it: the capture it asks for is kept for it.
struct driven_bar {
    scrollbar_model model;
    scroll_bar_core core{scroll_axis::vertical, model};
    bool capture = false;
    int updates = 0;

    explicit driven_bar(int position)
    {
        core.model().set_range(10, 4, position);
        core.resize(20, 160);
    }
    scroll_bar_core::outcome send(int action, int x, int y)
    {
        part_point p{x, y};
        const scroll_bar_core::outcome out = core.mouse(action, p, capture);
        if (out.take_capture)
            capture = true;
        if (out.release_capture)
            capture = false;
        updates += out.update ? 1 : 0;
        last_point = p;
        return out;
    }
    part_point last_point;
};

} // namespace

TEST(ScrollBarCore, ArrowClicksStepByOneLineUpToTheBounds)
{
    struct row {
        int start, x, y; // press and release at the point
        int position;
        int updates;
    };
    const row rows[] = {
        {5, 10, 150, 6, 1}, // down arrow
        {6, 10, 150, 6, 0}, // at the last first position: nothing raised
        {1, 10, 5, 0, 1},   // up arrow
        {0, 10, 5, 0, 0},
    };
    for (const row& r : rows) {
        driven_bar b(r.start);
        const auto down = b.send(mouse_down, r.x, r.y);
        EXPECT_TRUE(down.take_capture);
        EXPECT_TRUE(down.dirty);
        b.send(mouse_up, r.x, r.y);
        EXPECT_EQ(b.core.model().position, r.position) << r.start << " " << r.y;
        EXPECT_EQ(b.updates, r.updates) << r.start << " " << r.y;
        EXPECT_FALSE(b.capture);
        EXPECT_FALSE(b.core.part(scroll_bar_core::increment_part).pressed);
        EXPECT_FALSE(b.core.part(scroll_bar_core::decrement_part).pressed);
    }
}

TEST(ScrollBarCore, ReleasingOutsideAnArrowDoesNotClick)
{
    driven_bar b(2);
    b.send(mouse_down, 10, 150);
    EXPECT_TRUE(b.core.part(scroll_bar_core::increment_part).pressed);
    b.send(mouse_move, 40, 150); // out: no longer drawn pressed
    EXPECT_FALSE(b.core.part(scroll_bar_core::increment_part).pressed);
    b.send(mouse_move, 10, 150); // back in
    EXPECT_TRUE(b.core.part(scroll_bar_core::increment_part).pressed);
    b.send(mouse_move, 40, 150);
    b.send(mouse_up, 40, 150);
    EXPECT_EQ(b.core.model().position, 2);
    EXPECT_EQ(b.updates, 0);
    EXPECT_FALSE(b.capture);
}

TEST(ScrollBarCore, PressOnTheTrackPagesAndHidesThePressFromTheParts)
{
    driven_bar b(2); // thumb from 20 + 24 to 20 + 72
    b.send(mouse_down, 10, 120);
    EXPECT_EQ(b.core.model().position, 6);
    EXPECT_EQ(b.last_point, (part_point{-3333, -3333}));
    EXPECT_EQ(b.updates, 1);
    EXPECT_FALSE(b.capture); // no part saw the press
    b.send(mouse_up, 10, 120);

    // A press that changes nothing keeps its point and raises nothing.
    b.send(mouse_down, 10, 135);
    EXPECT_EQ(b.last_point, (part_point{10, 135}));
    EXPECT_EQ(b.updates, 1);
}

TEST(ScrollBarCore, DraggingMovesTheThumbByPixelsAndThePositionByUnits)
{
    driven_bar b(0);            // thumb 20..68, one unit is 12 pixels
    b.send(mouse_down, 10, 30); // anchor 10
    EXPECT_TRUE(b.capture);
    EXPECT_TRUE(b.core.dragging());

    const auto small = b.send(mouse_move, 10, 35); // 5 pixels: still position 0
    EXPECT_EQ(b.core.model().position, 0);
    EXPECT_TRUE(small.dirty);
    EXPECT_EQ(b.core.geometry().thumb().top, 25);

    b.send(mouse_move, 10, 30 + 37); // 37 pixels = 3.08 units
    EXPECT_EQ(b.core.model().position, 3);
    EXPECT_EQ(b.core.geometry().thumb().top, 20 + 37); // follows the pointer, not the unit
    const int before = b.updates;

    b.send(mouse_up, 10, 30 + 37);
    EXPECT_EQ(b.updates, before + 1); // the release snaps the thumb even unchanged
    EXPECT_EQ(b.core.geometry().thumb().top, 20 + 36);
    EXPECT_FALSE(b.capture);
    EXPECT_FALSE(b.core.dragging());
}

TEST(ScrollBarCore, AnyButtonAndKeysStepAlike)
{
    driven_bar b(3);
    EXPECT_TRUE(b.core.step(-1));
    EXPECT_EQ(b.core.model().position, 2);
    EXPECT_TRUE(b.core.step(100));
    EXPECT_EQ(b.core.model().position, 6);
    EXPECT_FALSE(b.core.step(1));
}
