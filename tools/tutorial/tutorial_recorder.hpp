#pragma once
// The tutorial is a game recorded with this build: a script of player actions
// and hints, played headless at the game's default geometry and written in
// the command text format. Playing the file back repeats the game exactly,
// because the board, the waves and the seed are the ones the game screen
// has when the new game screen starts the tutorial.
#include "tools/sim/sim_runner.hpp"

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace game_object {
class tower_base;
}

namespace tutorial {

// Loads the English texts and layouts of resources.dat for the window size of
// screen.txt and fixes the board geometry from them, as start-up does. False
// and a message when the document cannot be read.
bool load_default_geometry(const std::u16string& resources_dat, const std::u16string& cache_path, std::string& error);

struct script {
    std::uint32_t seed = 1;
    std::vector<sim::command> commands;
};

// A "seed S" line, then the simulation's script lines (with "hint F T").
// "click R C" selects the tower on that cell, as a player's click does, so
// its panel and its upgrade and sell buttons show.
// Throws std::invalid_argument naming the line when a line is malformed or
// the seed is missing.
script parse(std::istream& in);

// What one scripted build, upgrade, sell or click did to the board. A
// tutorial shows every one of them, so each must take effect when it runs.
struct action_effect {
    long frame = 0;
    std::string verb;
    std::vector<int> args;
    bool took_effect = false;
    std::string why; // why not, when it did not
};

// The tower whose block holds the cell, or null.
const game_object::tower_base* tower_on(const game_object::game& g, int row, int column);

// Carries out one action as `sim::apply` with recording does, and says
// whether the board changed as the action means: a tower of that kind on a
// free block, a level more, a tower put up for sale, a tower selected.
action_effect apply_and_check(game_object::game& g, const sim::command& c, long frame);

struct result {
    std::string text; // the command file, board clicks included
    long frames = 0;
    bool ended = false;
    bool won = false;
    int lives = 0;
    int money = 0;
    int wave_index = 0;
    int hints = 0;
    std::vector<action_effect> actions;
    // The most frames played from one hint to the next or to the end.
    long longest_stretch = 0;
};

// Plays the script from a fresh tutorial game (its waves, one entrance) until
// the game ends or `max_frames` have run, and returns the recording. Needs
// the board geometry fixed first. `per_frame` (optional) sees the game after
// each frame.
result record(const script& s, long max_frames = 200000,
              const std::function<void(long, const game_object::game&)>& per_frame = {});

} // namespace tutorial
