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
#include <functional>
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

// A picture file read as far as its reader can use it. The header comes
// first; the pixels are read only when `fits` takes the header's size and the
// file holds all of them, and nothing after them is read: what a file costs
// is bounded by the largest picture its reader can use, whatever its size.
struct bitmap_file {
    enum class outcome {
        loaded,
        missing,    // nothing at the path
        other_size, // a picture of the game's kind whose size `fits` does not take
        refused,    // anything else: not a regular file, not the game's kind, cut short
    };
    outcome result = outcome::missing;
    std::unique_ptr<notus::traits::device::offscreen> picture; // set when loaded
    int width = 0, height = 0;                                 // the header's, from other_size on
    std::string why;                                           // for a message naming the file: "it is a folder", ...
};
bitmap_file read_bitmap_file(const std::u16string& path, const std::function<bool(int width, int height)>& fits);

// One line on stderr: the file, why it was left out, and what the game does
// without it.
void say_bitmap_left_out(const std::u16string& path, const std::string& why, const char* instead);

// A picture of the resources drawn stretched over the window (the logo, the
// title's words): nothing larger than the largest window is read. Null when it
// does not load; a file there that is refused is named on stderr.
offscreen_ptr load_window_picture(const std::u16string& path);

// Replaces the whole destination with the source stretched to its size
// (bilinear; where a sample reaches past the source's edge a near-black
// opaque (1, 1, 1) is mixed in). The destination's clip box is reset.
void draw_surface_scaled(graphics::surface& destination, const graphics::surface& source);

// The start-up background: a cleared surface of the screen size that holds
// current_logo.bmp from the resources folder stretched to the whole window
// when that file loads. Stored in background_surface() (devices.hpp).
void create_background_surface(int width, int height);
