#pragma once
// Numbers drawn from pre-rendered digit cells: a strip of eleven square cells
// (the minus sign, then '0' to '9') rendered once from the shapes of
// digits.dat in one fill colour, and blended onto the screen device.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "graphics/surface.hpp"

struct digit_images {
    int cell_width = 0;
    int cell_height = 0;
    std::shared_ptr<notus::traits::device::offscreen> strip;
};

// Far above any drawing of eleven digits: a larger digits.dat is not read.
constexpr std::size_t max_digits_file = 16u << 20;

// Makes square cells `cell` pixels wide (the board's digit cell size) and
// renders resources/digits.dat into the strip with the given fill colour (anything the SVG reader takes as a colour).
// A missing or unreadable file, or one without a root element, leaves the
// strip transparent. A shape the SVG reader rejects throws its exception.
void load_digit_images(digit_images& images, const char* fill_colour, int cell);
void load_digit_images(digit_images& images, const char* fill_colour, int cell, const std::filesystem::path& file);

// Draws the value so that its last digit ends at column x - 1, top at y.
void draw_number_right_aligned(int x, const digit_images& images, int y, int value);
// Draws the value from x to the right, zero_count extra '0' cells first (after
// the minus sign of a negative value).
void draw_number(int x, const digit_images& images, int y, int value, int zero_count);
