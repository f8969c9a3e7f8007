/*
 * Checks the limits that a scroll bar's range and a list's row indices keep, without any drawing.
 * Refusals are exceptions, so the tests turn each into its message and compare that, then look at
 * the fields to see what the refused call left behind. The list tests share a builder of identical
 * items, since only indices matter here.
 */
#include "gui/controls/range_models.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using notus::ownerdraw::clamp;
using notus::ownerdraw::scrollbar_model;
using notus::ownerdraw::single_listbox_model;

namespace {

// Gives "" when nothing is thrown, so one comparison covers both accepted and refused calls. An
// exception not derived from std::exception passes through and fails the test.
std::string message_of(auto&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

single_listbox_model list_of_plain_items(int n)
{
    single_listbox_model m;
    for (int i = 0; i < n; ++i)
        m.items.push_back(std::make_shared<std::u16string>(u"item"));
    return m;
}

} // namespace

TEST(ScrollbarModel, RangesAndTheLastFirstPosition)
{
    struct row {
        int maximum, page, position;
        int last;            // expected last first position
        const char* refused; // message when set_range refuses the position, else ""
    };
    const std::vector<row> rows = {
        {0, 0, 0, 0, ""},
        {10, 4, 6, 6, ""},
        {10, 4, 7, 6, "Position is more then Max first position allowed."},
        {10, 0, 1, 0, "Position is more then Max first position allowed."}, // page 0 allows only the minimum
        {10, -3, 0, 0, ""},
        {5, 8, 0, 0, ""},
        {5, 8, 1, 0, "Position is more then Max first position allowed."},
        {10, 4, -1, 6, "Position is less then Minimum."},
    };
    for (const row& r : rows) {
        scrollbar_model m;
        m.position = 0;
        const std::string msg = message_of([&] { m.set_range(r.maximum, r.page, r.position); });
        EXPECT_EQ(msg, r.refused) << r.maximum << "/" << r.page << "/" << r.position;
        // Maximum less page, but 0 when the page is zero, negative or larger than the maximum: 10
        // and 4 give 6, 5 and 8 give 0.
        EXPECT_EQ(m.last_first_position(), r.last);
        // A refused position leaves the new range with the old position.
        EXPECT_EQ(m.maximum, r.maximum);
        EXPECT_EQ(m.page, r.page);
        EXPECT_EQ(m.line_step, 1);
        // A non-empty message marks a refused row, where the 0 stored before the call must remain.
        EXPECT_EQ(m.position, *r.refused ? 0 : r.position);
    }
}

TEST(ScrollbarModel, NegativeMaximumIsRefusedAndSetPositionTellsAChange)
{
    scrollbar_model m;
    EXPECT_EQ(message_of([&] { m.set_range(-1, 0, 0); }), "Minimum is greater then Maximum.");
    m.set_range(10, 4, 2);
    // The result tells whether the position changed: 2 is already stored, 3 is new.
    EXPECT_FALSE(m.set_position(2));
    EXPECT_TRUE(m.set_position(3));
    EXPECT_EQ(m.position, 3);
    // Out-of-range values are pulled to 0 or to 10 - 4 = 6 instead of being refused.
    EXPECT_EQ(m.clamp_position(-5), 0);
    EXPECT_EQ(m.clamp_position(1000), 6);
    EXPECT_EQ(m.clamp_position(4), 4);
}

TEST(Clamp, BoundsAreInclusiveAndCrossedBoundsThrow)
{
    // The arguments are minimum, maximum, value; equal bounds are allowed and leave one possible
    // result.
    EXPECT_EQ(clamp(3, 3, 9), 3);
    EXPECT_EQ(clamp(0, 6, -1), 0);
    EXPECT_EQ(clamp(0, 6, 6), 6);
    EXPECT_EQ(clamp(0, 6, 5), 5);
    EXPECT_EQ(message_of([] { clamp(5, 3, 4); }), "Min is bigger then Max.");
}

TEST(ListModel, SelectionTakesOnlyRealRowsAndCallsBackEveryTime)
{
    single_listbox_model m = list_of_plain_items(3);
    std::vector<unsigned> calls;
    m.on_selection = [&calls](unsigned i) { calls.push_back(i); };

    // Even -1, the value of an unselected list, is refused, so set_selection cannot clear a
    // selection.
    for (int bad : {3, -1, -2, 1000}) {
        EXPECT_EQ(message_of([&] { m.set_selection(bad); }), "Index out of range.") << bad;
        EXPECT_EQ(m.selected, -1);
    }
    EXPECT_TRUE(calls.empty());
    m.set_selection(2);
    // Selecting the same row again still calls back, hence two entries.
    m.set_selection(2);
    EXPECT_EQ(calls, (std::vector<unsigned>{2, 2}));

    single_listbox_model quiet = list_of_plain_items(3);
    quiet.set_selection(1); // no callback set: stored, nothing called
    EXPECT_EQ(quiet.selected, 1);
}

TEST(ListModel, FirstVisibleRow)
{
    single_listbox_model m = list_of_plain_items(3);
    EXPECT_EQ(message_of([&] { m.set_first_visible(-1); }), "Index out of range.");
    EXPECT_EQ(message_of([&] { m.set_first_visible(3); }), "Index out of range.");
    // The last item may stand first; the list itself knows no page size that would limit it.
    m.set_first_visible(2);
    EXPECT_EQ(m.first_visible, 2);

    single_listbox_model empty;
    empty.set_first_visible(0); // the stored value: nothing to check
    EXPECT_EQ(empty.first_visible, 0);
}
