/*
 * Converts surfaces to the game's 32-bit BMP files and back, and stretches one surface over
 * another with AGG. Both ways of reading, decode_bitmap for bytes in memory and read_bitmap_file
 * for a file on disk, go through read_header and image_bytes, so they accept the same headers and
 * expect the same amount of pixels. load_window_picture adds a size limit and a message on stderr,
 * and create_background_surface draws what it returns. The header offsets written by encode_bitmap
 * and checked by read_header have to be changed together.
 */
#include "graphics/bitmap.hpp"

#include "graphics/devices.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

#include <agg_image_accessors.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr std::size_t file_header_size = 14;
constexpr std::size_t info_header_size = 40;
constexpr std::size_t pixel_offset = file_header_size + info_header_size;

// Writes the low byte first whatever the byte order of the machine. The string must already reach
// past at + 1, since indexing does not grow it.
void put16(std::string& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Low half first: 0x12345678 is stored as the bytes 78 56 34 12.
void put32(std::string& out, std::size_t at, std::uint32_t v)
{
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

std::uint32_t get16(const std::uint8_t* p)
{
    return p[0] | (static_cast<std::uint32_t>(p[1]) << 8);
}

std::uint32_t get32(const std::uint8_t* p)
{
    return get16(p) | (get16(p + 2) << 16);
}

} // namespace

std::string encode_bitmap(const graphics::surface& surface)
{
    const std::size_t image_size = surface.byte_size();
    // The zero fill supplies the fields not written below, among them the compression field at
    // offset 30, which read_header requires to be 0.
    std::string out(pixel_offset + image_size, '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(pixel_offset + image_size));
    put32(out, 10, pixel_offset);
    put32(out, 14, info_header_size);
    put32(out, 18, static_cast<std::uint32_t>(surface.width()));
    put32(out, 22, static_cast<std::uint32_t>(surface.height()));
    put16(out, 26, 1);
    put16(out, 28, 32);
    put32(out, 34, static_cast<std::uint32_t>(image_size));
    // An empty surface gives a file of headers alone, without handing its pixel pointer to memcpy.
    // Such a file is refused on reading, as its sides are below 1.
    if (image_size != 0) {
        std::memcpy(out.data() + pixel_offset, surface.pixels(), image_size);
    }
    return out;
}

namespace {

// The size a header of the game's kind gives; false for any other header.
bool read_header(const std::uint8_t* data, int& width, int& height)
{
    // Fixed offsets up to byte 33 are read with no length at hand, so callers make sure of the 54
    // header bytes first.
    if (data[0] != 'B' || data[1] != 'M')
        return false;
    // Pixels are always taken from offset 54: a file whose headers say
    // otherwise would be read as garbage, so it is refused.
    if (get32(data + 10) != pixel_offset || get32(data + 14) != info_header_size)
        return false;
    // Compressed or bit-field files would otherwise be taken as raw pixels.
    if (get16(data + 28) != 32 || get32(data + 30) != 0)
        return false;
    // Sizes are kept where every pixel offset and every coordinate a drawing
    // adds to them stays far inside an int; an empty picture means nothing.
    width = static_cast<std::int32_t>(get32(data + 18));
    // Read as signed, so a BMP stored top-down with a negative height, such as 0xFFFFFFFF for -1,
    // fails the test for at least 1.
    height = static_cast<std::int32_t>(get32(data + 22));
    return width >= 1 && height >= 1 && width <= max_bitmap_side && height <= max_bitmap_side;
}

// The sides are widened before multiplying: at the largest, 32767 * 32767 * 4 = 4294705156 bytes,
// more than an int can hold.
std::size_t image_bytes(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

} // namespace

std::unique_ptr<notus::traits::device::offscreen> decode_bitmap(const std::uint8_t* data, std::size_t size)
{
    int width = 0, height = 0;
    if (!data || size < pixel_offset || !read_header(data, width, height))
        return nullptr;
    const std::size_t image_size = image_bytes(width, height);
    // The subtraction cannot wrap, because size was found to be at least 54 above. A 2 x 2 picture
    // needs 16 bytes after the header, 70 in all; further bytes are ignored.
    if (image_size > size - pixel_offset)
        return nullptr;

    auto surface = std::make_unique<notus::traits::device::offscreen>(width, height);
    std::memcpy(surface->pixels(), data + pixel_offset, image_size);
    return surface;
}

bool save_bitmap_file(const std::u16string& path, const graphics::surface& surface)
{
    return platform::save_file(platform::to_path(path), encode_bitmap(surface));
}

bitmap_file read_bitmap_file(const std::u16string& path, const std::function<bool(int width, int height)>& fits)
{
    bitmap_file file;
    const std::filesystem::path name = platform::to_path(path);
    // Fills in the shared result and moves it out. The move has to be spelled out: file is
    // captured by reference, and its unique_ptr rules out a copy.
    const auto refuse = [&](std::string why) {
        file.result = bitmap_file::outcome::refused;
        file.why = std::move(why);
        return std::move(file);
    };
    platform::file_reader reader(name);
    if (!reader.is_open()) {
        // Nothing at the path is no fault to report; anything there that
        // cannot be opened is.
        std::error_code error;
        if (std::filesystem::status(name, error).type() == std::filesystem::file_type::not_found)
            return file;
        return refuse(platform::why_not_loaded(name, SIZE_MAX));
    }
    std::uint8_t header[pixel_offset];
    if (reader.size() < pixel_offset || !reader.read(header, pixel_offset))
        return refuse("it is cut short: " + std::to_string(reader.size()) + " bytes, less than a picture's " +
                      std::to_string(pixel_offset) + "-byte header");
    int width = 0, height = 0;
    if (!read_header(header, width, height))
        return refuse("it is not a picture the game reads (a BM header of 40 bytes, pixels at 54, 32 bits, "
                      "uncompressed, sides of 1 to " +
                      std::to_string(max_bitmap_side) + ")");
    // Set before the remaining checks, so a picture of another size or one cut short still reports
    // its dimensions.
    file.width = width;
    file.height = height;
    // Asked before any pixel memory is allocated. fits must hold a function, as calling an empty
    // std::function throws.
    if (!fits(width, height)) {
        file.result = bitmap_file::outcome::other_size;
        file.why = "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return file;
    }
    // The header gives what is read: the picture and nothing after it (bytes
    // after it are left unread, as decode_bitmap leaves them).
    const std::uintmax_t whole = pixel_offset + image_bytes(width, height);
    // Checked before the surface is made, so a short file whose header claims huge sides costs no
    // large allocation.
    if (reader.size() < whole)
        return refuse("it is cut short: " + std::to_string(reader.size()) + " bytes where its " +
                      std::to_string(width) + " x " + std::to_string(height) + " pixels take " + std::to_string(whole));
    auto picture = std::make_unique<notus::traits::device::offscreen>(width, height);
    if (!reader.read(picture->pixels(), image_bytes(width, height)))
        return refuse("it cannot be read whole");
    file.result = bitmap_file::outcome::loaded;
    // Handed over only after a complete read, so picture is set exactly when the outcome is
    // loaded.
    file.picture = std::move(picture);
    return file;
}

void say_bitmap_left_out(const std::u16string& path, const std::string& why, const char* instead)
{
    std::fprintf(stderr, "varnholt: %s: %s; %s\n", platform::shown_path(platform::to_path(path)).c_str(), why.c_str(),
                 instead);
}

offscreen_ptr load_window_picture(const std::u16string& path)
{
    // It is stretched over the window: a larger picture than the largest
    // window would only be shrunk.
    bitmap_file file = read_bitmap_file(path, [](int width, int height) {
        return width <= platform::max_window_size && height <= platform::max_window_size;
    });
    if (file.result == bitmap_file::outcome::other_size)
        file.why += ", more than the largest window (" + std::to_string(platform::max_window_size) + " x " +
                    std::to_string(platform::max_window_size) + ")";
    // A missing file passes without a message and just gives a null pointer, as picture was never
    // set.
    if (file.result == bitmap_file::outcome::other_size || file.result == bitmap_file::outcome::refused)
        say_bitmap_left_out(path, file.why, "the game goes on without it");
    return offscreen_ptr(std::move(file.picture));
}

void draw_surface_scaled(graphics::surface& destination, const graphics::surface& source)
{
    destination.reset_clipping();
    destination.clear(agg::rgba8(0, 0, 0, 0));
    // Leaves before the scale factors below would divide by zero.
    if (destination.width() == 0 || destination.height() == 0)
        return;

    // The accessor wants a pixel format it could write through; it only reads.
    agg::rendering_buffer source_rows(const_cast<std::uint8_t*>(source.pixels()), static_cast<unsigned>(source.width()),
                                      static_cast<unsigned>(source.height()), source.stride());
    graphics::pixfmt_bgra32_pre source_format(source_rows);
    using accessor_type = agg::image_accessor_clip<graphics::pixfmt_bgra32_pre>;
    accessor_type accessor(source_format, agg::rgba8(1, 1, 1, 255));

    // Destination pixel to source pixel.
    agg::trans_affine to_source =
        agg::trans_affine_scaling(static_cast<double>(source.width()) / destination.width(),
                                  static_cast<double>(source.height()) / destination.height());
    using interpolator_type = agg::span_interpolator_linear<agg::trans_affine>;
    // AGG's interpolator, filter and accessor refer to the objects they are built from instead of
    // copying them, so the matrix, pixel format and row buffer must all live until the render
    // call. The matrix maps backwards: with a source 200 wide and a destination 800 wide the
    // factor is 0.25, and destination x 400 samples source x 100.
    interpolator_type interpolator(to_source);
    agg::span_image_filter_rgba_bilinear<accessor_type, interpolator_type> filter(accessor, interpolator);
    agg::span_allocator<agg::rgba8> spans;

    // The shape filled is the destination's full rectangle, so each of its pixels gets a sample.
    agg::rasterizer_scanline_aa<> ras;
    const double w = destination.width();
    const double h = destination.height();
    ras.move_to_d(0, 0);
    ras.line_to_d(w, 0);
    ras.line_to_d(w, h);
    ras.line_to_d(0, h);
    ras.close_polygon();
    agg::scanline_u8 sl;
    agg::render_scanlines_aa(ras, sl, destination.ren_base, spans, filter);
}

void create_background_surface(int width, int height)
{
    auto background = std::make_shared<notus::traits::device::offscreen>(width, height);
    if (const offscreen_ptr logo = load_window_picture(get_resources_folder() + u"current_logo.bmp")) {
        draw_surface_scaled(*background, *logo);
    }
    // Stored last, so background_surface() receives the picture already drawn, or the plain new
    // surface when no logo was loaded.
    background_surface() = background;
}
