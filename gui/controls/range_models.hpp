#pragma once
// The range models behind scroll bars, sliders and lists. Each setter checks
// its value and refuses a bad one with a fixed message, so a control cannot
// reach a position or a row that does not exist; the controls clamp first.
#include "foundation/ttl/function.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace notus::ownerdraw {

// v clamped into [lo, hi], bounds inclusive; std::range_error
// "Min is bigger then Max." when lo > hi.
int clamp(int lo, int hi, int v);

// The value of a scroll bar or slider: position is the first visible unit,
// page the units seen at once, maximum the number of units.
struct scrollbar_model {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
    int line_step = 1;
    int tag = 0; // carried as the id of the position-changed event

    // maximum - page when page > 0 and that exceeds the minimum, else the minimum.
    int last_first_position() const;

    // Stores minimum 0, the maximum, the page and line step 1, then sets the
    // position with its checks. std::invalid_argument "Minimum is greater then
    // Maximum." for a negative maximum. When the position is refused, the new
    // range stays with the old position.
    void set_range(int new_maximum, int new_page, int new_position);

    // std::range_error "Position is less then Minimum." or "Position is more
    // then Max first position allowed." outside [minimum, last first
    // position]; otherwise true when the position changed.
    bool set_position(int p);

    // p clamped into [minimum, last first position]; never throws.
    int clamp_position(int p) const;
};

// A list of texts with one selected row and a first visible row.
struct single_listbox_model {
    struct model_update {};
    using callback = ttl::func::function1<void, unsigned int>;

    int selected = -1; // -1: none
    int first_visible = 0;
    std::vector<std::shared_ptr<std::u16string>> items;
    callback on_selection; // called by every successful set_selection

    int count() const { return static_cast<int>(items.size()); }

    // Only 0 <= i < count; anything else throws std::range_error "Index out of
    // range." and changes nothing.
    void set_selection(int i);

    // The same value does nothing; otherwise only 0 <= i < count.
    void set_first_visible(int i);
};

// One row of a list: its text, whether it is highlighted, and which visible
// row it stands for (fixed when the row is made).
struct radiobutton_model {
    std::u16string text;
    bool selected = false;
    int index = -1;
};

} // namespace notus::ownerdraw
