#include "gui/controls/list_logic.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace notus::ownerdraw;

namespace {

single_listbox_model list_of(int n)
{
    single_listbox_model m;
    for (int i = 0; i < n; ++i)
        m.items.push_back(std::make_shared<std::u16string>(u"item " + std::u16string(1, u'0' + i % 10)));
    return m;
}

std::vector<radiobutton_model> rows_of(int n)
{
    std::vector<radiobutton_model> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[static_cast<std::size_t>(i)].index = i;
    return rows;
}

} // namespace

TEST(ListLayout, RowsThatFitAndTheBarBesideThem)
{
    // The users list: 110 pixels hold 4 rows of 25, 10 pixels stay empty.
    const list_layout users = layout_list({10, 50, 210, 160});
    EXPECT_EQ(users.rows, 4);
    EXPECT_EQ(users.list, (part_rect{10, 50, 190, 160}));
    EXPECT_EQ(users.bar, (part_rect{190, 50, 210, 160}));
    EXPECT_EQ(layout_list({0, 0, 100, 24}).rows, 0);
}

TEST(ComboLayout, PartsOfAControl200Wide)
{
    struct row {
        int height;
        int rows;
    };
    for (const row r : {row{120, 4}, row{110, 3}, row{30, 0}}) {
        const combo_layout c = layout_combo({100, 40, 300, 40 + r.height});
        EXPECT_EQ(c.rows, r.rows) << r.height;
        EXPECT_EQ(c.label_box, (part_rect{100, 40, 280, 60}));
        EXPECT_EQ(c.button, (part_rect{278, 40, 300, 60})); // overlaps the label box by 2
        EXPECT_EQ(c.list, (part_rect{100, 60, 280, 40 + r.height}));
        EXPECT_EQ(c.bar, (part_rect{280, 60, 300, 40 + r.height}));
    }
}

TEST(ListRows, FilledFromTheFirstVisibleItem)
{
    single_listbox_model list = list_of(3);
    list.set_selection(1);
    std::vector<radiobutton_model> rows = rows_of(4); // 3 items in 100 pixels
    rows[3].text = u"stale";
    rows[3].selected = true;
    refresh_rows(list, rows, 4);
    EXPECT_EQ(rows[0].text, u"item 0");
    EXPECT_EQ(rows[2].text, u"item 2");
    EXPECT_TRUE(rows[1].selected);
    EXPECT_FALSE(rows[0].selected);
    EXPECT_EQ(rows[3].text, u"");
    EXPECT_FALSE(rows[3].selected);

    // The fourth row stands for no item: it can never be highlighted.
    EXPECT_FALSE(select_row(list, rows, 3));
    EXPECT_EQ(list.selected, 1);
    EXPECT_TRUE(select_row(list, rows, 2));
    EXPECT_EQ(list.selected, 2);
    EXPECT_TRUE(rows[2].selected);
    EXPECT_FALSE(rows[1].selected);
    EXPECT_FALSE(select_row(list, rows, 2)); // the highlighted row again changes nothing
}

TEST(ListBar, RangeFollowsTheItemCount)
{
    single_listbox_model list = list_of(10);
    scrollbar_model bar;
    EXPECT_TRUE(sync_list_bar(list, bar, 4));
    EXPECT_EQ(bar.maximum, 10);
    EXPECT_EQ(bar.page, 4);
    EXPECT_FALSE(sync_list_bar(list, bar, 4));

    // Scrolled to the end, then the list shrinks: the bar comes back.
    bar.set_position(6);
    follow_list_bar(list, 6);
    list.items.resize(5);
    EXPECT_TRUE(sync_list_bar(list, bar, 4));
    EXPECT_EQ(bar.position, 1);
    follow_list_bar(list, bar.position);
    EXPECT_EQ(list.first_visible, 1);

    // Emptied: back to the top without refusing anything.
    list.items.clear();
    EXPECT_TRUE(sync_list_bar(list, bar, 4));
    EXPECT_EQ(bar.position, 0);
    follow_list_bar(list, bar.position);
    EXPECT_EQ(list.first_visible, 0);
}

