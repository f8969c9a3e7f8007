/*
 * Drives the recorder, the playback loop and the end-of-game bookkeeping of a headless game, and
 * checks them through the record and playback lists, the wave countdown and the files left in the
 * settings folder. The recording tests fill processor::state() by hand or through the record
 * calls, then call replay_tick once per frame. The game_over tests put a table, replays or a users
 * list on disk, set the score and lives, and call finish_game directly without playing. Both
 * suites use replay_fixture, so the game, the lists and the folder are fresh for each test but
 * shared by the rounds of a loop inside one, which is why several loops clean up first.
 */
#include "platform/disk_seam.hpp"
#include "player_data/hiscore_table.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "tests/game_commands/command_words.hpp"
#include "tests/game_commands/replay_fixture.hpp"
#include "tests/support/users_on_disk.hpp"

#include <filesystem>
#include <optional>
#include <vector>

using namespace replay_test;
using namespace commands;

namespace {

// Ticks run so far, read off the wave countdown, which falls by one per tick
// until the first wave starts.
class tick_counter {
public:
    // Make this after new_game and before the first replay_tick: the countdown at this moment is
    // the zero that ticks() measures from. A countdown that began at 500 and now reads 494 means
    // six ticks.
    explicit tick_counter(game_object::game& g) : g_(g), start_(g.wave_countdown) {}
    int ticks() const { return start_ - g_.wave_countdown; }

private:
    game_object::game& g_;
    int start_;
};

class scripted_hints : public hint_dialog {
public:
    void run_game_dialog(std::int32_t form_id, std::int32_t text_id) override
    {
        // The request is noted before the throw, so a hint that fails still appears in the list.
        shown.push_back({form_id, text_id});
        if (form_id == 999)
            throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( 999,1)");
    }
    std::vector<std::pair<int, int>> shown;
};

} // namespace

using recording = replay_fixture;

TEST_F(recording, ticks_are_counted_into_a_trailing_wait)
{
    new_game();
    replay_tick();
    EXPECT_TRUE(processor::state().record_list.empty()) << "nothing is appended to an empty record list";

    record_random_seed(7);
    // A wait of n stands for n + 1 ticks: the first tick after another command appends wait 0 and
    // each further tick adds one. Five ticks here make 1,4, the single tick after the click makes
    // 1,0 and the last two make 1,1.
    for (int i = 0; i < 5; ++i)
        replay_tick();
    record_board_click(3, 4);
    replay_tick();
    // Two commands with no tick between them stand side by side in the list, with no wait
    // separating them.
    record_sell_tower(1, 1);
    record_upgrade_tower(2, 2);
    replay_tick();
    replay_tick();
    EXPECT_EQ(words(processor::state().record_list),
              (std::vector<std::string>{"7,7", "1,4", "6,3,4", "1,0", "4,1,1", "5,2,2", "1,1"}));
}

TEST_F(recording, a_wait_plays_one_tick_per_pass)
{
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        new_game();
        // Wait 5 is six ticks. At normal speed a frame makes one pass, so the first replay_tick
        // gives one tick and the loop below gives five more. In fast mode the one frame makes all
        // six passes and the loop body does not run.
        processor::state().playback_list = {wait_command{5}};
        game().replay_playing = true;
        game().fast_replay = fast;
        tick_counter t(game());
        replay_tick();
        EXPECT_EQ(t.ticks(), fast ? 6 : 1);
        for (int frame = 1; frame < (fast ? 1 : 6); ++frame)
            replay_tick();
        EXPECT_EQ(t.ticks(), 6);
        EXPECT_TRUE(processor::state().playback_list.empty());
        EXPECT_TRUE(game().replay_playing);
        // Using up the last wait and ending the replay are separate passes, and the ending pass
        // makes no tick, so the count stays at 6.
        replay_tick();
        EXPECT_FALSE(game().replay_playing) << "the next pass finds the list empty";
        EXPECT_EQ(t.ticks(), 6);
        processor::clear();
    }

    // Fast mode: a list that runs out after the third pass ends in that frame.
    new_game();
    // Wait 2 is three ticks, fewer than the six passes the fast frame made above, so a fourth pass
    // finds the list empty within the same call.
    processor::state().playback_list = {wait_command{2}};
    game().replay_playing = true;
    game().fast_replay = true;
    tick_counter t(game());
    replay_tick();
    EXPECT_EQ(t.ticks(), 3);
    EXPECT_FALSE(game().replay_playing);
}

