// Renders the whole skin at one cell size and lays every sprite table out on
// one sheet, row by row in the order of the tables, on the board's wash, so a
// person can look at each frame. The caches go to a fresh temporary folder
// unless --cached is given, so the sheet always shows what the skin file draws.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/board_geometry.hpp"
#include "game/skin.hpp"
#include "platform/folders.hpp"
#include "tools/png_io/png_io.hpp"
#include "tools/tool_main/svg_tool_main.hpp"

namespace {

struct row {
    std::vector<skin::image_ptr> images;
};

constexpr int max_width = 1400;
constexpr int gap = 6;

constexpr char usage[] = "usage: skin_sheet <out.png> [cell size] [--cached]\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    if (args.operands.empty() || args.operands.size() > 2)
        throw tools::bad_command_line();
    const std::filesystem::path out = args.operands[0];
    const int cell =
        args.operands.size() > 1 ? tools::command_line_number("the cell size", args.operands[1], 2, 200) : 20;
    const bool cached = args.has("--cached");
    std::filesystem::path temp;
    // The scratch caches go whichever way the program ends, a damaged skin
    // included.
    struct remove_at_end {
        std::filesystem::path& folder;
        ~remove_at_end()
        {
            std::error_code ignored;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ignored);
        }
    } scratch{temp};
    if (!cached) {
        temp = std::filesystem::temp_directory_path() / ("skin_sheet_" + std::to_string(::getpid()));
        std::filesystem::create_directories(temp);
        ::setenv("XDG_DATA_HOME", temp.c_str(), 1);
        platform::reset_folders();
    }
    board_state().cell_size = cell;
    const std::u16string name = u"game_skin.xml";
    try {
        skin::loader_thread(&name);
    } catch (const char* message) {
        std::cerr << "skin_sheet: " << message << "\n";
        return 1;
    }

    std::vector<row> rows;
    rows.push_back({skin::tables().creature_strips});
    rows.back().images.push_back(skin::tables().unvisible_creature_strip);
    rows.push_back({skin::tables().creature_icons});
    rows.push_back({skin::tables().bullet_strips});
    for (const auto& s : skin::tables().rotating_tower_strips) {
        rows.push_back({{s}});
    }
    rows.push_back({{skin::tables().air_tower_strip, skin::tables().radar_strip}});
    rows.push_back({skin::tables().earthquake_frames});
    rows.push_back({{skin::tables().explosion_strip, skin::tables().spot_strip}});
    rows.push_back({{skin::tables().slowdown_effect_strip, skin::tables().tower_cage}});
    rows.push_back({{skin::tables().time_icon, skin::tables().score_icon, skin::tables().money_icon,
                     skin::tables().life_icon, skin::tables().demage_icon, skin::tables().demage_area_icon,
                     skin::tables().speed_icon, skin::tables().level_count_icon}});

    // Lay out: long strips wrap at max_width.
    struct placed {
        skin::image_ptr img;
        agg::rect_i src;
        int x, y;
    };
    std::vector<placed> items;
    int y = gap, width = 0;
    for (const auto& r : rows) {
        int x = gap, row_h = 0;
        for (const auto& img : r.images) {
            if (!img) {
                continue;
            }
            const int h = img->height();
            for (int sx = 0; sx < img->width(); sx += h) {
                if (x + h > max_width) {
                    x = gap;
                    y += row_h + 2;
                    row_h = 0;
                }
                items.push_back({img, agg::rect_i(sx, 0, sx + h - 1, h - 1), x, y});
                x += h + 1;
                row_h = std::max(row_h, h);
                width = std::max(width, x);
            }
            x += gap;
        }
        y += row_h + gap;
    }
    notus::traits::device::offscreen sheet(width + gap, y);
    sheet.clear(agg::rgba8(202, 190, 162, 255));
    for (const auto& p : items) {
        sheet.blend_from(*p.img, &p.src, p.x - p.src.x1, p.y, 255);
    }
    std::string error;
    if (!png_io::write_png(out, sheet, error)) {
        std::cerr << "skin_sheet: " << error << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_svg_tool("skin_sheet", usage, "--cached", argc, argv, tool_main);
}
