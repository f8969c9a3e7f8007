#pragma once
// PNG files for the tools: read into and written from the game's surfaces.
// PNG pixels are straight (not premultiplied); surfaces are premultiplied
// BGRA, so reading multiplies each colour channel by its alpha and writing
// divides it out again.
#include "graphics/surface.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace png_io {

// Any PNG libpng reads (palette, grey, 16-bit are converted to 8-bit RGBA).
// Null with a reason in `error` when the file cannot be read.
std::unique_ptr<notus::traits::device::offscreen> read_png(const std::filesystem::path& path, std::string& error);

// Writes the surface as an 8-bit RGBA PNG, as tools::write_output writes;
// false with "cannot write PATH: why" in `error` on failure.
bool write_png(const std::filesystem::path& path, const graphics::surface& surface, std::string& error);

} // namespace png_io
