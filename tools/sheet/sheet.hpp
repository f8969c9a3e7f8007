#pragma once
// The sheet: a grid of labelled cells, each showing one drawing made by the
// game's own code. A cell draws through the primitives' origin rule: its
// display origin is the cell's top-left corner, the clip box and the paint
// clip rectangle are the cell, and (0, 0)..(width, height) is its area.
// To show more, add a function that appends entries and call it from main.
#include "graphics/primitives.hpp"

#include <functional>
#include <string>
#include <vector>

namespace sheet {

struct entry {
    std::u16string title;
    std::function<void(const notus::gdi::paint_origin& origin, int width, int height)> draw;
};

void add_primitive_entries(std::vector<entry>& entries);

} // namespace sheet
