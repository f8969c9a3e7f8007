// tutorialgen: records the tutorial from its script with this build.
//   tutorialgen SCRIPT OUT           writes the command file
//   tutorialgen --check SCRIPT FILE  fails when FILE is not what SCRIPT records
//   tutorialgen --trace SCRIPT OUT   also prints wave, lives and money every 250 frames
// Both print how the recorded game went, and fail when a scripted action
// does not take effect at its frame.
#include "tools/tutorial/tutorial_recorder.hpp"

#include "game/game.hpp"
#include "platform/folders.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include "tools/tool_main/tool_main.hpp"

namespace {

constexpr char usage[] = "usage: tutorialgen [--trace] SCRIPT OUT\n       tutorialgen --check SCRIPT FILE\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    const bool check = args.has("--check");
    const bool trace = args.has("--trace");
    if (args.operands.size() != 2 || args.options.size() > 1)
        throw tools::bad_command_line();
    const std::string& script_path = args.operands[0];
    const std::string& out_path = args.operands[1];

    tutorial::script script;
    try {
        std::istringstream in(tools::read_input(script_path));
        script = tutorial::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tutorialgen: %s\n", e.what());
        return 1;
    }

    // The layouts are read once more for the geometry; their cache goes to a
    // scratch file of this run.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("tutorialgen-" + std::to_string(stamp) + ".dat");
    std::string error;
    const bool loaded = tutorial::load_default_geometry(get_resources_dat_path(), platform::from_path(cache), error);
    std::error_code ignored;
    std::filesystem::remove(cache, ignored);
    if (!loaded) {
        std::fprintf(stderr, "tutorialgen: %s\n", error.c_str());
        return 1;
    }

    const tutorial::result r = tutorial::record(script, 200000, [&](long frame, const game_object::game& g) {
        if (trace && frame % 250 == 0)
            std::printf("frame %ld: wave %d, %d lives, %d money, %zu towers\n", frame, g.wave_index, g.lives, g.money,
                        g.towers.towers.size());
    });
    std::printf("%ld frames, %s, wave %d, %d lives, %d money, %d hints\n", r.frames,
                !r.ended ? "not ended" : (r.won ? "won" : "lost"), r.wave_index, r.lives, r.money, r.hints);
    std::printf("longest stretch between hints: %ld frames\n", r.longest_stretch);
    bool missed = false;
    for (const auto& a : r.actions)
        if (!a.took_effect) {
            std::string line = a.verb;
            for (int v : a.args)
                line += " " + std::to_string(v);
            std::fprintf(stderr, "tutorialgen: frame %ld: %s: %s\n", a.frame, line.c_str(), a.why.c_str());
            missed = true;
        }
    if (missed) {
        std::fprintf(stderr, "tutorialgen: every scripted action must take effect when it runs\n");
        return 1;
    }
    if (!r.ended) {
        std::fprintf(stderr, "tutorialgen: the recorded game does not end\n");
        return 1;
    }
    if (check) {
        if (tools::read_input(out_path) != r.text) {
            std::fprintf(stderr, "tutorialgen: %s is not what %s records; run tutorialgen %s %s\n", out_path.c_str(),
                         script_path.c_str(), script_path.c_str(), out_path.c_str());
            return 1;
        }
        return 0;
    }
    tools::write_output(out_path, r.text);
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_tool("tutorialgen", usage, "--check --trace", argc, argv, tool_main);
}
