#pragma once
// The end of a game: its result, its entry into the hiscore table of its
// difficulty with the final towers, and its replay file.
#include "player_data/hiscore_table.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace game_object {
class game;
}

struct game_over_result {
    int hiscore_row = -1; // place in the table, 0 for the top; -1 outside the first ten or not entered
    bool won = false;
    int points = 0; // score minus the early-wave bonus
    int waves_launched = 0;
    int bonus = 0;
    int life_bonus = 0;              // 10 per life left, never below 0
    std::vector<tower_entry> towers; // filled only when the game entered the first ten
    int difficulty = 0;
    int file_index = -1; // the replay number given; -1 when the game was not entered at all
    // The game reached the first ten, but its replay or the table could not be
    // written: it is in no table (hiscore_row -1) and has no replay to publish.
    bool not_saved = false;
    // The name the game was entered under; empty when it was not entered.
    std::u16string player_name;
};

// The game-over screen, shown after the current tick; the screens install
// theirs (it carries its own copy of the result).
class game_over_poster {
public:
    virtual ~game_over_poster() = default;
    virtual void post(const game_over_result& result) = 0;
    // The player whose game it is, whose name the row carries: the user whose
    // settings the run holds, whatever the users list on disk names active by
    // then. Empty for the list's active user.
    virtual std::u16string player_name() const { return {}; }
};

// Settles a finished game (the game tick calls it through the game hooks just
// before it resets the game): enters a game with points, played live from its
// start (never one begun as a replay or the tutorial), into
// the hiscore table and, when it reached the first ten, writes the game's
// replay and then the table, so that no row ever names a replay that is not
// there; the replays of records that drop out of the ten go. A save that
// fails leaves the table as it was and sets `not_saved`. Posts the game-over
// screen and plays the win or loss sound. The row carries the poster's
// player_name; without one, the list's active user's, and then throws "There is
// no active user!" when the users list has none.
game_over_result finish_game(game_object::game& g, game_over_poster* poster);

// The smallest replay number no record of the table uses whose replay file
// is not there (see allocate_file_index).
std::int32_t hiscore_free_file_index(const hiscore_table& table);
// Inserts the entry and returns its place when that is below ten, else -1.
int hiscore_insert_position(hiscore_table& table, std::int32_t score, const hiscore_entry& entry);