TEST_F(recording, a_frame_carries_out_a_bounded_number_of_commands)
{
    // A hostile replay with a flood of commands before its first wait: each
    // frame carries out its share and the game ticks only at the wait, as it
    // would have in one frame.
    new_game();
    // Two full shares and ten over: after two frames ten sells and the wait, 11 commands, are left
    // for the third.
    const int flood = 2 * max_replay_commands_per_frame + 10;
    processor::state().playback_list.clear();
    // The test builds no tower on this cell. A sell with nothing to sell still counts against the
    // frame's share and is still recorded.
    for (int i = 0; i < flood; ++i)
        processor::state().playback_list.emplace_back(sell_command{1, 1});
    processor::state().playback_list.emplace_back(wait_command{0});
    game().replay_playing = true;
    game().fast_replay = true;
    // The checks at the end count from this size, so they do not depend on the record list being
    // empty here.
    const std::size_t recorded = processor::state().record_list.size();
    tick_counter t(game());
    for (int frame = 0; frame < 2; ++frame) {
        replay_tick();
        EXPECT_EQ(processor::state().playback_list.size(),
                  static_cast<std::size_t>(flood + 1 - (frame + 1) * max_replay_commands_per_frame));
        EXPECT_EQ(t.ticks(), 0) << "no tick before the wait";
    }
    // The remaining ten sells fit into this frame's share, so the wait is reached and gives its
    // one tick. The list is then empty, and the further passes of fast mode add no tick.
    replay_tick();
    EXPECT_EQ(t.ticks(), 1);
    EXPECT_EQ(processor::state().record_list.size(), recorded + static_cast<std::size_t>(flood + 1))
        << "every command recorded";
}

TEST_F(recording, commands_between_ticks_run_before_the_next_tick)
{
    new_game();
    // Waits 0 and 1 make three ticks in all, one for each of the first three frames. The commands
    // ahead of a wait run in the same frame as that wait's first tick.
    processor::state().playback_list = {random_seed_command{9}, wait_command{0}, upgrade_command{5, 5},
                                        sell_command{6, 6},     wait_command{1}, build_command{10, 10, 0}};
    game().replay_playing = true;
    game().fast_replay = false;
    tick_counter t(game());

    replay_tick();
    EXPECT_EQ(t.ticks(), 1);
    EXPECT_EQ(words(processor::state().record_list), (std::vector<std::string>{"7,9", "1,0"}));
    replay_tick();
    // There is no tower on either cell, yet the upgrade and the sell are recorded. Wait 1 has
    // given the first of its two ticks, so the recorder has 1,0 for now and lengthens it in the
    // next frame.
    EXPECT_EQ(words(processor::state().record_list), (std::vector<std::string>{"7,9", "1,0", "5,5,5", "4,6,6", "1,0"}));
    replay_tick();
    EXPECT_EQ(t.ticks(), 3);
    EXPECT_EQ(processor::state().playback_list.size(), 1u);

    // The last build runs with no wait behind it; the next pass ends the replay.
    replay_tick();
    EXPECT_TRUE(processor::state().playback_list.empty());
    EXPECT_EQ(t.ticks(), 3);
    EXPECT_TRUE(game().replay_playing);
    EXPECT_EQ(game().towers.towers.size(), 1u);
    replay_tick();
    EXPECT_FALSE(game().replay_playing);
    replay_tick();
    EXPECT_EQ(t.ticks(), 4) << "then the game goes on live";
    // The build was recorded after the last replayed tick, so this live tick opens a new wait,
    // 1,0, and does not lengthen the 1,1 before the build.
    EXPECT_EQ(words(processor::state().record_list).back(), "1,0");
}

