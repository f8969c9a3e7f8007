// Starting, continuing and ending games as the menu, the new game screen and
// the game over screen do it, on a headless game.
#include <gtest/gtest.h>

#include "resource_manager/resource_manager.hpp"
#include "foundation/game_random.hpp"
#include "game/commands.hpp"
#include "game/game_over.hpp"
#include "game/replay.hpp"
#include "platform/folders.hpp"
#include "player_data/user_settings.hpp"
#include "screens/game_over_texts.hpp"
#include "screens/game_start.hpp"
#include "tests/game/game_fixture.hpp"
#include "tests/support/test_support.hpp"

namespace {

// Starts games the way the menu and the new game screen do, then reads the result back from three
// places: the game object, the options and the processor's lists of recorded and played-back
// commands. The processor's state is reached through free functions and outlives a test, so it is
// reset before each one. A started game records its seed, a tutorial fills the playback list
// instead, and a refused tutorial must leave all three places as they were. A second, smaller
// fixture loads a few strings and checks how a game's result is turned into the texts of the game
// over screen.
class game_start : public game_test::game_fixture {
protected:
    void SetUp() override
    {
        game_fixture::SetUp();
        // Tests here count records exactly, so commands left by an earlier test would break them.
        processor::reset();
    }

    std::u16string file(const std::string& name, const std::string& bytes)
    {
        test_support::write_file(dir.path() / name, bytes);
        return platform::from_path(dir.path() / name);
    }

    test_support::temp_dir dir;
    user_options options;
};

TEST_F(game_start, a_new_game_records_its_seed_first_and_keeps_the_difficulty)
{
    // From srand(1) the game draws 41 as its seed; the classic generator
    // seeded with 41 then gives 172, 22420 and 5 (worked out by hand from
    // state * 214013 + 2531011, bits 16 to 30).
    game_random::srand(1);
    NewGameForm::start_game(game(), 3, options);
    EXPECT_TRUE(game().game_started);
    EXPECT_FALSE(game().replay_playing);
    EXPECT_EQ(game().difficulty, 3);
    // Compared by address: the game points at its own table and holds no copy.
    EXPECT_EQ(game().current_waves, &game().hard_waves);
    EXPECT_EQ(options.quick_game_type, 3);
    ASSERT_EQ(processor::state().record_list.size(), 1u);
    // The word is the command's kind and its value. 41 comes from 1 * 214013 + 2531011 = 2745024,
    // shifted right by 16 bits.
    EXPECT_EQ(commands::command_word(processor::state().record_list.front(), 0), "7,41");
    // The generator was seeded with it.
    EXPECT_EQ(game_random::rand(), 172);
    // Each call advances the generator, so the order counts; one extra draw after the seeding
    // would shift all three values.
    EXPECT_EQ(game_random::rand(), 22420);
    EXPECT_EQ(game_random::rand(), 5);
}

TEST_F(game_start, a_new_game_on_top_of_one_in_progress_resets_it)
{
    NewGameForm::start_game(game(), 0, options);
    game().money = 7;
    game().wave_index = 4;
    NewGameForm::start_game(game(), 1, options);
    EXPECT_EQ(game().money, 100);
    EXPECT_EQ(game().wave_index, 0);
    EXPECT_EQ(game().difficulty, 1);
    // A second start that kept the old list would leave two seeds here.
    EXPECT_EQ(processor::state().record_list.size(), 1u);
}

TEST_F(game_start, the_tutorial_plays_back_at_normal_speed)
{
    // Both values are set to what the tutorial must change, so the checks below cannot pass by
    // default.
    game().fast_replay = true;
    options.quick_game_type = 2;
    // After the leading 0 come four commands: "7,5", "1,40", "2" and "1,60".
    const auto path = file("tutorial.txt", "0 7,5 1,40 2 1,60");
    ASSERT_EQ(NewGameForm::start_tutorial(game(), options, path), NewGameForm::tutorial_start::started);
    EXPECT_TRUE(game().replay_playing);
    EXPECT_FALSE(game().fast_replay);
    EXPECT_TRUE(game().game_started);
    // The tutorial's wave block counts as the easy table for the hiscores.
    EXPECT_EQ(game().difficulty, 0);
    EXPECT_EQ(game().current_waves, &game().tutorial_waves);
    EXPECT_EQ(options.quick_game_type, 0);
    EXPECT_EQ(processor::state().playback_list.size(), 4u);
    EXPECT_TRUE(processor::state().record_list.empty());
    // It never scores, even once its playback has run out and it goes on live.
    EXPECT_TRUE(game().started_as_playback);
    game().paused = false;
    // The bound keeps a playback that does not end from hanging the test; the check after the loop
    // reports it.
    for (int i = 0; i < 200 && game().replay_playing; ++i)
        replay_tick();
    EXPECT_FALSE(game().replay_playing);
    EXPECT_TRUE(game().started_as_playback);
    // A new game over it is the player's own again.
    NewGameForm::start_game(game(), 0, options);
    EXPECT_FALSE(game().started_as_playback);
}

TEST_F(game_start, a_tutorial_file_without_commands_leaves_the_game_in_progress_alone)
{
    NewGameForm::start_game(game(), 2, options);
    game().money = 321;
    const auto recorded = processor::state().record_list.size();
    // Name and content. "0" is a header with nothing after it, "0 9,9" a header followed by an
    // entry that is not accepted.
    const std::pair<std::string, std::string> files[] = {{"missing.txt", ""},
                                                         {"empty.txt", ""},
                                                         {"words.txt", "not a command file"},
                                                         {"header.txt", "0"},
                                                         {"damaged.txt", "0 9,9"}};
    for (const auto& [name, bytes] : files) {
        // file() would create the file, so the missing one gets just its path.
        const auto path = name == "missing.txt" ? platform::from_path(dir.path() / name) : file(name, bytes);
        EXPECT_EQ(NewGameForm::start_tutorial(game(), options, path), NewGameForm::tutorial_start::unreadable) << name;
        EXPECT_TRUE(game().game_started);
        EXPECT_FALSE(game().replay_playing);
        EXPECT_EQ(game().money, 321);
        EXPECT_EQ(game().difficulty, 2);
        EXPECT_EQ(options.quick_game_type, 2);
        EXPECT_EQ(processor::state().record_list.size(), recorded) << name;
    }
}

TEST_F(game_start, play_starts_at_the_quick_game_type_or_goes_on_with_the_game)
{
    options.quick_game_type = 1;
    EXPECT_FALSE(menuform::game_in_progress(game()));
    menuform::play(game(), options);
    EXPECT_TRUE(menuform::game_in_progress(game()));
    EXPECT_EQ(game().difficulty, 1);
    EXPECT_EQ(game().current_waves, &game().normal_waves);
    EXPECT_EQ(processor::state().record_list.size(), 1u);
    EXPECT_EQ(processor::state().record_list.front().which(), commands::random_seed_kind);

    // Play again: the same game, untouched.
    game().money = 55;
    record_next_wave();
    // A restart would show as difficulty 3, money 100 and a single record; going on keeps 1, 55
    // and the seed plus the next wave.
    options.quick_game_type = 3;
    menuform::play(game(), options);
    EXPECT_EQ(game().money, 55);
    EXPECT_EQ(game().difficulty, 1);
    EXPECT_EQ(processor::state().record_list.size(), 2u);
}

class game_over_texts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourceManager::SetStrings({{202, u"Game over"}, {203, u"You won"}, {204, u"Easy"}, {207, u"Expert"}});
    }
    void TearDown() override { ResourceManager::Unload(); }
};

