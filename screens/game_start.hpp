#pragma once
// Starting and continuing games: the new game screen's four difficulties and
// its tutorial, and the menu's Play. They prepare the game singleton; the
// caller then shows the game screen.
#include <cstdint>
#include <string>

struct user_options;
namespace game_object {
class game;
}

// Opens a new recorded game with the seed: the seed becomes the first entry
// of the record list, then seeds the game's generator.
bool apply_random_seed(std::int32_t seed);

namespace NewGameForm {

// A new game at difficulty 0 to 3: a game in progress is reset first, the
// difficulty is kept as the user's quick game type, and the game is recorded
// from a fresh seed drawn from the game's generator.
void start_game(game_object::game& g, int difficulty, user_options& options);

enum class tutorial_start {
    started,
    unreadable, // missing, unreadable or without a single command
};

// Starts the tutorial from the command file at `path`: the game plays it back
// at normal speed. A file that gives no command changes nothing (the game in
// progress and its recording stay as they were).
tutorial_start start_tutorial(game_object::game& g, user_options& options, const std::u16string& path);

} // namespace NewGameForm

namespace menuform {

// A game is in progress from its start until it is reset.
bool game_in_progress(const game_object::game& g);

// Play: a game in progress goes on untouched; otherwise a game starts at the
// user's quick game type (a type outside the known ones skips the board
// set-up, as the settings reader already refuses such values).
void play(game_object::game& g, const user_options& options);

} // namespace menuform
