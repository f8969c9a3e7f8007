/*
 * Prepares the shared game object for play and leaves showing the screen to the caller. New games
 * and the menu's Play both end in begin_recording, which draws a seed and records it. The tutorial
 * instead fills the record list from a command file and sets the playback flags.
 */
#include "screens/game_start.hpp"

#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"
#include "game/commands.hpp"
#include "game/game.hpp"
#include "game/replay.hpp"
#include "player_data/user_settings.hpp"

namespace {

constexpr int tutorial_difficulty = 5;

void begin_recording()
{
    commands::start_playback();
    apply_random_seed(game_random::rand());
}

} // namespace

bool apply_random_seed(std::int32_t seed)
{
    record_random_seed(seed);
    game_random::srand(static_cast<std::uint32_t>(seed));
    return true;
}

namespace NewGameForm {

void start_game(game_object::game& g, int difficulty, user_options& options)
{
    if (g.game_started)
        g.reset();
    g.difficulty = difficulty;
    g.select_wave_block(difficulty);
    options.quick_game_type = difficulty;
    g.replay_playing = false;
    g.started_as_playback = false;
    begin_recording();
}

tutorial_start start_tutorial(game_object::game& g, user_options& options, const std::u16string& path)
{
    // Read into the record list, but keep what it held: when the file gives
    // nothing, the game in progress keeps its own recording.
    commands::command_list kept = processor::state().record_list;
    // Kept and put back together with the list, so a failed read cannot leave one recording's
    // header beside another's commands.
    const std::int32_t kept_header = processor::state().file_header;
    processor::deserialize(path, board_state().margin);
    if (processor::state().record_list.empty()) {
        processor::state().record_list = std::move(kept);
        processor::state().file_header = kept_header;
        return tutorial_start::unreadable;
    }
    // Held aside across the reset, so nothing reset() does to the shared record list can lose the
    // commands just read.
    commands::command_list tutorial = std::move(processor::state().record_list);
    if (g.game_started)
        g.reset();
    processor::state().record_list = std::move(tutorial);
    g.difficulty = tutorial_difficulty;
    g.select_wave_block(tutorial_difficulty);
    // The tutorial's difficulty 5 is not kept: a later Play with these options starts at 0.
    options.quick_game_type = 0;
    commands::start_playback();
    g.replay_playing = true;
    g.started_as_playback = true;
    g.fast_replay = false;
    return tutorial_start::started;
}

} // namespace NewGameForm

namespace menuform {

bool game_in_progress(const game_object::game& g)
{
    return g.game_started;
}

void play(game_object::game& g, const user_options& options)
{
    if (game_in_progress(g))
        return;
    g.difficulty = options.quick_game_type;
    // A type of 7, say, is still stored as the difficulty and the game is still recorded; only the
    // wave block stays as it was.
    if (g.difficulty >= 0 && g.difficulty <= tutorial_difficulty)
        g.select_wave_block(g.difficulty);
    g.started_as_playback = false;
    begin_recording();
}

} // namespace menuform
