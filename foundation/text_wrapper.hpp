#pragma once
// Breaks a wide text into lines that fit a width in pixels. split() cuts the
// text into atoms (words, single spaces, tabs, carriage returns, line feeds);
// wrap() lays them into lines, measuring each atom with the owner's function,
// so a text is split once and may be wrapped again at other widths. Words are
// never broken: a word wider than the limit stands alone on its line.
#include "foundation/size.hpp"
#include "foundation/ttl/function.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace text_algorithms {

class text_wrapper {
public:
    enum atom_kind : std::int32_t { word = 0, space = 1, tab = 2, carriage_return = 3, line_feed = 4 };

    struct atom {
        atom_kind kind;
        std::u16string text; // " " for a space, four spaces for a tab, empty for a line break
    };

    using measure_function = ttl::func::function2<void, const std::u16string&, notus::size&>;

    text_wrapper() = default;

    static atom_kind classify(char16_t unit);

    // Replaces the atoms with those of the text and empties the lines.
    void split(const std::u16string& text);

    // Replaces the lines, laying out the current atoms below the width.
    // Throws ttl::func::exception when an atom needs measuring and the
    // function is empty; the lines made so far stay.
    void wrap(measure_function measure);

    // A copy of line i; std::out_of_range when there is no such line.
    std::u16string line(std::size_t i) const;
    std::size_t line_count() const { return lines_.size(); }
    const std::vector<std::u16string>& lines() const { return lines_; }

    const std::vector<std::shared_ptr<atom>>& atoms() const { return atoms_; }

    // The limit in pixels; a line's width must stay strictly below it. Zero
    // or less puts every word and tab on a line of its own.
    std::int32_t width() const { return width_; }
    void set_width(std::int32_t width) { width_ = width; }

    // The owner's cursor into the lines; neither split nor wrap moves it.
    std::size_t current_line() const { return current_line_; }
    // Setting the current value again always succeeds; any other index at
    // or beyond the line count throws std::range_error.
    void set_current_line(std::size_t i);

private:
    std::vector<std::u16string> lines_;
    std::int32_t width_ = 0;
    std::vector<std::shared_ptr<atom>> atoms_;
    std::size_t current_line_ = 0;
};

} // namespace text_algorithms
