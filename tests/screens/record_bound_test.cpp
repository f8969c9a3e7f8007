// The fastest input a live game takes, over the longest game: its replay is a
// file the next start reads whole, and it plays back to the same end.
#include "player_data/hiscore_table.hpp"
#include "player_data/user_management.hpp"
#include "screens/game_actions.hpp"
#include "screens/game_board.hpp"
#include "tests/game_commands/replay_fixture.hpp"

using namespace replay_test;

namespace {

using record_bound = replay_fixture;

constexpr int hard = 2; // the longest wave schedule
// Enough lives to see every wave through, as a player who defends well; set
// alike in the live game and its playback.
constexpr int lives = 1'000'000;
// Far more key presses a tick than any key repeat gives.
constexpr int presses_a_tick = 40;

TEST_F(record_bound, a_game_of_the_fastest_input_writes_a_replay_that_reads_and_plays_back_whole)
{
    ASSERT_TRUE(player_data::create_default_user());
    new_game(hard);
    game().lives = lives;
    commands::begin_recorded_game(2024);
    // A tower built by Return on the board, then selected by a second Return.
    game().select_tower_type(0);
    game().cursor.show(true);
    game().cursor.set_cell({12, 4});
    ASSERT_EQ(GameForm::board_key(game(), 3), GameForm::board_key_result::clicked);
    for (int i = 0; i < 10; ++i)
        replay_tick();
    GameForm::board_key(game(), 3);
    ASSERT_TRUE(game().cursor.selected_tower());
    // The first wave called; the countdown calls every other one.
    GameForm::next_wave_now(game());

    long ticks = 0, refused = 0;
    std::size_t waves_at_bound = 0;
    for (; catcher_.posts == 0 && ticks < 200'000; ++ticks) {
        for (int i = 0; i < presses_a_tick; ++i) {
            if (!GameForm::upgrade_selected_tower(game()) && !refused++)
                waves_at_bound = static_cast<std::size_t>(game().wave_index);
        }
        replay_tick();
    }
    ASSERT_EQ(catcher_.posts, 1);
    EXPECT_GT(refused, 0) << "the record reached its bound";
    EXPECT_LT(waves_at_bound, game().current_waves->size()) << "waves were called after the bound";
    const std::uint64_t live_hash = catcher_.hash;
    const game_over_result live = *catcher_.result;

    // The replay as the game wrote it at its end.
    ASSERT_EQ(live.hiscore_row, 0);
    const std::u16string file = get_settings_folder() + replay_file_name(hard, live.file_index);
    new_game(hard);
    game().lives = lives;
    const processor::read_status read = processor::deserialize(file, board_state().margin);
    ASSERT_TRUE(read.complete) << read.error;
    EXPECT_LE(read.words_read, processor::max_command_count);

    commands::start_playback();
    game().replay_playing = true;
    game().fast_replay = true;
    for (long frame = 0; catcher_.posts == 1 && frame < 200'000; ++frame)
        replay_tick();
    ASSERT_EQ(catcher_.posts, 2);
    EXPECT_EQ(catcher_.hash, live_hash);
    EXPECT_EQ(catcher_.result->points, live.points);
    EXPECT_EQ(catcher_.result->waves_launched, live.waves_launched);
}

} // namespace
