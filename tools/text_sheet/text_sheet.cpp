// Draws every text renderer's sample text onto one sheet and writes it as a
// PNG, so a person can check the game font by eye: the dark renderers on a
// light band, the white and yellow ones on a dark band, the rotated ones
// running upwards on the right.
//
//   text_sheet [out.png]   (default text_sheet.png; run from the folder that
//                           holds resources/, e.g. build/bin)
#include <cstring>
#include <iostream>
#include <string>

#include "graphics/fonts.hpp"
#include "graphics/surface.hpp"
#include "tools/png_io/png_io.hpp"
#include "tools/tool_main/svg_tool_main.hpp"

namespace {

// Pastes a glyph image `zoom` times enlarged, composited over what is there,
// so the popups' dark layer and body can be told apart by eye.
void paste_zoomed(graphics::surface& dest, const graphics::surface& image, int left, int top, int zoom)
{
    for (int y = 0; y < image.height() * zoom; ++y) {
        if (top + y < 0 || top + y >= dest.height())
            continue;
        for (int x = 0; x < image.width() * zoom; ++x) {
            if (left + x < 0 || left + x >= dest.width())
                continue;
            const std::uint8_t* s = image.pixels() + (y / zoom) * image.stride() + (x / zoom) * 4;
            std::uint8_t* d = dest.pixels() + (top + y) * dest.stride() + (left + x) * 4;
            for (int i = 0; i < 3; ++i)
                d[i] = std::uint8_t(s[i] + d[i] * (255 - s[3]) / 255);
        }
    }
}

} // namespace

constexpr char usage[] = "usage: text_sheet [out.png]   (default text_sheet.png; run from the folder that holds "
                         "resources/, e.g. build/bin)\n";

static int tool_main(const tools::arguments& args)
{
    if (args.operands.size() > 1)
        throw tools::bad_command_line();
    const std::string out = args.operands.empty() ? "text_sheet.png" : args.operands[0];
    // The default layout's sizes: a label box 40 high (13-pixel labels), a
    // 24-pixel name strip and 20-pixel board cells.
    try {
        load_fonts({40, 24, 24, 20});
    } catch (const char* message) {
        std::cerr << "text_sheet: " << message << "\n";
        return 1;
    }

    const int width = 640, height = 560, band = 190, board = 400;
    notus::traits::device::offscreen sheet(width, height);
    sheet.clear(agg::rgba8(226, 213, 182, 255));
    sheet.ren_base.copy_bar(0, band, width - 1, board - 1, agg::rgba8(48, 56, 72, 255));
    // The popups fly over the washed board.
    sheet.ren_base.copy_bar(0, board, width - 1, height - 1, agg::rgba8(202, 190, 162, 255));

    const std::u16string sample = u"Wave 7 \u2013 Sniper tower, level 3: 1,250 gold!";
    font_state().label_font->draw_aligned(u"label_font, left", sheet, 10, 540, 10, 40, 255, text_renderer::align_left);
    font_state().label_font->draw_aligned(sample, sheet, 10, 540, 40, 70, 255, text_renderer::align_left);
    font_state().label_font->draw_aligned(u"label_font, centred in the box", sheet, 10, 540, 70, 100, 255,
                                          text_renderer::align_centre);
    font_state().label_font->draw_aligned(u"label_font, right", sheet, 10, 540, 100, 130, 255,
                                          text_renderer::align_right);
    sheet.ren_base.blend_hline(10, 130, 540, agg::rgba8(13, 20, 2, 255), 80);
    font_state().small_label_font->draw(u"small_label_font: Sound on \u00b7 Music 80% \u00b7 \u00c4\u00d6\u00dc; "
                                        u"missing: \U0001D400",
                                        sheet, 255, 10, 145);
    font_state().small_label_font->draw(sample, sheet, 255, 10, 162);

    font_state().name_font->draw(u"name_font: Rocket tower", sheet, 255, 10, band + 15);
    font_state().name_font->draw(sample, sheet, 255, 10, band + 55);
    font_state().name_font->draw_aligned(u"centred name", sheet, 10, 540, band + 100, band + 140, 255,
                                         text_renderer::align_centre);
    font_state().name_font->draw(u"\u00bfQu\u00e9 pasa? \u0421\u043d\u0430\u0439\u043f\u0435\u0440 \u00e6\u00f8\u00e5",
                                 sheet, 255, 10, band + 160);

    // The rotated renderers read from the bottom upwards.
    font_state().label_font_rotated->draw(u"label rotated", sheet, 255, 570, band - 10);
    font_state().name_font_rotated->draw(u"name_font_rotated: Air tower", sheet, 255, 610, board - 10);

    font_state().popup_font->draw_outlined(u"+15  +120  +1250  0123456789", sheet, 255, 10, board + 12);
    font_state().popup_font->draw_outlined(u"+15 half faded", sheet, 128, 10, board + 44);
    int x = 10;
    for (char32_t c : {U'O', U'8', U'+', U'5'}) {
        const glyph* g = font_state().popup_font->make_outlined_glyph(c);
        if (!g || !g->image)
            continue;
        paste_zoomed(sheet, *g->image, x, board + 78, 4);
        x += g->image->width() * 4 + 12;
    }

    std::string error;
    if (!png_io::write_png(out, sheet, error)) {
        std::cerr << "text_sheet: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << out << "\n";
    unload_fonts();
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_svg_tool("text_sheet", usage, "", argc, argv, tool_main);
}
