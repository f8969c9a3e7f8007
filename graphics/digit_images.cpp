#include "graphics/digit_images.hpp"

#include <charconv>
#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "graphics/devices.hpp"
#include "graphics/svg_reader.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

void load_digit_images(digit_images& images, const char* fill_colour, int cell)
{
    load_digit_images(images, fill_colour, cell, platform::to_path(get_resources_folder() + u"digits.dat"));
}

void load_digit_images(digit_images& images, const char* fill_colour, int cell, const std::filesystem::path& file)
{
    images.cell_width = cell;
    images.cell_height = cell;
    images.strip = std::make_shared<notus::traits::device::offscreen>(11 * images.cell_width, images.cell_height);
    images.strip->reset_clipping();
    images.strip->clear(agg::rgba8(0, 0, 0, 0));

    // Through the one loader: a FIFO or a device in its place is no picture.
    std::string bytes;
    if (!platform::load_file(file, bytes, max_digits_file))
        return;

    TiXmlDocument doc;
    if (!agg::svg::parse_document(doc, bytes))
        return;
    TiXmlElement* root = doc.FirstChildElement();
    int i = 0;
    for (TiXmlElement* shape = root->FirstChildElement(); shape; shape = shape->NextSiblingElement(), ++i) {
        // Shapes past the eleventh would land outside the strip anyway.
        if (i >= 11)
            break;
        shape->SetAttribute("fill", fill_colour);
        agg::svg::render_svg_node(*shape, images.strip->pixf, images.cell_width, images.cell_height,
                                  static_cast<double>(i * images.cell_width), 0.0);
    }
}

namespace {

// Blends cell k with its top-left corner at (x, y). The source rectangle takes
// one column more than the cell, the first of the next cell, as the game has
// always drawn it.
void draw_cell(const digit_images& images, int k, int x, int y)
{
    auto& screen = notus::impl::details::screen_device();
    if (!screen || !images.strip)
        return;
    const int left = k * images.cell_width;
    const agg::rect_i source(left, 0, left + images.cell_width, images.cell_height - 1);
    screen->blend_from(*images.strip, &source, x - left, y, agg::cover_full);
}

// The decimal digits of the magnitude; the lowest int has one too.
std::string magnitude_digits(int value)
{
    std::int64_t v = value;
    if (v < 0)
        v = -v;
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

int cell_of(char digit)
{
    return digit - '/';
}

} // namespace

void draw_number_right_aligned(int x, const digit_images& images, int y, int value)
{
    const std::string digits = magnitude_digits(value);
    int at = x - images.cell_width;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        draw_cell(images, cell_of(*it), at, y);
        at -= images.cell_width;
    }
    if (value < 0)
        draw_cell(images, 0, at, y);
}

void draw_number(int x, const digit_images& images, int y, int value, int zero_count)
{
    if (value < 0) {
        draw_cell(images, 0, x, y);
        x += images.cell_width;
    }
    for (int i = 0; i < zero_count; ++i) {
        draw_cell(images, 1, x, y);
        x += images.cell_width;
    }
    for (char c : magnitude_digits(value)) {
        draw_cell(images, cell_of(c), x, y);
        x += images.cell_width;
    }
}
