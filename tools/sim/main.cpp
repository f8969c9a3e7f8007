// varnholt_sim: plays a game headless and prints its state hash per tick and
// its final state.
//   varnholt_sim [--difficulty N] [--seed S] [--ticks N] [--script FILE]
//                [--area WxH] [--quiet] [--record FILE]
//   varnholt_sim --replay FILE [--fast] [--difficulty N] [--ticks N] [--area WxH] [--quiet]
// --record plays the script as the game screen would, recording it, and writes
// the game to FILE as a replay; --replay plays such a file back (one pass per
// frame, six with --fast) and prints a hash per frame.
// The board is the game screen's: the board area and origin of the layout in
// resources.dat for the window size of screen.txt (both in the resources
// folder beside the program), so a replay written by the game gives here what
// it gave on the game screen. --area WxH takes a bare board area of that size
// at the window's corner instead. A replay plays at the difficulty its file
// name carries (replay_<difficulty>_<index>.txt, as the game names them);
// --difficulty overrides it, and any other name needs it.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "game/commands.hpp"

#include "tools/sim/replay_runner.hpp"
#include "tools/sim/sim_runner.hpp"
#include "tools/tool_main/tool_main.hpp"

namespace {

constexpr char usage_text[] = "usage: varnholt_sim [--difficulty 0-3] [--seed S] [--ticks N] "
                              "[--script FILE] [--area WxH] [--quiet] [--record FILE]\n"
                              "       varnholt_sim --replay FILE [--fast] [--difficulty 0-3] [--ticks N] "
                              "[--area WxH] [--quiet]\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    sim::options o;
    std::vector<sim::command> script;
    bool quiet = false;
    std::string record_path, replay_path;
    bool fast = false;
    bool bare_area = false;
    bool difficulty_given = false;
    if (!args.operands.empty())
        throw tools::bad_command_line();
    for (const auto& [a, value] : args.options) {
        if (a == "--quiet") {
            quiet = true;
        } else if (a == "--fast") {
            fast = true;
        } else if (a == "--record") {
            record_path = value;
        } else if (a == "--replay") {
            replay_path = value;
        } else if (a == "--difficulty") {
            o.difficulty = tools::command_line_number("--difficulty", value, 0, 3);
            difficulty_given = true;
        } else if (a == "--seed") {
            o.seed = tools::command_line_number<std::uint32_t>("--seed", value, 0, UINT32_MAX);
        } else if (a == "--ticks") {
            o.max_ticks = tools::command_line_number<long>("--ticks", value, 0, std::numeric_limits<long>::max());
        } else if (a == "--area") {
            bare_area = true;
            std::string error;
            if (!sim::parse_area(value, o, error))
                throw tools::bad_command_line(error);
        } else if (a == "--script") {
            try {
                std::istringstream in(tools::read_input(value));
                script = sim::parse_script(in);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "varnholt_sim: %s\n", e.what());
                return 1;
            }
        }
    }
    if (!record_path.empty() && !replay_path.empty())
        throw tools::bad_command_line("--record and --replay do not go together");
    // A replay file does not hold its difficulty, and played at another one
    // it gives another game's score: never guess.
    if (!replay_path.empty() && !difficulty_given && !sim::difficulty_from_replay_name(replay_path, o.difficulty)) {
        std::fprintf(stderr,
                     "varnholt_sim: cannot tell the difficulty of %s from its name (the game names its replays "
                     "replay_<difficulty>_<index>.txt); give it with --difficulty 0-3\n",
                     replay_path.c_str());
        return 1;
    }
    // A replay that cannot be read at all is no game to play: an empty one
    // would end with a score as if it had been played.
    if (!replay_path.empty()) {
        try {
            tools::read_input(replay_path, processor::max_command_file_size);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "varnholt_sim: %s\n", e.what());
            return 1;
        }
    }
    if (!bare_area) {
        std::string error;
        if (!sim::use_game_layout(o, error)) {
            std::fprintf(stderr, "varnholt_sim: %s\n", error.c_str());
            return 1;
        }
    }
    sim::result r;
    try {
        const auto print = [&](long tick, std::uint64_t h) {
            if (!quiet)
                std::printf("%s %ld %016" PRIx64 "\n", replay_path.empty() ? "tick" : "frame", tick, h);
        };
        std::string error;
        if (!record_path.empty()) {
            if (!sim::run_recorded(o, script, record_path, r, error, print)) {
                std::fprintf(stderr, "varnholt_sim: %s\n", error.c_str());
                return 1;
            }
        } else if (!replay_path.empty()) {
            // A damaged file is played up to the damage; say where it was.
            if (!sim::run_replay(o, replay_path, fast, r, error, print))
                std::fprintf(stderr, "varnholt_sim: %s\n", error.c_str());
        } else {
            r = sim::run(o, script, print);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnholt_sim: %s\n", e.what());
        return 1;
    }
    std::printf("ticks %ld\nended %d\nwon %d\nlives %d\nmoney %d\nscore %d\nbonus %d\n"
                "waves %d\ntowers %d\nhash %016" PRIx64 "\nchain %016" PRIx64 "\n",
                r.ticks, r.ended, r.won, r.lives, r.money, r.score, r.bonus, r.wave_index, r.towers, r.last_hash,
                r.chain_hash);
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_tool("varnholt_sim", usage_text,
                           "--quiet --fast --record= --replay= --difficulty= --seed= --ticks= --area= --script=", argc,
                           argv, tool_main);
}
