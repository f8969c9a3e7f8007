#pragma once
// The game's 32-bit BMP files and the scaled drawing of one surface onto
// another, with which the start-up logo fills the background.
//
// File layout (little-endian): a 14-byte file header ("BM", file size,
// reserved, pixel offset 54), a 40-byte information header (size 40, width,
// positive height, 1 plane, 32 bits, no compression, image size, the rest 0),
// then width * height * 4 pixel bytes exactly as a surface holds them: blue,
// green, red, alpha, premultiplied, the top row first although the height is
// positive. Ordinary viewers therefore show these files upside down.
#include "graphics/surface.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using offscreen_ptr = std::shared_ptr<notus::traits::device::offscreen>;

// The file's bytes for a surface.
std::string encode_bitmap(const graphics::surface& surface);

// A surface from a file's bytes, or null when they are not a file this game
// can read: anything but "BM" with a 40-byte information header, pixels at
// offset 54, 32 bits per pixel without compression, a width and height from 1
// to max_bitmap_side, and all width * height * 4 pixel bytes present is refused.
inline constexpr int max_bitmap_side = 32767;
std::unique_ptr<notus::traits::device::offscreen> decode_bitmap(const std::uint8_t* data, std::size_t size);

// Writes the file safely (a temporary file renamed over the old one). False
// when anything fails, the old file then stays as it was.
bool save_bitmap_file(const std::u16string& path, const graphics::surface& surface);

// Null when the file is missing, unreadable or refused by decode_bitmap.
std::unique_ptr<notus::traits::device::offscreen> load_bitmap_file(const std::u16string& path);

// load_bitmap_file held by a shared pointer, empty when the file did not load.
offscreen_ptr load_bitmap(const std::u16string& path);

// Replaces the whole destination with the source stretched to its size
// (bilinear; where a sample reaches past the source's edge a near-black
// opaque (1, 1, 1) is mixed in). The destination's clip box is reset.
void draw_surface_scaled(graphics::surface& destination, const graphics::surface& source);

// The start-up background: a cleared surface of the screen size that holds
// current_logo.bmp from the resources folder stretched to the whole window
// when that file loads. Stored in background_surface() (devices.hpp).
void create_background_surface(int width, int height);
