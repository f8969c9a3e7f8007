#pragma once
// Recording and playback. A live game appends every action to the record list
// as it happens and counts its ticks into a trailing wait; a replay takes its
// entries from the front of the playback list, records each again exactly as
// it would have been recorded live, and carries it out. The per-frame driver
// `replay_tick` is the only way the game advances.
#include "game/commands.hpp"
#include "game/game_hooks.hpp"

#include <cstdint>

namespace game_object {
class game;
}

// Recording: each appends one command at the back of the record list.
void record_wait();
void record_next_wave();
void record_build_tower(std::int32_t row, std::int32_t col, std::int32_t type);
void record_sell_tower(std::int32_t row, std::int32_t col);
void record_upgrade_tower(std::int32_t row, std::int32_t col);
void record_board_click(std::int32_t row, std::int32_t col);
void record_random_seed(std::int32_t seed);
void record_show_hint(std::int32_t form_id, std::int32_t text_id);

// Whether a live game may take one more of the player's actions (a build,
// sale, upgrade, next wave or board click). Keys repeat faster than the game
// ticks and a game may last as long as the player waits, so nothing else
// bounds a record: once it comes within record_reserved_commands of
// processor::max_command_count entries, the game takes
// no more of the player's actions, neither carrying them out nor recording
// them, and its replay file still reads and plays whole. The reserve holds
// what the game records by itself after that: the waves its countdown calls,
// each with a wait behind it, and a wait per processor::max_wait_count ticks.
constexpr std::size_t record_reserved_commands = 1024;
bool record_has_room();

// One recorded game step: counts the tick into the trailing wait, then ticks
// the game. Returns true.
bool record_tick();
// The per-frame driver: records and ticks a live game, or runs one playback
// pass (six in fast mode), at most max_replay_commands_per_frame commands in
// all; a pass that did not reach its wait goes on at the next call. When the
// playback list runs out the game goes on live. Returns true.
constexpr int max_replay_commands_per_frame = 2000;
bool replay_tick();
// Runs the front entry of the playback list by its kind.
void replay_playback_dispatch(commands::game_command& entry);

namespace commands {

// Sets the game-started flag and moves the record list into the playback list.
void start_playback();

// Starts a recorded live game: empties the record list, records the seed and
// seeds the game's random generator with it (the new-game screen's order).
void begin_recorded_game(std::int32_t seed);

// The in-game hint dialog, shown modally by the playback of a show-hint
// command; the screens install theirs. Without one a hint is only recorded.
class hint_dialog {
public:
    virtual ~hint_dialog() = default;
    // Returns when the player closed the dialog. A dialog that throws
    // std::invalid_argument (a hint naming no item of the resources) ends the
    // playback there.
    virtual void run_game_dialog(std::int32_t form_id, std::int32_t text_id) = 0;
};
void set_hint_dialog(hint_dialog* dialog);

} // namespace commands

// Game hooks that record the game's own actions (a wave called by the
// countdown, a build made by a board click) and settle the end of a game. The
// program derives its hooks from these.
class game_over_poster;
class recording_hooks : public game_object::game_hooks {
public:
    explicit recording_hooks(game_over_poster* poster = nullptr) : poster_(poster) {}
    void record_next_wave() override;
    void record_build(int row, int column, int kind) override;
    void game_over(game_object::game& g) override;

    void set_game_over_poster(game_over_poster* poster) { poster_ = poster; }

private:
    game_over_poster* poster_;
};
