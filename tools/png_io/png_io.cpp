#include "tools/png_io/png_io.hpp"

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/safe_file.hpp"
#include "tools/tool_main/tool_main.hpp"

namespace png_io {

namespace {

// Larger pictures are not assets of this game and would only exhaust memory.
constexpr png_uint_32 max_side = 16384;
// Far above any compressed picture of that size this game makes.
constexpr std::size_t max_file = 256u << 20;

} // namespace

std::unique_ptr<notus::traits::device::offscreen> read_png(const std::filesystem::path& path, std::string& error)
{
    // Through the game's one loader: a FIFO or a device in the picture's
    // place must not hold the tool nor fill its memory.
    std::string bytes;
    if (!platform::load_file(path, bytes, max_file)) {
        error = "cannot be read: " + platform::why_not_loaded(path, max_file);
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        return nullptr;
    }
    if (image.width == 0 || image.height == 0 || image.width > max_side || image.height > max_side) {
        png_image_free(&image);
        error = "picture size out of range";
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    auto surface = std::make_unique<notus::traits::device::offscreen>(static_cast<int>(image.width),
                                                                      static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, surface->pixels(), surface->stride(), nullptr)) {
        error = image.message;
        png_image_free(&image);
        return nullptr;
    }
    std::uint8_t* p = surface->pixels();
    for (std::size_t i = 0; i < surface->byte_size(); i += 4) {
        const unsigned a = p[i + 3];
        for (int c = 0; c < 3; ++c) {
            p[i + c] = static_cast<std::uint8_t>((p[i + c] * a + 127) / 255);
        }
    }
    return surface;
}

bool write_png(const std::filesystem::path& path, const graphics::surface& surface, std::string& error)
{
    if (surface.width() <= 0 || surface.height() <= 0) {
        error = "cannot write " + path.string() + ": the picture is empty";
        return false;
    }
    std::vector<std::uint8_t> straight(surface.pixels(), surface.pixels() + surface.byte_size());
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        const unsigned a = straight[i + 3];
        for (int c = 0; c < 3; ++c) {
            const unsigned v = a == 0 ? 0 : (straight[i + c] * 255u + a / 2) / a;
            straight[i + c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width());
    image.height = static_cast<png_uint_32>(surface.height());
    image.format = PNG_FORMAT_BGRA;
    // Made in memory first, then written as every tool writes: a FIFO or a
    // device at `path` is refused, and a failed write leaves the old file.
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, straight.data(), surface.stride(), nullptr)) {
        error = "cannot write " + path.string() + ": " + image.message;
        return false;
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, straight.data(), surface.stride(), nullptr)) {
        error = "cannot write " + path.string() + ": " + image.message;
        return false;
    }
    bytes.resize(size);
    return tools::write_output(path, bytes, error);
}

} // namespace png_io
