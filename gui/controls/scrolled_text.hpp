#pragma once
// What the text box and the help viewer do with their text and their scroll
// bar, apart from any window: wrapping and counting rows after a model
// update, stepping by the arrow keys, and following the bar.
#include "foundation/text_wrapper.hpp"
#include "gui/controls/help_page.hpp"
#include "gui/controls/input_codes.hpp"
#include "gui/controls/range_models.hpp"

#include <cstddef>
#include <string>

namespace notus::ownerdraw {

// Text in a text box or the help viewer keeps this far in from both sides of
// its frame, so no line touches the frame; lines wrap to the width between.
constexpr int text_side_inset = 6;
constexpr int text_wrap_width(int view_width)
{
    return view_width - 2 * text_side_inset;
}

// The read-only text of a text box, wrapped into lines.
struct textbox_model {
    struct model_update {};

    text_algorithms::text_wrapper wrapper;
    std::u16string text;

    // A new text: cut into words, its old lines gone, shown from the top
    // until the next update has wrapped it.
    void set_text(const std::u16string& new_text);
};

// Rows of text height + 4 that fit a view of the height (0 for a view lower
// than one row).
int visible_rows(int view_height, int text_height);

// The range a bar must show for `count` rows with `rows` visible, keeping its
// position where that still lies in the new range. True when the range
// changed and the bar's update must be raised.
bool fit_bar_range(scrollbar_model& bar, int count, int rows);

// After a model update of a text box: wraps a new text to the view's text
// wrap width, counts the visible rows and fits the bar. True when the bar changed.
bool update_textbox(textbox_model& model, scrollbar_model& bar, int view_width, int view_height, int text_height,
                    int& rows, text_algorithms::text_wrapper::measure_function measure);

// After a model update of the help viewer: builds and stacks the elements
// when there are none yet, counts the rows and fits the bar.
bool update_help_page(html::control_model& model, scrollbar_model& bar, int view_width, int view_height,
                      int text_height, int& rows, text_algorithms::text_wrapper::measure_function measure = {});

enum class scroll_key_result { nothing, scrolled, focus_previous_group, focus_next_group };

// Up and Down move the bar by one while there is more to see and the first
// shown line with it (`line` ends at the bar's position); Left and Right ask
// for the focus to move. `count` is the number of lines.
scroll_key_result scroll_by_key(int key, std::size_t& line, std::size_t count, scrollbar_model& bar);

} // namespace notus::ownerdraw
