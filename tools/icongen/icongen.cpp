// icongen: the main window's icon, drawn from the game's own skin: a tower
// standing on a rounded patch of the board, written in the game's own BMP
// variant. The window manager scales it for task bars and switchers.
//   icongen OUT.bmp             writes the icon
//   icongen --check FILE.bmp    exit 1 when FILE differs from what it makes
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "game/board_geometry.hpp"
#include "game/skin.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "graphics/fonts.hpp"
#include "graphics/primitives.hpp"
#include "platform/folders.hpp"
#include "tools/tool_main/svg_tool_main.hpp"

namespace {

using picture = notus::traits::device::offscreen;

// 48 pixels: the size desktops ask of a window icon most; the tower's frame
// (two cells) takes 40 of them.
constexpr int icon_side = 48;
constexpr int tower_cell = 20;
constexpr int tower_kind = 1; // the rocket launcher: its red and gold stand out in a task bar

bool load_skin()
{
    const std::u16string skin_file = u"game_skin.xml";
    try {
        skin::loader_thread(&skin_file);
    } catch (const char* message) {
        std::fprintf(stderr, "icongen: %s\n", message);
        return false;
    }
    skin::publish_sprite_metrics();
    return true;
}

// Empty when the skin cannot be drawn.
std::string draw_icon()
{
    set_up_fixed_board({.cell_size = tower_cell});
    if (!load_skin())
        return {};
    std::string bytes;
    if (static_cast<std::size_t>(tower_kind) < skin::tables().rotating_tower_strips.size()) {
        notus::impl::details::replace_screen_device(icon_side, icon_side);
        auto& icon = *notus::impl::details::screen_device();
        icon.reset_clipping();
        icon.clear(agg::rgba8(0, 0, 0, 0));
        const notus::gdi::paint_origin at{};
        // The board's light ground in a frame of the panels' dark green.
        fill_rounded_rect(at, 1, 1, icon_side - 2, icon_side - 2, agg::rgba8(212, 199, 171), 255, 8.0);
        stroke_rounded_rect(at, 1, 1, icon_side - 2, icon_side - 2, agg::rgba8(57, 82, 24), 255, 8.0, 2.0);
        // Frame 0 of the turning strip faces east, as the tower stands on a new board.
        const skin::image& strip = *skin::tables().rotating_tower_strips[tower_kind];
        const int side = strip.height();
        const agg::rect_i r(0, 0, side - 1, side - 1);
        const int offset = (icon_side - side) / 2;
        icon.blend_from(strip, &r, offset, offset, 255);
        bytes = encode_bitmap(icon);
    }
    skin::free_skin_images();
    return bytes;
}

constexpr char usage[] = "usage: icongen OUT.bmp | icongen --check FILE.bmp\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    const bool check = args.has("--check");
    if (args.operands.size() != 1)
        throw tools::bad_command_line();
    const std::filesystem::path file = args.operands[0];

    // The skin's caches go to a folder of our own, removed at the end.
    const auto temp = std::filesystem::temp_directory_path() / ("icongen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(temp);
    ::setenv("XDG_DATA_HOME", temp.c_str(), 1);
    platform::reset_folders();
    const std::string bytes = draw_icon();
    unload_fonts();
    std::filesystem::remove_all(temp);
    if (bytes.empty()) {
        std::fprintf(stderr, "icongen: the icon could not be drawn\n");
        return 1;
    }
    if (check) {
        if (tools::read_input(file) != bytes) {
            std::fprintf(stderr, "icongen: %s differs from what the generator makes (run icongen %s)\n", file.c_str(),
                         file.c_str());
            return 1;
        }
        return 0;
    }
    tools::write_output(file, bytes);
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_svg_tool("icongen", usage, "--check", argc, argv, tool_main);
}
