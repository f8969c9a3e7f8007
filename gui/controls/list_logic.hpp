#pragma once
// The list half shared by the combo box and the users list, apart from any
// window: filling the visible rows from the list model, keeping the bar's
// range in step, moving the selection by keys and by the rows under the
// pointer. And the places of the combo box's parts.
#include "gui/controls/input_codes.hpp"
#include "gui/controls/range_models.hpp"
#include "gui/controls/scroll_geometry.hpp"

#include <vector>

namespace notus::ownerdraw {

constexpr int list_row_height = 25;
constexpr int list_bar_width = 20;

// Fills every row view from the first visible item: its text and whether it
// is the selected item; rows past the items are empty and unselected.
void refresh_rows(const single_listbox_model& list, std::vector<radiobutton_model>& rows, int rows_shown);

// The bar's range for the list: set when the item count differs from the
// bar's maximum, with a page of `rows` and the first visible item as the
// position (pulled back when the list got shorter). True when set.
bool sync_list_bar(single_listbox_model& list, scrollbar_model& bar, int rows);

// Scrolls the least that shows item i in a page of `rows`, the bar's position
// along with the first visible item (the bar's range is the list's already).
// Nothing for an item that shows already, or for no item. True when it
// scrolled.
bool scroll_to_item(single_listbox_model& list, scrollbar_model& bar, int rows, int i);

// The bar moved to `position`: it becomes the first visible item. A list
// that has lost its items goes back to the top.
void follow_list_bar(single_listbox_model& list, int position);

enum class list_key_result {
    nothing,
    choose,               // Return or Space: close and take the selection
    focus_previous_group, // Left
    focus_next_group,     // Right
    moved,                // the selection moved: raise the list's update
    scrolled,             // moved and scrolled by a row: raise the bar's update, then the list's
};

// Up and Down move the selection one row, scrolling at the edges of the
// page; with nothing selected they select the top visible row. A page
// without rows takes no arrow keys.
list_key_result list_key(int key, single_listbox_model& list, scrollbar_model& bar);

// The row r under the pointer: highlights it and selects its item when
// there is one; a row past the items is only cleared. True when a row's
// highlight changed or the selection moved.
bool select_row(single_listbox_model& list, std::vector<radiobutton_model>& rows, int r);

// Where the parts of a combo box stand for its control rectangle: the closed
// row is the top 20 pixels, the list below it.
struct combo_layout {
    part_rect label_box;
    part_rect button;
    part_rect list; // the list view, without its bar
    part_rect bar;
    int rows = 0;
};
combo_layout layout_combo(const part_rect& control);

// The list view and its bar for a list rectangle (bar included).
struct list_layout {
    part_rect list;
    part_rect bar;
    int rows = 0;
};
list_layout layout_list(const part_rect& list_rect);

} // namespace notus::ownerdraw
