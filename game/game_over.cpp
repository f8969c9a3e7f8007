/*
 * Settles a finished game in stages that build on each other: the result takes its figures from
 * the game, the hiscore table is loaded, a replay number is chosen against it and the entry is
 * ranked. Files are written just for an entry that got a row. The poster gets the result after all
 * disk work is done.
 */
#include "game/game_over.hpp"

#include "game/board_geometry.hpp"
#include "game/commands.hpp"
#include "game/game.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "player_data/users.hpp"

#include <algorithm>
#include <filesystem>

std::int32_t hiscore_free_file_index(const hiscore_table& table)
{
    return allocate_file_index(table);
}

int hiscore_insert_position(hiscore_table& table, std::int32_t score, const hiscore_entry& entry)
{
    return insert_ranked(table, score, entry);
}

game_over_result finish_game(game_object::game& g, game_over_poster* poster)
{
    game_over_result result;
    result.points = g.points.total - g.bonus;
    result.waves_launched = g.waves_launched();
    result.bonus = g.bonus;
    result.life_bonus = std::max(0, 10 * g.lives);

    // A game whose whole total is early-wave bonus has 0 points here and is not entered;
    // file_index and hiscore_row then stay -1.
    if (result.points > 0 && !g.replay_playing && !g.started_as_playback) {
        hiscore_table table(g.difficulty);
        // A damaged table keeps its readable records; the new one joins them.
        table.load(board_state().margin);
        hiscore_entry entry;
        entry.name = poster ? poster->player_name() : std::u16string();
        if (entry.name.empty())
            entry.name = data_objects::user_names().active_user_name();
        result.player_name = entry.name;
        std::vector<game_object::tower_record> towers;
        g.towers.collect_entries(towers);
        for (const auto& t : towers)
            entry.towers.push_back({t.row, t.col, t.type, t.upgrade});
        // Chosen before the insert, because the entry carries the number into the table.
        entry.file_index = hiscore_free_file_index(table);
        result.file_index = entry.file_index;
        // The bonus taken out of points comes back here: a total of 500 with a bonus of 40 and 3
        // lives gives 460 + 40 + 30 = 530.
        const std::int32_t score = result.points + result.bonus + result.life_bonus;
        result.hiscore_row = hiscore_insert_position(table, score, entry);
        if (result.hiscore_row >= 0) {
            const std::u16string folder = get_settings_folder();
            const std::u16string replay = folder + replay_file_name(g.difficulty, entry.file_index);
            if (!processor::serialize(replay, board_state().margin)) {
                result.not_saved = true;
            } else if (!table.save(board_state().margin)) {
                // No row names it.
                platform::remove_file(platform::to_path(replay));
                result.not_saved = true;
            } else {
                // Old replays go last, after the table is saved, so a failed save leaves them in
                // place.
                for (const std::int32_t dropped : dropped_file_indexes(table))
                    platform::remove_file(platform::to_path(folder + replay_file_name(g.difficulty, dropped)));
            }
            if (result.not_saved)
                result.hiscore_row = -1;
            else
                result.towers = entry.towers;
        }
    }

    result.won = g.lives > 0;
    result.difficulty = g.difficulty;
    if (poster)
        poster->post(result);
    g.hooks().play_effect(g.lives > 0 ? game_object::sound::congratulation : game_object::sound::gameover);
    return result;
}
