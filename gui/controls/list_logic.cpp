/*
 * Keeps three models in step: the list (items, first visible item, selection), its scrollbar and
 * the row views that show one page of it. A change of item count goes through sync_list_bar first,
 * because scroll_to_item and list_key clamp against the range the bar holds. Key and pointer moves
 * change the list's selection, and refresh_rows then copies the visible part into the rows. The
 * two layout functions are plain arithmetic on rectangles, the combo box using the list's for its
 * lower part.
 */
#include "gui/controls/list_logic.hpp"

#include <algorithm>

namespace notus::ownerdraw {

void refresh_rows(const single_listbox_model& list, std::vector<radiobutton_model>& rows, int rows_shown)
{
    // One past the last item to show. With first_visible 3, rows_shown 5 and 6 items it is min(8,
    // 6) = 6, so three rows are filled and the rest cleared.
    const int last = std::min(list.first_visible + std::max(rows_shown, 0), list.count());
    int i = list.first_visible;
    for (radiobutton_model& row : rows) {
        if (i < last && i >= 0) {
            row.text = *list.items[static_cast<std::size_t>(i)];
            row.selected = i == list.selected;
        } else {
            row.text.clear();
            row.selected = false;
        }
        ++i;
    }
}

bool sync_list_bar(single_listbox_model& list, scrollbar_model& bar, int rows)
{
    const int n = list.count();
    if (bar.maximum == n)
        return false;
    int position = list.first_visible;
    // When the list got shorter, the last page is shown full if it can be: 10 items left, 5 rows
    // and first visible 8 give position 5.
    if (bar.maximum > n && list.first_visible + rows > n - 1)
        position = std::max(n - rows, 0);
    // The clamp needs the new range while the bar still holds the old one, so a copy takes the new
    // maximum and page first.
    scrollbar_model probe = bar;
    probe.maximum = n;
    probe.page = rows;
    position = probe.clamp_position(position);
    bar.set_range(n, rows, position);
    return true;
}

bool scroll_to_item(single_listbox_model& list, scrollbar_model& bar, int rows, int i)
{
    if (i < 0 || i >= list.count() || rows <= 0)
        return false;
    int first = list.first_visible;
    // With 5 rows from item 2, item 9 gives first = 5, which puts it on the bottom row.
    if (i < first)
        first = i;
    else if (i >= first + rows)
        first = i - rows + 1;
    first = bar.clamp_position(first);
    if (first == list.first_visible)
        return false;
    list.set_first_visible(first);
    bar.set_position(first);
    return true;
}

void follow_list_bar(single_listbox_model& list, int position)
{
    // Position 0 of an empty list fails this test, as 0 < 0 is false, and falls to the branch
    // below.
    if (position >= 0 && position < list.count())
        list.set_first_visible(position);
    else if (position == 0)
        list.first_visible = 0; // an emptied list scrolls back to the top
}

list_key_result list_key(int key, single_listbox_model& list, scrollbar_model& bar)
{
    switch (key) {
    case key_return:
    case key_space:
        return list_key_result::choose;
    case key_left:
        return list_key_result::focus_previous_group;
    case key_right:
        return list_key_result::focus_next_group;
    case key_up:
    case key_down:
        break;
    default:
        return list_key_result::nothing;
    }
    const int page = bar.page;
    const int n = list.count();
    if (page <= 0 || n == 0)
        return list_key_result::nothing;
    const int f = list.first_visible;
    const int s = list.selected;
    // Also catches a selection left past the end by a shorter list. The clamp's upper bound is at
    // least 0, since n == 0 has returned already.
    if (s < 0 || s >= n) {
        list.set_selection(std::clamp(f, 0, n - 1));
        return list_key_result::moved;
    }
    if (key == key_up) {
        if (f == 0) {
            if (s == 0)
                return list_key_result::nothing;
            list.set_selection(s - 1);
            return list_key_result::moved;
        }
        // On the top row the page and the selection go up together, so the selection stays on that
        // row.
        if (s == f) {
            list.set_first_visible(f - 1);
            list.set_selection(f - 1);
            bar.set_position(bar.clamp_position(bar.position - 1));
            return list_key_result::scrolled;
        }
        if (s == 0)
            return list_key_result::nothing;
        list.set_selection(s - 1);
        return list_key_result::moved;
    }
    if (s == n - 1)
        return list_key_result::nothing;
    // On the bottom row, with f = 2, page = 5 and s = 6, the page starts at 3 and item 7 is
    // selected.
    if (s == f + page - 1) {
        list.set_first_visible(f + 1);
        list.set_selection(s + 1);
        bar.set_position(bar.clamp_position(bar.position + 1));
        return list_key_result::scrolled;
    }
    list.set_selection(s + 1);
    return list_key_result::moved;
}

bool select_row(single_listbox_model& list, std::vector<radiobutton_model>& rows, int r)
{
    if (r < 0 || r >= static_cast<int>(rows.size()))
        return false;
    // Added in the wider type, so a large first_visible cannot overflow.
    const long long item = static_cast<long long>(list.first_visible) + r;
    bool changed = false;
    if (item < list.count()) {
        for (radiobutton_model& row : rows) {
            // Rows are matched by their own index, so each row's index must equal its place in the
            // vector.
            const bool want = row.index == r;
            if (row.selected != want) {
                row.selected = want;
                changed = true;
            }
        }
        // After a scroll the same row can stay highlighted over another item, which still counts
        // as a change.
        if (list.selected != static_cast<int>(item))
            changed = true;
        list.set_selection(static_cast<int>(item));
    } else if (rows[static_cast<std::size_t>(r)].selected) {
        rows[static_cast<std::size_t>(r)].selected = false;
        changed = true;
    }
    return changed;
}

combo_layout layout_combo(const part_rect& c)
{
    const int h = 20;
    combo_layout out;
    out.label_box = {c.left, c.top, c.right - h, c.top + h};
    // Starts 2 pixels inside the label box: for a control 200 wide the label spans 0 to 180 and
    // the button 178 to 200.
    out.button = {c.right - h - 2, c.top, c.right, c.top + h};
    const list_layout l = layout_list({c.left, c.top + h, c.right, c.bottom});
    out.list = l.list;
    out.bar = l.bar;
    out.rows = l.rows;
    return out;
}

list_layout layout_list(const part_rect& r)
{
    list_layout out;
    out.list = {r.left, r.top, r.right - list_bar_width, r.bottom};
    out.bar = {r.right - list_bar_width, r.top, r.right, r.bottom};
    const int height = r.bottom - r.top;
    // Whole rows only: a height of 110 gives 4 rows of 25 and leaves 10 pixels over. A closed
    // combo box, with no height below its top row, gets 0.
    out.rows = height > 0 ? height / list_row_height : 0;
    return out;
}

} // namespace notus::ownerdraw