TEST_F(recording, a_paused_replay_consumes_nothing)
{
    new_game();
    // The next-wave command needs no tick to run, so it would be gone if the pause held back the
    // ticks alone. Both lists staying as they were shows that playback stops as well.
    processor::state().playback_list = {next_wave_command{}, wait_command{3}};
    game().replay_playing = true;
    game().paused = true;
    replay_tick();
    EXPECT_EQ(processor::state().playback_list.size(), 2u);
    EXPECT_TRUE(processor::state().record_list.empty());
}

TEST_F(recording, hints_are_shown_and_a_hint_naming_nothing_ends_the_replay)
{
    scripted_hints hints;
    // The game is handed a pointer to a local object, so it has to be set back to null before the
    // test returns. The checks in between are EXPECTs, which carry on after a failure, so that
    // reset is still reached.
    set_hint_dialog(&hints);
    new_game();
    processor::state().playback_list = {show_hint_command{40, 500}, wait_command{0}, show_hint_command{999, 1},
                                        wait_command{7}};
    game().replay_playing = true;
    game().fast_replay = true;
    tick_counter t(game());
    // One fast frame shows hint 40, ticks once for wait 0 and then meets the throwing hint 999.
    // The exception stops inside replay_tick, which drops the wait 7 behind it and ends the
    // replay, so the count stays at 1.
    EXPECT_NO_THROW(replay_tick());
    EXPECT_EQ(hints.shown, (std::vector<std::pair<int, int>>{{40, 500}, {999, 1}}));
    EXPECT_FALSE(game().replay_playing);
    EXPECT_TRUE(processor::state().playback_list.empty());
    EXPECT_EQ(t.ticks(), 1);
    set_hint_dialog(nullptr);
}

using game_over = replay_fixture;

