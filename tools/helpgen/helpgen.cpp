// helpgen: the pictures of the help pages, drawn the way the game draws them
// (the skin of resources/ and a real game on the board) and written in the
// game's own BMP variant:
//   helpgen OUT_DIR            writes the pictures into OUT_DIR
//   helpgen --check DIR        exit 1 when a picture in DIR differs
// help_board.bmp is a corner of an easy game in progress; help_tower_K.bmp
// (K 0-6) each tower kind and help_creature_K.bmp (K 0-8) each creature type,
// the last one as the game shows a creature nobody has seen yet.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "game/board_geometry.hpp"
#include "game/draw_list.hpp"
#include "game/skin.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "graphics/fonts.hpp"
#include "platform/folders.hpp"
#include "tools/board_frames/board_paint.hpp"
#include "tools/sim/sim_runner.hpp"
#include "tools/tool_main/svg_tool_main.hpp"

namespace {

using picture = notus::traits::device::offscreen;
using picture_set = std::map<std::string, std::string>; // file name -> bytes

// An easy game with every tower kind; the board is taken while the first
// waves walk the maze the towers make.
const char* const board_script = "0 build 9 6 0\n"
                                 "0 build 15 6 0\n"
                                 "60 wave\n"
                                 "150 build 12 10 1\n"
                                 "300 build 6 12 3\n"
                                 "450 build 17 12 2\n"
                                 "600 build 10 16 0\n"
                                 "750 build 4 8 4\n"
                                 "900 build 19 8 5\n"
                                 "1050 build 12 3 6\n"
                                 "1200 upgrade 9 6\n"
                                 "1300 upgrade 15 6\n";
constexpr long board_tick = 1750;
// The part of the board shown, in cells.
constexpr int board_first_row = 3, board_first_column = 0;
constexpr int board_cells_wide = 14, board_cells_high = 12;

// Cell sizes of the tower and creature pictures: larger than on the board, so
// that a player can make out their shapes beside the text.
constexpr int tower_portrait_cell = 20, creature_portrait_cell = 28;
// Clear pixels right of every picture: the page draws its caption there.
constexpr int caption_gap = 6;

bool load_skin()
{
    const std::u16string skin_file = u"game_skin.xml";
    try {
        skin::loader_thread(&skin_file);
    } catch (const char* message) {
        std::fprintf(stderr, "helpgen: %s\n", message);
        return false;
    }
    skin::publish_sprite_metrics();
    return true;
}

// One frame of a strip of square frames, on a transparent ground.
std::string frame_of(const skin::image& strip, int frame)
{
    const int side = strip.height();
    picture out(side + caption_gap, side);
    out.clear();
    const agg::rect_i r(frame * side, 0, frame * side + side - 1, side - 1);
    out.blend_from(strip, &r, -frame * side, 0, 255);
    return encode_bitmap(out);
}

std::string whole(const skin::image& image)
{
    picture out(image.width() + caption_gap, image.height());
    out.clear();
    out.blend_from(image, nullptr, 0, 0, 255);
    return encode_bitmap(out);
}

bool draw_board(picture_set& set)
{
    sim::options o;
    std::istringstream script_text(board_script);
    const auto script = sim::parse_script(script_text);
    o.max_ticks = board_tick;

    board_paint::prepare(o);
    if (!load_skin())
        return false;

    bool taken = false;
    sim::run(o, script, [&](long tick, std::uint64_t) {
        if (tick != board_tick)
            return;
        auto& screen = *notus::impl::details::screen_device();
        screen.reset_clipping();
        screen.clear(agg::rgba8(0, 0, 0, 255));
        draw::paint_all();
        const int pw = board_cells_wide * board_state().cell_size + 1;
        const int ph = board_cells_high * board_state().cell_size + 1;
        picture part(pw + caption_gap, ph);
        part.clear();
        const int x = board_first_column * board_state().cell_size;
        const int y = board_first_row * board_state().cell_size;
        const agg::rect_i r(x, y, x + pw - 1, y + ph - 1);
        part.copy_from(screen, &r, -x, -y);
        set["help_board.bmp"] = encode_bitmap(part);
        taken = true;
    });
    skin::free_skin_images();
    return taken;
}

bool draw_portraits(picture_set& set)
{
    // Frame 0 of every turning strip faces east.
    board_state().cell_size = tower_portrait_cell;
    if (!load_skin())
        return false;
    for (std::size_t k = 0; k < 4 && k < skin::tables().rotating_tower_strips.size(); ++k)
        set["help_tower_" + std::to_string(k) + ".bmp"] = frame_of(*skin::tables().rotating_tower_strips[k], 0);
    set["help_tower_4.bmp"] = frame_of(*skin::tables().air_tower_strip, 0);
    set["help_tower_5.bmp"] = whole(*skin::tables().earthquake_frames.back());
    set["help_tower_6.bmp"] = frame_of(*skin::tables().radar_strip, 0);
    skin::free_skin_images();

    board_state().cell_size = creature_portrait_cell;
    if (!load_skin())
        return false;
    for (std::size_t k = 0; k < skin::tables().creature_strips.size() && k < 8; ++k)
        set["help_creature_" + std::to_string(k) + ".bmp"] = frame_of(*skin::tables().creature_strips[k], 0);
    set["help_creature_8.bmp"] = frame_of(*skin::tables().unvisible_creature_strip, 0);
    skin::free_skin_images();
    return set.size() == 1 + 7 + 9;
}

constexpr char usage[] = "usage: helpgen OUT_DIR | helpgen --check DIR\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    const bool check = args.has("--check");
    if (args.operands.size() != 1)
        throw tools::bad_command_line();
    const std::filesystem::path dir = args.operands[0];

    // The skin's caches go to a folder of our own, removed at the end.
    const auto temp = std::filesystem::temp_directory_path() / ("helpgen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(temp);
    ::setenv("XDG_DATA_HOME", temp.c_str(), 1);
    platform::reset_folders();

    picture_set set;
    const bool made = draw_board(set) && draw_portraits(set);
    unload_fonts();
    std::filesystem::remove_all(temp);
    if (!made) {
        std::fprintf(stderr, "helpgen: the pictures could not be drawn\n");
        return 1;
    }

    int differing = 0;
    for (const auto& [name, bytes] : set) {
        const auto path = dir / name;
        if (check) {
            if (tools::read_input(path) != bytes) {
                std::fprintf(stderr, "helpgen: %s differs from what the generator makes (run helpgen resources)\n",
                             path.c_str());
                ++differing;
            }
        } else {
            tools::write_output(path, bytes);
        }
    }
    return differing ? 1 : 0;
}

int main(int argc, char** argv)
{
    return tools::run_svg_tool("helpgen", usage, "--check", argc, argv, tool_main);
}
