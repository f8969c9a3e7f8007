#include "game/replay.hpp"

#include "foundation/game_random.hpp"
#include "game/game.hpp"
#include "game/game_over.hpp"

#include <stdexcept>
#include <type_traits>

namespace {
commands::hint_dialog* installed_hint_dialog = nullptr;

// Ends the playback as a list that ran out does; the game goes on live.
void end_playback(game_object::game& g)
{
    processor::state().playback_list.clear();
    g.replay_playing = false;
}
} // namespace

void record_wait()
{
    processor::state().record_list.emplace_back(commands::wait_command{0});
}
void record_next_wave()
{
    processor::state().record_list.emplace_back(commands::next_wave_command{});
}
void record_build_tower(std::int32_t row, std::int32_t col, std::int32_t type)
{
    processor::state().record_list.emplace_back(commands::build_command{row, col, type});
}
void record_sell_tower(std::int32_t row, std::int32_t col)
{
    processor::state().record_list.emplace_back(commands::sell_command{row, col});
}
void record_upgrade_tower(std::int32_t row, std::int32_t col)
{
    processor::state().record_list.emplace_back(commands::upgrade_command{row, col});
}
void record_board_click(std::int32_t row, std::int32_t col)
{
    processor::state().record_list.emplace_back(commands::board_click_command{row, col});
}
void record_random_seed(std::int32_t seed)
{
    processor::state().record_list.emplace_back(commands::random_seed_command{seed});
}
void record_show_hint(std::int32_t form_id, std::int32_t text_id)
{
    processor::state().record_list.emplace_back(commands::show_hint_command{form_id, text_id});
}

bool record_has_room()
{
    // An action adds one entry (a board click that builds adds two, one of
    // them the click, which is never stored) and splits the trailing wait,
    // which adds one more at the next tick. Every entry is counted, stored or
    // not, so the record held for the game is bound as well as its file.
    constexpr std::size_t action = 3;
    return processor::state().record_list.size() + action + record_reserved_commands <= processor::max_command_count;
}

bool record_tick()
{
    auto& list = processor::state().record_list;
    if (!list.empty() && !list.back().empty()) {
        bool counted = false;
        if (list.back().which() == commands::wait_kind) {
            list.back().visit([&](auto& c) {
                if constexpr (std::is_same_v<std::decay_t<decltype(c)>, commands::wait_command>) {
                    // A wait never grows beyond what a command file may hold.
                    if (c.count < processor::max_wait_count) {
                        ++c.count;
                        counted = true;
                    }
                }
            });
        }
        if (!counted)
            record_wait();
    }
    game_object::game::current().tick();
    return true;
}

void replay_playback_dispatch(commands::game_command& entry)
{
    using namespace commands;
    game_object::game& g = game_object::game::current();
    auto& playback = processor::state().playback_list;
    bool remove = true;
    entry.visit([&](auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, wait_command>) {
            record_tick();
            --c.count;
            remove = c.count < 0;
        } else if constexpr (std::is_same_v<T, next_wave_command>) {
            record_next_wave();
            g.start_next_wave();
        } else if constexpr (std::is_same_v<T, build_command>) {
            record_build_tower(c.row, c.col, c.type);
            g.build_tower(c.row, c.col, c.type);
        } else if constexpr (std::is_same_v<T, sell_command>) {
            record_sell_tower(c.row, c.col);
            g.start_sell_tower({c.row, c.col});
        } else if constexpr (std::is_same_v<T, upgrade_command>) {
            record_upgrade_tower(c.row, c.col);
            g.upgrade_tower({c.row, c.col});
        } else if constexpr (std::is_same_v<T, board_click_command>) {
            record_board_click(c.row, c.col);
            g.board_click({c.row, c.col});
        } else if constexpr (std::is_same_v<T, random_seed_command>) {
            record_random_seed(c.seed);
            game_random::srand(static_cast<std::uint32_t>(c.seed));
        } else {
            record_show_hint(c.form_id, c.text_id);
            if (installed_hint_dialog)
                installed_hint_dialog->run_game_dialog(c.form_id, c.text_id);
        }
    });
    if (remove && !playback.empty() && &playback.front() == &entry)
        playback.pop_front();
}

bool replay_tick()
{
    game_object::game& g = game_object::game::current();
    if (!g.replay_playing)
        return record_tick();
    if (g.paused)
        return true;
    auto& playback = processor::state().playback_list;
    const int passes = g.fast_replay ? 6 : 1;
    // A hostile file may put millions of commands before its first wait; a
    // frame carries out a bounded number of them and the next frame goes on
    // where it stopped. The game only advances at a wait, so the game plays
    // the same, just over more frames: the window never freezes.
    int commands_left = max_replay_commands_per_frame;
    for (int pass = 0; pass < passes; ++pass) {
        if (playback.empty()) {
            g.replay_playing = false;
            return true;
        }
        // Any number of commands, ending with exactly one wait tick.
        while (!playback.empty()) {
            if (commands_left-- <= 0)
                return true;
            commands::game_command& front = playback.front();
            if (front.empty()) {
                playback.pop_front();
                continue;
            }
            const bool is_wait = front.which() == commands::wait_kind;
            try {
                replay_playback_dispatch(front);
            } catch (const std::invalid_argument&) {
                // A hint that names nothing in the resources: the file is
                // damaged there, so the game goes on live from this point.
                end_playback(g);
                return true;
            }
            if (is_wait || !g.replay_playing)
                break;
        }
        if (!g.replay_playing)
            return true;
    }
    return true;
}

namespace commands {

void start_playback()
{
    if (game_object::game* g = game_object::game::registered())
        g->game_started = true;
    // Moved, not copied: a long replay's list is long.
    processor::state().playback_list = std::move(processor::state().record_list);
    processor::state().record_list.clear();
}

void begin_recorded_game(std::int32_t seed)
{
    start_playback();
    record_random_seed(seed);
    game_random::srand(static_cast<std::uint32_t>(seed));
}

void set_hint_dialog(hint_dialog* dialog)
{
    installed_hint_dialog = dialog;
}

} // namespace commands

void recording_hooks::record_next_wave()
{
    ::record_next_wave();
}

void recording_hooks::record_build(int row, int column, int kind)
{
    record_build_tower(row, column, kind);
}

void recording_hooks::game_over(game_object::game& g)
{
    finish_game(g, poster_);
}