TEST_F(game_over, result_figures)
{
    ASSERT_TRUE(player_data::create_default_user());
    struct result_case {
        const char* what;
        int score, bonus, lives;
        bool replay;
        bool begun_as_playback; // a replay or the tutorial whose playback ran out
        int points, life_bonus;
        bool won, entered;
    };
    // Points are the score less the bonus, and the life bonus is ten for each life left, with
    // nothing for a negative count: 1200 - 200 = 1000 and 7 * 10 = 70. The third game wins with a
    // life bonus of 30 but has 0 points, and that keeps it out of the table.
    const result_case cases[] = {
        {"a won game", 1200, 200, 7, false, false, 1000, 70, true, true},
        {"a lost game", 300, 0, -2, false, false, 300, 0, false, true},
        {"score equal to the bonus", 200, 200, 3, false, false, 0, 30, true, false},
        {"a replay", 900, 0, 1, true, true, 900, 10, true, false},
        {"a replay gone on live", 900, 0, 1, false, true, 900, 10, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No table and no replay, as in a new settings folder.
        std::filesystem::remove(platform::to_path(hiscore_file_path(0)));
        // A replay file keeps its index taken even when no row names it, so one left by an earlier
        // round would move the next entered game from index 0 to 1.
        std::filesystem::remove(platform::to_path(get_settings_folder() + replay_file_name(0, 0)));
        new_game();
        game().points.total = c.score;
        game().bonus = c.bonus;
        game().lives = c.lives;
        game().replay_playing = c.replay;
        // This flag is separate from replay_playing because playback can run out and the game go
        // on live. Such a game has replay_playing false and must still stay out of the table.
        game().started_as_playback = c.begun_as_playback;
        const game_over_result r = finish_game(game(), &catcher_);
        EXPECT_EQ(r.points, c.points);
        EXPECT_EQ(r.life_bonus, c.life_bonus);
        EXPECT_EQ(r.won, c.won);
        EXPECT_EQ(r.hiscore_row, c.entered ? 0 : -1);
        EXPECT_EQ(r.file_index, c.entered ? 0 : -1);
        EXPECT_EQ(hooks_.last_sound, c.won ? game_object::sound::congratulation : game_object::sound::gameover);
        EXPECT_EQ(std::filesystem::exists(platform::to_path(hiscore_file_path(0))), c.entered);
        if (c.entered) {
            hiscore_table t(0);
            ASSERT_TRUE(t.load(board_state().margin));
            // The table ranks by the sum of the three figures: 1000 + 200 + 70 = 1270 for the
            // first case and 300 for the lost game.
            EXPECT_EQ(t.records.begin()->first, c.points + c.bonus + c.life_bonus);
            EXPECT_EQ(t.records.begin()->second.name, u"Player 1");
        }
    }
}

TEST_F(game_over, a_full_table_and_a_damaged_one)
{
    ASSERT_TRUE(player_data::create_default_user());
    hiscore_table full(1);
    // The ten records use the indexes 0 to 2, 4 to 9 and 10, which leaves a gap at 3 for the
    // search for a free index to find.
    for (int i = 0; i < 10; ++i)
        full.insert(5000 + i, hiscore_entry{i == 3 ? 10 : i, u"best", {}});
    ASSERT_TRUE(full.save(board_state().margin));
    const std::string before = test_support::read_file(platform::to_path(hiscore_file_path(1)));

    new_game(1);
    game().points.total = 100;
    // A score of 100 cannot get in among ten records of 5000 and more. The result still reports
    // the free index, 3, but neither the table nor a replay is written.
    game_over_result r = finish_game(game(), &catcher_);
    EXPECT_EQ(r.hiscore_row, -1);
    EXPECT_EQ(r.file_index, 3);
    EXPECT_TRUE(r.towers.empty());
    EXPECT_EQ(test_support::read_file(platform::to_path(hiscore_file_path(1))), before);
    EXPECT_FALSE(std::filesystem::exists(platform::to_path(get_settings_folder() + replay_file_name(1, 3))));

    // One damaged record: the others stay and the new game still goes in.
    test_support::write_file(platform::to_path(hiscore_file_path(1)),
                             "<root><record name=\"a\" score=\"50\" file_index=\"0\" /><record name=\"b\" "
                             "score=\"oops\" file_index=\"1\" /></root>");
    new_game(1);
    game().points.total = 100;
    record_random_seed(1);
    r = finish_game(game(), &catcher_);
    EXPECT_EQ(r.hiscore_row, 0);
    // Index 1 belonged to b, whose score cannot be read. No replay file has that index either, so
    // the new game may take it. The table then holds a and the new game.
    EXPECT_EQ(r.file_index, 1);
    hiscore_table back(1);
    ASSERT_TRUE(back.load(board_state().margin));
    EXPECT_EQ(back.records.size(), 2u);
    EXPECT_EQ(test_support::read_file(platform::to_path(get_settings_folder() + replay_file_name(1, 1))), "0\n7,1\n");
}

TEST_F(game_over, a_game_whose_saves_fail_is_in_no_table_and_leaves_no_stray_replay)
{
    ASSERT_TRUE(player_data::create_default_user());
    const auto folder = platform::to_path(get_settings_folder());
    const auto table_path = platform::to_path(hiscore_file_path(1));
    // The replay is written before the table, so the failures leave different things to put right.
    // If the replay fails, the table must stay as it was; if the table fails, the replay already
    // written has to be removed again.
    enum class failing { every_write, replay, table };
    const std::pair<const char*, failing> cases[] = {
        {"the disk takes no more bytes", failing::every_write},
        {"the replay cannot be written", failing::replay},
        {"the table cannot be replaced", failing::table},
    };
    for (const auto& [what, fails] : cases) {
        SCOPED_TRACE(what);
        // One record with its replay, or the table's name taken by a folder:
        // the replays that are there (replay_1_0.txt, from the case before)
        // are spared, so the new game takes 1.
        const int index = 1;
        const auto replay_path = folder / platform::to_path(replay_file_name(1, index));
        std::filesystem::remove_all(table_path);
        std::filesystem::remove_all(folder / "replay_1_1.txt");
        hiscore_table old(1);
        old.insert(50, hiscore_entry{0, u"old", {}});
        std::string before;
        if (fails == failing::table) {
            // A folder goes aside before the save, unless no copy name is
            // free for it.
            std::filesystem::create_directory(table_path);
            // With the names from .bad to .bad.3 all taken, the folder in the table's place cannot
            // be moved aside and the save of the table fails.
            for (const char* copy : {".bad", ".bad.1", ".bad.2", ".bad.3"})
                std::filesystem::create_directory(table_path.string() + copy);
        } else {
            ASSERT_TRUE(old.save(board_state().margin));
            before = test_support::read_file(table_path);
        }
        // The table case writes no replay here and relies on the one left by the rounds before it,
        // so that case has to stay last.
        if (fails != failing::table)
            test_support::write_file(folder / "replay_1_0.txt", "0\n");

        new_game(1);
        game().points.total = 100;
        game().lives = 0;
        record_random_seed(1);
        game_over_result r;
        {
            // Both faults sit in optionals: each starts at its emplace and ends with this block,
            // so the checks below and the setup of the next round can use the disk normally.
            std::optional<test_support::scoped_file_size_limit> full_disk;
            if (fails == failing::every_write)
                full_disk.emplace(0);
            // The replay is written first.
            std::optional<platform::disk_seam> replay_fails;
            if (fails == failing::replay)
                replay_fails.emplace(platform::disk_step_kind::create, ENOSPC);
            r = finish_game(game(), &catcher_);
        }
        EXPECT_TRUE(r.not_saved);
        EXPECT_EQ(r.hiscore_row, -1) << "the game is in no table";
        // The index chosen before saving is still reported, although nothing was kept under it.
        EXPECT_EQ(r.file_index, index);
        EXPECT_TRUE(r.towers.empty());
        ASSERT_TRUE(catcher_.result);
        EXPECT_TRUE(catcher_.result->not_saved) << "the screen is told";
        if (fails == failing::table) {
            EXPECT_TRUE(std::filesystem::is_directory(table_path));
        } else {
            EXPECT_EQ(test_support::read_file(table_path), before) << "no row names a replay that is not there";
        }
        EXPECT_FALSE(std::filesystem::exists(replay_path)) << "no replay that no row names";
        if (fails != failing::table) {
            EXPECT_EQ(test_support::read_file(folder / "replay_1_0.txt"), "0\n");
        }
    }
}

TEST_F(game_over, a_record_that_drops_out_of_the_ten_takes_its_replay_along)
{
    ASSERT_TRUE(player_data::create_default_user());
    const auto folder = platform::to_path(get_settings_folder());
    hiscore_table full(2);
    for (int i = 0; i < 10; ++i) {
        // Scores run from 5000 down to 4100 with the indexes 0 to 9, so the lowest record is the
        // one holding index 9.
        full.insert(5000 - 100 * i, hiscore_entry{i, u"best", {}});
        test_support::write_file(folder / platform::to_path(replay_file_name(2, i)), "0\n");
    }
    ASSERT_TRUE(full.save(board_state().margin));

    new_game(2);
    game().points.total = 4950;
    // No lives means no life bonus, so the ranked score is exactly 4950 and falls between 5000 and
    // 4900.
    game().lives = 0;
    record_random_seed(1);
    const game_over_result r = finish_game(game(), &catcher_);
    EXPECT_FALSE(r.not_saved);
    EXPECT_EQ(r.hiscore_row, 1);
    // The index is chosen while 0 to 9 are all still in use, so it is 10. Index 9 comes free once
    // the 4100 record has been pushed out.
    EXPECT_EQ(r.file_index, 10);
    // The lowest record (index 9) is gone with its replay; every row that
    // stays has its own.
    EXPECT_FALSE(std::filesystem::exists(folder / platform::to_path(replay_file_name(2, 9))));
    hiscore_table back(2);
    ASSERT_TRUE(back.load(board_state().margin));
    ASSERT_EQ(back.records.size(), 10u);
    for (const auto& [score, entry] : back.records)
        EXPECT_TRUE(std::filesystem::exists(folder / platform::to_path(replay_file_name(2, entry.file_index))))
            << entry.file_index;
    EXPECT_EQ(test_support::read_file(folder / platform::to_path(replay_file_name(2, 10))), "0\n7,1\n");

    // The index that went with it is free for the next record.
    new_game(2);
    // Starts the recording afresh, so that the file checked below holds this game's seed and not
    // the first game's as well.
    processor::reset();
    game().points.total = 4920;
    game().lives = 0;
    record_random_seed(2);
    const game_over_result next = finish_game(game(), &catcher_);
    EXPECT_EQ(next.hiscore_row, 2);
    EXPECT_EQ(next.file_index, 9);
    EXPECT_EQ(test_support::read_file(folder / platform::to_path(replay_file_name(2, 9))), "0\n7,2\n");
    // 4920 goes in below 5000 and 4950 and pushes out 4200, by now the lowest record, whose index
    // is 8.
    EXPECT_FALSE(std::filesystem::exists(folder / platform::to_path(replay_file_name(2, 8))));
}

TEST_F(game_over, the_replay_of_a_record_passed_over_outlives_the_games_after_it)
{
    ASSERT_TRUE(player_data::create_default_user());
    const auto folder = platform::to_path(get_settings_folder());
    // Record b has no score to read; its replay is there.
    const std::string damaged = "<root><record name=\"a\" score=\"300\" file_index=\"0\" /><record name=\"b\" "
                                "score=\"lots\" file_index=\"1\" /></root>";
    test_support::write_file(platform::to_path(hiscore_file_path(1)), damaged);
    test_support::write_file(folder / platform::to_path(replay_file_name(1, 0)), "a's replay");
    test_support::write_file(folder / platform::to_path(replay_file_name(1, 1)), "b's replay");

    // The first game sets the damaged table aside; the second reads the table
    // it wrote, which no longer names b.
    for (const std::int32_t index : {2, 3}) {
        SCOPED_TRACE(index);
        new_game(1);
        processor::reset();
        game().points.total = 100 + index;
        game().lives = 0;
        record_random_seed(index);
        const game_over_result r = finish_game(game(), &catcher_);
        EXPECT_FALSE(r.not_saved);
        EXPECT_GE(r.hiscore_row, 0);
        // In the second round no row names index 1 any more, so the file itself is what keeps the
        // index from being given out and overwritten.
        EXPECT_EQ(test_support::read_file(folder / platform::to_path(replay_file_name(1, 1))), "b's replay");
        ASSERT_EQ(r.file_index, index);
        EXPECT_EQ(test_support::read_file(folder / platform::to_path(replay_file_name(1, index))),
                  "0\n7," + std::to_string(index) + "\n");
    }
    EXPECT_EQ(test_support::read_file(folder / platform::to_path(replay_file_name(1, 0))), "a's replay");
    // The += joins .bad straight onto the file name; a / would have made it a name inside a
    // folder.
    EXPECT_EQ(test_support::read_file(platform::to_path(hiscore_file_path(1)) += ".bad"), damaged);
}

TEST_F(game_over, a_table_cut_short_keeps_its_whole_records_and_their_replays)
{
    ASSERT_TRUE(player_data::create_default_user());
    const auto folder = platform::to_path(get_settings_folder());
    hiscore_table table(0);
    table.insert(300, hiscore_entry{0, u"a", {}});
    table.insert(200, hiscore_entry{1, u"b", {}});
    table.insert(100, hiscore_entry{2, u"c", {}});
    const std::string whole = table.write(board_state().margin);
    // Cut inside the third record, whose replay is still there.
    const std::string cut = whole.substr(0, whole.find("<record name=\"c\"") + 10);
    test_support::write_file(platform::to_path(hiscore_file_path(0)), cut);
    for (int i = 0; i < 3; ++i)
        test_support::write_file(folder / platform::to_path(replay_file_name(0, i)), "old " + std::to_string(i));

    new_game(0);
    game().points.total = 150;
    game().lives = 0;
    record_random_seed(1);
    const game_over_result r = finish_game(game(), &catcher_);
    // 150 ranks below 300 and 200, and c's 100 is gone with the cut, so the new game takes the
    // third row.
    EXPECT_EQ(r.hiscore_row, 2);
    EXPECT_EQ(r.file_index, 3) << "the replay of the record that could not be read is spared";
    hiscore_table back(0);
    ASSERT_TRUE(back.load(board_state().margin));
    std::vector<std::u16string> names;
    // The records come out from the highest score down, so this list checks the ranking as well as
    // the names.
    for (const auto& [score, entry] : back.records)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"b", u"Player 1"}));
    EXPECT_EQ(test_support::read_file(platform::to_path(hiscore_file_path(0)) += ".bad"), cut);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test_support::read_file(folder / platform::to_path(replay_file_name(0, i))),
                  "old " + std::to_string(i));
}

