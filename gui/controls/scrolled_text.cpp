/*
 * Keeps wrapped text, its scroll bar and the first shown line in agreement. Both update functions
 * count the rows that fit, make the lines or elements if there are none yet, and then fit the bar
 * to the line count. When the range changes, the text takes its first line from the bar, and
 * scroll_by_key follows the same direction, so the bar's position is the one that decides.
 */
#include "gui/controls/scrolled_text.hpp"

#include <algorithm>

namespace notus::ownerdraw {

void textbox_model::set_text(const std::u16string& new_text)
{
    // The lines are about to go, so the first shown line goes back to the top
    // while it still names a line; the bar keeps its place until the new
    // text's range is known (fit_bar_range).
    wrapper.set_current_line(0);
    text = new_text;
    wrapper.split(text);
}

int visible_rows(int view_height, int text_height)
{
    const int pitch = text_height + 4;
    if (pitch <= 0 || view_height <= 0)
        return 0;
    // Each row takes the text height plus 4, and a partly visible row is not counted: a view of
    // 110 with text height 16 holds 5 rows.
    return view_height / pitch;
}

bool fit_bar_range(scrollbar_model& bar, int count, int rows)
{
    if (bar.maximum == count)
        return false;
    const int page = std::min(count, rows);
    // The old position may lie outside the new range, which set_range would refuse, so a copy with
    // the new limits clamps it first. Position 30 with 12 new lines and 5 rows becomes 7.
    scrollbar_model probe = bar;
    probe.maximum = std::max(count, 0);
    probe.page = page;
    bar.set_range(std::max(count, 0), page, probe.clamp_position(bar.position));
    return true;
}

bool update_textbox(textbox_model& model, scrollbar_model& bar, int view_width, int view_height, int text_height,
                    int& rows, text_algorithms::text_wrapper::measure_function measure)
{
    rows = visible_rows(view_height, text_height);
    model.wrapper.set_width(text_wrap_width(view_width));
    // Needs the width set just above; existing lines are kept.
    if (model.wrapper.line_count() == 0)
        model.wrapper.wrap(measure);
    const int n = static_cast<int>(model.wrapper.line_count());
    const bool changed = fit_bar_range(bar, n, rows);
    // Fails for a text without lines, where position 0 names no line.
    if (changed && static_cast<std::size_t>(bar.position) < model.wrapper.line_count())
        model.wrapper.set_current_line(static_cast<std::size_t>(bar.position));
    return changed;
}

bool update_help_page(html::control_model& model, scrollbar_model& bar, int view_width, int view_height,
                      int text_height, int& rows, text_algorithms::text_wrapper::measure_function measure)
{
    rows = visible_rows(view_height, text_height);
    if (model.elements().empty()) {
        model.build_elements(text_wrap_width(view_width), measure);
        model.layout_elements(text_height);
    }
    // Read after the elements are built, so the bar is fitted to the new page.
    const int count = model.line_count();
    const bool changed = fit_bar_range(bar, count, rows);
    if (changed)
        model.set_current_line(static_cast<std::uint32_t>(bar.position));
    return changed;
}

scroll_key_result scroll_by_key(int key, std::size_t& line, std::size_t count, scrollbar_model& bar)
{
    // The bar answers every change with its position, which the text then
    // follows: the first shown line always ends where the bar stands.
    auto follow = [&](int position) {
        const bool changed = bar.set_position(position);
        // Taken from the bar even when its position did not change, which brings a line that had
        // drifted back to it.
        line = static_cast<std::size_t>(bar.position);
        return changed ? scroll_key_result::scrolled : scroll_key_result::nothing;
    };
    switch (key) {
    case key_left:
        return scroll_key_result::focus_previous_group;
    case key_right:
        return scroll_key_result::focus_next_group;
    case key_up:
        if (line == 0)
            return scroll_key_result::nothing;
        return follow(bar.clamp_position(bar.position - 1));
    case key_down:
        if (bar.page < 0 || static_cast<std::size_t>(bar.page) + line >= count)
            return scroll_key_result::nothing;
        return follow(bar.clamp_position(bar.position + 1));
    default:
        return scroll_key_result::nothing;
    }
}

} // namespace notus::ownerdraw
