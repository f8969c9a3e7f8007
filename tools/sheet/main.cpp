// Draws a sheet of the game's drawing operations into a PNG so that a person
// can look at them: varnholt_sheet <out.png>
#include "graphics/devices.hpp"
#include "tools/png_io/png_io.hpp"
#include "tools/sheet/sheet.hpp"

#include <cstdio>
#include <string>
#include "tools/tool_main/svg_tool_main.hpp"

namespace {

// The grid repeats every 160 pixels across (150 + 10) and 120 down (20 + 90 + 10). The sample
// drawings use fixed coordinates chosen for a 150 by 90 cell, so a smaller cell would cut them
// off.
constexpr int cell_width = 150;
constexpr int cell_height = 90;
constexpr int title_height = 20;
constexpr int gap = 10;
constexpr int columns = 4;

} // namespace

constexpr char usage[] = "usage: varnholt_sheet <out.png>\n";

static int tool_main(const tools::arguments& args)
{
    if (args.operands.size() != 1)
        throw tools::bad_command_line();
    std::vector<sheet::entry> entries;
    sheet::add_primitive_entries(entries);

    // Rounds up so that a partly filled last row still gets its height: 12 entries give (12 + 3) /
    // 4 = 3 rows, 13 would give 4.
    const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
    const int pitch_x = cell_width + gap;
    const int pitch_y = title_height + cell_height + gap;
    // With 12 entries the screen is 10 + 4 * 160 = 650 by 10 + 3 * 120 = 370. It must be replaced
    // before the reference below is taken.
    notus::impl::details::replace_screen_device(gap + columns * pitch_x, gap + rows * pitch_y);
    auto& screen = *notus::impl::details::screen_device();
    screen.clear(agg::rgba8(236, 236, 232, 255));

    const notus::gdi::paint_origin sheet_origin{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int x = gap + static_cast<int>(i % columns) * pitch_x;
        const int y = gap + static_cast<int>(i / columns) * pitch_y;
        // The clip box left by the previous cell would cut off this cell's title and background.
        screen.reset_clipping();
        draw_text_gdi(sheet_origin, x, y, x + cell_width, y + title_height, entries[i].title, DT_LEFT | DT_VCENTER);
        const int top = y + title_height;
        fill_rect(sheet_origin, x, top, x + cell_width - 1, top + cell_height - 1, agg::rgba8(255, 255, 255), 255);
        screen.set_clip_box(x, top, x + cell_width - 1, top + cell_height - 1);
        // An entry may narrow the clip box and this global, so both are set afresh for each cell.
        paint_clip_rect = screen.clip_box();
        entries[i].draw(notus::gdi::paint_origin{x, top}, cell_width, cell_height);
    }
    screen.reset_clipping();

    std::string error;
    if (!png_io::write_png(args.operands[0], screen, error)) {
        std::fprintf(stderr, "varnholt_sheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_svg_tool("varnholt_sheet", usage, "", argc, argv, tool_main);
}
