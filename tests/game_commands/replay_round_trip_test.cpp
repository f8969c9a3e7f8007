// A scripted game played headless to its end writes its hiscore and replay;
// playing the replay back reaches the same end, and recording the played-back
// game again gives the same file.
#include "player_data/hiscore_table.hpp"
#include "player_data/user_management.hpp"
#include "tests/game_commands/replay_fixture.hpp"

using namespace replay_test;

namespace {

struct action {
    int frame;
    enum { build, upgrade, sell, wave } what;
    int row, col, kind;
};

// A few sniper towers along the way in, one upgraded, one sold, and an early wave.
// clang-format off
const action script[] = {
    {0, action::build, 12, 4, 0},  {0, action::build, 15, 4, 0},  {60, action::build, 9, 6, 0},
    {300, action::upgrade, 12, 4, 0}, {420, action::wave, 0, 0, 0}, {900, action::sell, 15, 4, 0},
    {950, action::build, 18, 6, 1},
};
// clang-format on

} // namespace

using replay_round_trip = replay_fixture;

TEST_F(replay_round_trip, a_recorded_game_replays_to_the_same_end)
{
    ASSERT_TRUE(player_data::create_default_user());
    const std::u16string replay_path = get_settings_folder() + replay_file_name(0, 0);

    // The live game, driven as the game screen drives it.
    new_game();
    commands::begin_recorded_game(411);
    std::size_t next = 0;
    for (int frame = 0; catcher_.posts == 0 && frame < 100000; ++frame) {
        for (; next < std::size(script) && script[next].frame == frame; ++next) {
            const action& a = script[next];
            switch (a.what) {
            case action::build:
                game().select_tower_type(a.kind);
                game().cursor.show(true);
                record_board_click(a.row, a.col);
                game().board_click({a.row, a.col});
                game().cursor.show(false);
                break;
            case action::upgrade:
                record_upgrade_tower(a.row, a.col);
                game().upgrade_tower({a.row, a.col});
                break;
            case action::sell:
                record_sell_tower(a.row, a.col);
                game().start_sell_tower({a.row, a.col});
                break;
            case action::wave:
                record_next_wave();
                game().start_next_wave();
                break;
            }
        }
        replay_tick();
    }
    ASSERT_EQ(catcher_.posts, 1);
    const game_over_result live = *catcher_.result;
    const std::uint64_t live_hash = catcher_.hash;
    ASSERT_GT(live.points, 0);
    EXPECT_EQ(live.hiscore_row, 0);
    EXPECT_EQ(live.file_index, 0);
    EXPECT_FALSE(live.towers.empty());
    const std::string hiscore = test_support::read_file(platform::to_path(hiscore_file_path(0)));
    const std::string replay = test_support::read_file(platform::to_path(replay_path));
    EXPECT_EQ(replay.rfind("0\n7,411\n", 0), 0u);
    EXPECT_EQ(replay.find("\n6,"), std::string::npos) << "board clicks are not stored";

    // The replay, in fast mode.
    new_game();
    ASSERT_TRUE(processor::deserialize(replay_path, board_state().margin).complete);
    commands::start_playback();
    game().replay_playing = true;
    game().fast_replay = true;
    for (int frame = 0; catcher_.posts == 1 && frame < 100000; ++frame)
        replay_tick();
    ASSERT_EQ(catcher_.posts, 2);
    const game_over_result played = *catcher_.result;
    EXPECT_EQ(catcher_.hash, live_hash);
    EXPECT_EQ(played.points, live.points);
    EXPECT_EQ(played.waves_launched, live.waves_launched);
    EXPECT_EQ(played.bonus, live.bonus);
    EXPECT_EQ(played.life_bonus, live.life_bonus);
    EXPECT_EQ(played.won, live.won);
    EXPECT_EQ(played.hiscore_row, -1) << "a replay is never entered";
    EXPECT_EQ(test_support::read_file(platform::to_path(hiscore_file_path(0))), hiscore);

    // The played-back game, written again.
    const std::u16string again = get_settings_folder() + u"again.txt";
    ASSERT_TRUE(processor::serialize(again, board_state().margin));
    EXPECT_EQ(test_support::read_file(platform::to_path(again)), replay);
}