// A list of 14 items in a page of 8: the least scroll that shows an item,
// the bar along with the list, and none for an item in view or no item.
TEST(ListScroll, ToAnItemTheLeastThatShowsIt)
{
    const struct {
        int first_visible;
        int item;
        bool scrolled;
        int first_after;
    } rows[] = {
        {0, 0, false, 0}, {0, 7, false, 0},  {0, 8, true, 1},   {0, 13, true, 6},  {6, 13, false, 6}, {6, 5, true, 5},
        {6, 0, true, 0},  {3, 10, false, 3}, {0, -1, false, 0}, {0, 14, false, 0}, {6, -1, false, 6},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("item " + std::to_string(r.item) + " from " + std::to_string(r.first_visible));
        single_listbox_model list = list_of(14);
        scrollbar_model bar;
        list.first_visible = r.first_visible;
        ASSERT_TRUE(sync_list_bar(list, bar, 8));
        ASSERT_EQ(bar.position, r.first_visible);
        EXPECT_EQ(scroll_to_item(list, bar, 8, r.item), r.scrolled);
        EXPECT_EQ(list.first_visible, r.first_after);
        EXPECT_EQ(bar.position, r.first_after);
    }
    // A page without rows shows nothing, so nothing scrolls to show it.
    single_listbox_model list = list_of(14);
    scrollbar_model bar;
    sync_list_bar(list, bar, 0);
    EXPECT_FALSE(scroll_to_item(list, bar, 0, 10));
    EXPECT_EQ(list.first_visible, 0);
}

TEST(ListKeys, UpAndDownMoveAndScrollAtTheEdges)
{
    struct row {
        int items, first, selected, key;
        list_key_result result;
        int first_after, selected_after, bar_after;
    };
    const std::vector<row> rows = {
        // 10 items, 4 rows seen.
        {10, 0, 2, key_down, list_key_result::moved, 0, 3, 0},
        {10, 0, 3, key_down, list_key_result::scrolled, 1, 4, 1}, // bottom row: scroll by one
        {10, 6, 9, key_down, list_key_result::nothing, 6, 9, 6},  // the last item
        {10, 0, 0, key_up, list_key_result::nothing, 0, 0, 0},
        {10, 0, 2, key_up, list_key_result::moved, 0, 1, 0},
        {10, 3, 3, key_up, list_key_result::scrolled, 2, 2, 2}, // top row: scroll back
        {10, 3, 5, key_up, list_key_result::moved, 3, 4, 3},
        // Nothing selected: the arrows select the top visible row.
        {10, 2, -1, key_down, list_key_result::moved, 2, 2, 2},
        {10, 0, -1, key_up, list_key_result::moved, 0, 0, 0},
        {0, 0, -1, key_down, list_key_result::nothing, 0, -1, 0}, // an empty list: nothing
        // Other keys.
        {10, 0, 2, key_return, list_key_result::choose, 0, 2, 0},
        {10, 0, 2, key_space, list_key_result::choose, 0, 2, 0},
        {10, 0, 2, key_left, list_key_result::focus_previous_group, 0, 2, 0},
        {10, 0, 2, key_right, list_key_result::focus_next_group, 0, 2, 0},
        {10, 0, 2, 27, list_key_result::nothing, 0, 2, 0}, // Escape
    };
    for (const row& r : rows) {
        single_listbox_model list = list_of(r.items);
        scrollbar_model bar;
        bar.set_range(r.items, 4, 0);
        if (r.first > 0) {
            list.set_first_visible(r.first);
            bar.set_position(r.first);
        }
        if (r.selected >= 0)
            list.set_selection(r.selected);
        EXPECT_EQ(list_key(r.key, list, bar), r.result) << r.first << " " << r.selected << " " << r.key;
        EXPECT_EQ(list.first_visible, r.first_after) << r.first << " " << r.selected << " " << r.key;
        EXPECT_EQ(list.selected, r.selected_after) << r.first << " " << r.selected << " " << r.key;
        EXPECT_EQ(bar.position, r.bar_after) << r.first << " " << r.selected << " " << r.key;
    }
}

TEST(ListKeys, APageWithoutRowsTakesNoArrows)
{
    single_listbox_model list = list_of(3);
    list.set_selection(1);
    scrollbar_model bar;
    bar.set_range(3, 0, 0); // a list lower than one row
    EXPECT_EQ(list_key(key_down, list, bar), list_key_result::nothing);
    EXPECT_EQ(list_key(key_up, list, bar), list_key_result::nothing);
    EXPECT_EQ(list.selected, 1);
}
