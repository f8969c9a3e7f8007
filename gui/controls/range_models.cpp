/*
 * Holds and checks the numbers behind scroll bars, sliders and lists. set_position accepts only
 * what lies between the minimum and last_first_position, and clamp_position uses the same limits,
 * so a clamped value is never refused. That limit comes from maximum and page, which is why
 * set_range stores both before it sets the position.
 */
#include "gui/controls/range_models.hpp"

#include <stdexcept>

namespace notus::ownerdraw {

int clamp(int lo, int hi, int v)
{
    if (lo > hi)
        throw std::range_error("Min is bigger then Max.");
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

int scrollbar_model::last_first_position() const
{
    // Widened so that extreme stored values cannot overflow the difference.
    const long long last = static_cast<long long>(maximum) - page;
    // Maximum 10 with page 4 gives 6; with page 10 the difference is 0, so the minimum is the only
    // position.
    if (page > 0 && last > minimum)
        return static_cast<int>(last);
    return minimum;
}

void scrollbar_model::set_range(int new_maximum, int new_page, int new_position)
{
    if (new_maximum < 0)
        throw std::invalid_argument("Minimum is greater then Maximum.");
    minimum = 0;
    maximum = new_maximum;
    page = new_page;
    line_step = 1;
    set_position(new_position);
}

bool scrollbar_model::set_position(int p)
{
    if (p < minimum)
        throw std::range_error("Position is less then Minimum.");
    if (p > last_first_position())
        throw std::range_error("Position is more then Max first position allowed.");
    if (p == position)
        return false;
    position = p;
    return true;
}

int scrollbar_model::clamp_position(int p) const
{
    return clamp(minimum, last_first_position(), p);
}

void single_listbox_model::set_selection(int i)
{
    if (i < 0 || i >= count())
        throw std::range_error("Index out of range.");
    selected = i;
    // Runs after the row is stored, and also when the same row is selected again.
    if (!on_selection.empty())
        on_selection(static_cast<unsigned int>(i));
}

void single_listbox_model::set_first_visible(int i)
{
    // Tested before the range, so 0 stays acceptable on an empty list.
    if (i == first_visible)
        return;
    if (i < 0 || i >= count())
        throw std::range_error("Index out of range.");
    first_visible = i;
}

} // namespace notus::ownerdraw
