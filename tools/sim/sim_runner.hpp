#pragma once
// Runs a game without a window: a difficulty, a seed and a list of player
// commands, for a number of ticks or to the end of the game.
#include "game/board_geometry.hpp"

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace game_object {
class game;
}

namespace sim {

// One line of a command script: "<ticks> <verb> [numbers]", carried out once
// that many game ticks have run. Verbs:
//   kind K        choose tower kind K for building and show the placement frame
//   hide          hide the placement frame
//   click R C     click board cell (R, C)
//   build R C K   build kind K with its top-left cell at (R, C)
//   upgrade R C   upgrade the tower on (R, C)
//   sell R C      sell the tower on (R, C)
//   wave          call the next wave early
//   hint F T      a tutorial hint: form F, text T (recorded, never shown)
// Blank lines and lines starting with '#' are skipped.
struct command {
    long tick = 0;
    std::string verb;
    std::vector<int> args;
};

// Throws std::invalid_argument naming the line when a line is malformed.
std::vector<command> parse_script(std::istream& in);

// "WxH" of --area into the options; false and a message when it is not two
// whole numbers or the area is larger than any window of the game.
bool parse_area(const std::string& text, struct options& o, std::string& error);

struct options {
    int difficulty = 0;
    std::uint32_t seed = 1;
    long max_ticks = -1;  // -1: until the game ends
    int area_width = 308; // board area in pixels: 22 x 26 cells of 14
    int area_height = 364;
    // Window position of the board's top-left pixel. Creatures, towers and
    // shots move in window pixels, and a double rounds differently at another
    // origin, so a game replays exactly only at the origin it was played at.
    int origin_x = 0;
    int origin_y = 0;
    // Frames of an explosion in the skin; they decide when an explosion leaves
    // the game's list. 0 keeps the headless default.
    int explosion_frames = 0;
};

// The game screen's board as start-up fixes it: the board area and origin of
// the layout in the resources folder's resources.dat for the window size of
// its screen.txt, and the explosion frames of its game_skin.xml. The item and
// text tables are left as they were. False and a message when the layout
// cannot be read.
bool use_game_layout(options& o, std::string& error);

// Sets the board geometry and sprite figures of the options for the life of
// one headless game, and puts the ones it found back afterwards.
class board_setup {
public:
    explicit board_setup(const options& o);
    ~board_setup();
    board_setup(const board_setup&) = delete;
    board_setup& operator=(const board_setup&) = delete;

private:
    board_context kept;
    int kept_explosion_frames;
};

struct result {
    long ticks = 0;
    bool ended = false;
    bool won = false;
    int lives = 0;
    int money = 0;
    int score = 0;
    int bonus = 0;
    int wave_index = 0;
    int towers = 0;
    std::uint64_t last_hash = 0;  // state after the last tick run
    std::uint64_t chain_hash = 0; // every tick's hash folded in order
};

// Carries out one script command; with `record`, it is first appended to the
// game's record list, as a player's action on the game screen is.
void apply(game_object::game& g, const command& c, bool record = false);

// The lives, money, score, bonus, wave and tower count of a game as it stands.
void fill_figures(const game_object::game& g, result& r);
// The figures of a game that has just ended, with its end and outcome.
void fill_result(const game_object::game& g, result& r);

// per_tick (optional) sees each tick's number (from 1) and state hash.
result run(const options& o, const std::vector<command>& script,
           const std::function<void(long, std::uint64_t)>& per_tick = {});

} // namespace sim
