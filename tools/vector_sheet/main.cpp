// Draws the three digit strips and every button glyph at two sizes into a PNG
// so that a person can judge them: varnholt_vector_sheet <out.png>
#include <cstdio>
#include <string>

#include "graphics/devices.hpp"
#include "graphics/digit_images.hpp"
#include "graphics/image_cache.hpp"
#include "graphics/primitives.hpp"
#include "platform/folders.hpp"
#include "tools/png_io/png_io.hpp"
#include "tools/tool_main/svg_tool_main.hpp"

namespace {

const int glyph_ids[] = {100, 101, 150, 170, 180, 190, 200, 210, 220, 250, 251, 252, 253, 254, 255};
const char* const digit_colours[] = {"#e15520", "yellow", "black"};

std::u16string text(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

void label(int x, int y, const std::string& s)
{
    draw_text_gdi({}, x, y, x + 400, y + 18, text(s), DT_LEFT | DT_VCENTER);
}

} // namespace

constexpr char usage[] = "usage: varnholt_vector_sheet <out.png>\n";

static int tool_main(const tools::arguments& args)
{
    if (args.operands.size() != 1)
        throw tools::bad_command_line();
    constexpr int width = 1120;
    constexpr int height = 540;
    notus::impl::details::replace_screen_device(width, height);
    auto& screen = *notus::impl::details::screen_device();
    screen.clear(agg::rgba8(236, 236, 232, 255));

    // Digits: each strip at the size a 480 x 480 window gives (12) and at 32,
    // on the board's light wash and on a dark panel.
    int y = 10;
    for (const char* colour : digit_colours) {
        for (int size : {12, 32}) {
            digit_images digits;
            load_digit_images(digits, colour, size);
            label(10, y, std::string("digits ") + colour + ", cell " + std::to_string(size));
            y += 20;
            fill_rect({}, 10, y, 10 + 11 * size + 8, y + size + 7, agg::rgba8(226, 213, 182), 255);
            fill_rect({}, 380, y, 380 + 11 * size + 8, y + size + 7, agg::rgba8(40, 44, 52), 255);
            for (int x : {14, 384}) {
                screen.blend_from(*digits.strip, nullptr, x, y + 4);
            }
            // Numbers as the game draws them: right-aligned, and with leading zeros.
            fill_rect({}, 750, y, 750 + 11 * size + 8, y + size + 7, agg::rgba8(226, 213, 182), 255);
            draw_number_right_aligned(754 + 5 * size, digits, y + 4, -2048);
            draw_number(754 + 6 * size, digits, y + 4, 7, 2);
            y += size + 14;
        }
    }

    // Glyphs at 16 and 48 pixels, the ends of the sizes they are made for, on
    // the glyph button faces: pressed ids on the white pressed face.
    load_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));
    y += 6;
    int x = 10;
    for (int id : glyph_ids) {
        const bool pressed = id == 101 || id == 251 || id == 253 || id == 255;
        const agg::rgba8 face = pressed ? agg::rgba8(255, 255, 255) : agg::rgba8(202, 211, 192);
        if (x + 90 > width) {
            x = 10;
            y += 96;
        }
        label(x, y, std::to_string(id));
        fill_rect({}, x, y + 20, x + 17, y + 37, face, 255);
        frame_rect({}, x, y + 20, x + 17, y + 37, agg::rgba8(57, 82, 24), 255);
        draw_svg_glyph({}, id, {x + 1, y + 21}, {16, 16});
        fill_rect({}, x + 22, y + 20, x + 71, y + 69, face, 255);
        frame_rect({}, x + 22, y + 20, x + 71, y + 69, agg::rgba8(57, 82, 24), 255);
        draw_svg_glyph({}, id, {x + 23, y + 21}, {48, 48});
        x += 92;
    }

    std::string error;
    if (!png_io::write_png(args.operands[0], screen, error)) {
        std::fprintf(stderr, "varnholt_vector_sheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_svg_tool("varnholt_vector_sheet", usage, "", argc, argv, tool_main);
}