// A users list removed, emptied, damaged or cut short while the game runs (a
// sync conflict, a quarantine) costs the game in progress nothing: its record
// and replay go in under the user who played it, Bob, the second of the list
// (a list cut in his record still gives the first user).
TEST_F(game_over, a_users_list_lost_mid_game_costs_the_game_nothing)
{
    const auto users_txt = platform::to_path(player_data::users_file_path());
    ASSERT_TRUE(player_data::create_default_user());
    {
        // Bob is made the active user and saved before the bytes are read into list, so each round
        // can put back a file that names him.
        data_objects::users two = test_support::users_on_disk();
        ASSERT_TRUE(two.add_user(u"Bob"));
        set_active_user(two, u"Bob");
        ASSERT_TRUE(two.save());
    }
    const std::string list = test_support::read_file(users_txt);
    const struct {
        const char* what;
        std::optional<std::string> bytes; // none: removed
    } cases[] = {
        {"removed", std::nullopt},
        {"emptied", ""},
        {"damaged", "garbage\n"},
        {"cut short", list.substr(0, list.size() - 3)}, // in Bob's name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(platform::to_path(hiscore_file_path(0)));
        std::filesystem::remove(platform::to_path(get_settings_folder() + replay_file_name(0, 0)));
        // The order matters: the list is whole when it is read and when the game begins, and is
        // spoilt only afterwards. Finding Bob in the table then shows that his name did not have
        // to come from the file at the end of the game.
        test_support::write_file(users_txt, list);
        ASSERT_EQ(player_data::read_start_files().list.active_user_name(), u"Bob");
        new_game();
        if (c.bytes)
            test_support::write_file(users_txt, *c.bytes);
        else
            std::filesystem::remove(users_txt);
        game().points.total = 700;
        game().lives = 3;
        // Capturing starts after the setup and is taken right after finish_game, so the text holds
        // what was reported while the game was being saved.
        test_support::stderr_capture capture;
        const game_over_result r = finish_game(game(), &catcher_);
        const std::string told = capture.take();
        EXPECT_EQ(r.hiscore_row, 0);
        EXPECT_FALSE(r.not_saved);
        hiscore_table t(0);
        ASSERT_TRUE(t.load(board_state().margin));
        ASSERT_EQ(t.records.size(), 1u);
        EXPECT_EQ(t.records.begin()->second.name, u"Bob");
        EXPECT_TRUE(std::filesystem::exists(platform::to_path(get_settings_folder() + replay_file_name(0, 0))));
        // The loss is not silent: in each case the error output must name the users file, followed
        // by a colon and the message.
        EXPECT_NE(told.find(users_txt.string() + ": "), std::string::npos) << told;
    }
}