TEST_F(game_over_texts, values_title_and_publishing)
{
    game_over_result lost;
    // Row -1 stands for no place in the table, while row 0 below is the first place and can be
    // published.
    lost.hiscore_row = -1;
    lost.won = false;
    lost.points = 1250;
    lost.waves_launched = 17;
    lost.bonus = 40;
    lost.life_bonus = 0;
    lost.difficulty = 0;
    auto t = gameOverForm::texts_for(lost);
    EXPECT_EQ(t.title, u"Game over");
    EXPECT_EQ(t.difficulty, u"Easy");
    EXPECT_EQ(t.waves, u"17");
    EXPECT_EQ(t.points, u"1250");
    EXPECT_EQ(t.bonus, u"40");
    EXPECT_EQ(t.life_bonus, u"0");
    EXPECT_EQ(t.total, u"1290");
    EXPECT_FALSE(t.can_publish);

    game_over_result won;
    won.hiscore_row = 0;
    won.won = true;
    // Negative parts are summed with their sign: -30 - 5 + 200 = 165.
    won.points = -30;
    won.bonus = -5;
    won.life_bonus = 200;
    won.difficulty = 3;
    t = gameOverForm::texts_for(won);
    EXPECT_EQ(t.title, u"You won");
    EXPECT_EQ(t.difficulty, u"Expert");
    EXPECT_EQ(t.points, u"-30");
    EXPECT_EQ(t.bonus, u"-5");
    EXPECT_EQ(t.total, u"165");
    EXPECT_TRUE(t.can_publish);
}

} // namespace
