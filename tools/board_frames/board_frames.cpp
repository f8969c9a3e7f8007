// board_frames: plays a game headless with the simulation's script and writes
// the board at chosen ticks to PNG files, painted through the draw list with
// the real skin, fonts and board image:
//   board_frames --out DIR --at T1,T2,... [--difficulty N] [--seed S]
//                [--script FILE] [--area WxH]
// The skin caches go to a temporary folder that is removed afterwards.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "game/draw_list.hpp"
#include "game/draw_paint.hpp"
#include "game/skin.hpp"
#include "graphics/devices.hpp"
#include "graphics/fonts.hpp"
#include "platform/folders.hpp"
#include "tools/board_frames/board_paint.hpp"
#include "tools/png_io/png_io.hpp"
#include "tools/sim/sim_runner.hpp"
#include "tools/tool_main/svg_tool_main.hpp"

namespace {

constexpr char usage_text[] = "usage: board_frames --out DIR --at T1,T2,... [--difficulty 0-3] [--seed S] "
                              "[--script FILE] [--area WxH]\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    sim::options o;
    std::vector<sim::command> script;
    std::filesystem::path out_dir;
    std::set<long> at;
    if (!args.operands.empty())
        throw tools::bad_command_line();
    for (const auto& [a, value] : args.options) {
        if (a == "--out") {
            out_dir = value;
        } else if (a == "--at") {
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                at.insert(tools::command_line_number<long>("--at", item, 0, std::numeric_limits<long>::max()));
            }
        } else if (a == "--difficulty") {
            o.difficulty = tools::command_line_number("--difficulty", value, 0, 3);
        } else if (a == "--seed") {
            o.seed = tools::command_line_number<std::uint32_t>("--seed", value, 0, UINT32_MAX);
        } else if (a == "--area") {
            std::string error;
            if (!sim::parse_area(value, o, error)) {
                throw tools::bad_command_line(error);
            }
        } else if (a == "--script") {
            std::istringstream in(tools::read_input(value));
            script = sim::parse_script(in);
        }
    }
    if (out_dir.empty() || at.empty()) {
        throw tools::bad_command_line();
    }
    std::filesystem::create_directories(out_dir);
    o.max_ticks = *at.rbegin();

    const auto temp = std::filesystem::temp_directory_path() / ("board_frames_" + std::to_string(::getpid()));
    std::filesystem::create_directories(temp);
    ::setenv("XDG_DATA_HOME", temp.c_str(), 1);
    platform::reset_folders();

    board_paint::prepare(o);
    const std::u16string skin_file = u"game_skin.xml";
    try {
        skin::loader_thread(&skin_file);
    } catch (const char* message) {
        std::fprintf(stderr, "board_frames: %s\n", message);
        return 1;
    }
    skin::publish_sprite_metrics();

    int written = 0, failed = 0;
    std::set<long> unreached = at;
    const sim::result played = sim::run(o, script, [&](long tick, std::uint64_t) {
        if (!unreached.erase(tick)) {
            return;
        }
        auto& screen = *notus::impl::details::screen_device();
        screen.reset_clipping();
        screen.clear(agg::rgba8(0, 0, 0, 255));
        draw::paint_all();
        char name[64];
        std::snprintf(name, sizeof name, "tick_%05ld.png", tick);
        std::string error;
        // What is on the board, by layer, so a frame can be picked by its content.
        std::map<int, int> per_layer;
        for (const auto& d : draw::current_draw_list->items) {
            ++per_layer[d->layer];
        }
        std::printf("%s:", name);
        for (auto it = per_layer.rbegin(); it != per_layer.rend(); ++it) {
            std::printf(" %d:%d", it->first, it->second);
        }
        std::printf("\n");
        if (!png_io::write_png(out_dir / name, screen, error)) {
            std::fprintf(stderr, "board_frames: %s\n", error.c_str());
            ++failed;
        } else {
            ++written;
        }
    });
    unload_fonts();
    skin::free_skin_images();
    std::filesystem::remove_all(temp);
    std::printf("%d frames written to %s\n", written, out_dir.c_str());
    // A tick past the game's end has no board to show: asked for, it is a
    // mistake to say, not a frame to pass over.
    if (!unreached.empty()) {
        std::string ticks;
        for (const long tick : unreached)
            ticks += (ticks.empty() ? "" : ",") + std::to_string(tick);
        std::fprintf(stderr, "board_frames: the game ended at tick %ld and never reached tick %s\n", played.ticks,
                     ticks.c_str());
        return 1;
    }
    return failed == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    return tools::run_svg_tool("board_frames", usage_text, "--out= --at= --difficulty= --seed= --area= --script=", argc,
                               argv, tool_main);
}
