// The game screen's actions on the game and its keys, on a headless game.
#include <gtest/gtest.h>

#include <functional>

#include "game/commands.hpp"
#include "game/replay.hpp"
#include "game/towers.hpp"
#include "screens/game_actions.hpp"
#include "screens/game_board.hpp"
#include "tests/game/game_fixture.hpp"

namespace {

using GameForm::board_key_result;
using GameForm::shortcut;

// Turns the command record into text so that a test can compare a whole sequence of actions at
// once, both their order and their count. An action recorded twice, or one that should have been
// refused, shows up as an extra word.
std::vector<std::string> recorded_words()
{
    std::vector<std::string> words;
    for (const auto& c : processor::state().record_list)
        words.push_back(commands::command_word(c, 0));
    return words;
}

// Each test starts from an unpaused game with nothing in the command record, so whatever the
// record holds at the end was put there by the actions under test.
class game_actions : public game_test::game_fixture {
protected:
    void SetUp() override
    {
        // The base sets up first, because the lines below already use the game.
        game_fixture::SetUp();
        processor::reset();
        game().paused = false;
    }

    // A kind-0 tower built at (row, column) and selected, as a click on it does.
    game_object::tower_ptr selected_tower(int row, int column)
    {
        // Building straight through the game, not by a board click, leaves the record empty. Tests
        // that compare recorded words or expect an empty record count on that.
        game().build_tower(row, column, 0);
        auto t = game().towers.find_first({{row, column}});
        // An ASSERT cannot stand here: it returns without a value, and this helper returns a
        // tower.
        EXPECT_TRUE(t);
        game().cursor.select_tower(t);
        return t;
    }
};

TEST(game_shortcuts, keys_map_to_their_actions)
{
    // Key values as the framework hands them: letters upper case, main-row and
    // keypad digits both as '0' to '9'; Home and End by their key codes 8 and 9.
    struct row {
        int virtual_key, code;
        shortcut what;
        int kind;
        // clang-format off
    } rows[] = {
        {'N', 0, shortcut::next_wave, 0},   {0x23, 9, shortcut::next_wave, 0},
        {'M', 0, shortcut::menu, 0},        {0x24, 8, shortcut::menu, 0},
        {'0', 0, shortcut::clear_selection, 0},
        {'1', 0, shortcut::choose_kind, 0}, {'3', 0, shortcut::choose_kind, 2},
        {'7', 0, shortcut::choose_kind, 6}, {'8', 0, shortcut::none, 0},
        {'9', 0, shortcut::none, 0},        {'U', 0, shortcut::upgrade, 0},
        {'S', 0, shortcut::sell, 0},        {'X', 0, shortcut::none, 0},
        {0x0D, 3, shortcut::none, 0},       {0x20, 5, shortcut::none, 0},
        {0x25, 13, shortcut::none, 0},
    };
    // clang-format on
    for (const auto& r : rows) {
        // Digits count from 1 and kinds from 0, so '1' gives kind 0 and '7' gives kind 6. '8' and
        // '9' lie past the last kind and map to nothing.
        const auto a = GameForm::shortcut_for(r.virtual_key, r.code);
        EXPECT_EQ(a.what, r.what) << "key " << r.virtual_key;
        // The kind has a meaning for choose_kind alone; the 0 in the other rows is a filler and is
        // not compared.
        if (r.what == shortcut::choose_kind) {
            EXPECT_EQ(a.kind, r.kind) << "key " << r.virtual_key;
        }
    }
}

TEST_F(game_actions, next_wave_announces_whole_seconds_called_early)
{
    // The seconds are the countdown divided by 20 and rounded down: 19 gives 0, 20 gives 1 and 400
    // gives 20.
    struct row {
        int countdown;
        int shown;
    } rows[] = {{19, 0}, {20, 1}, {400, 20}};
    for (const auto& r : rows) {
        // Every row needs a new game and an empty record, or the wave index and the recorded words
        // would add up from row to row. This repeats what SetUp does for the first game.
        make_game(16);
        processor::reset();
        game().paused = false;
        game().select_wave_block(0);
        game().wave_countdown = r.countdown;
        EXPECT_EQ(GameForm::next_wave_now(game()), r.shown) << "countdown " << r.countdown;
        EXPECT_EQ(game().wave_index, 1);
        EXPECT_EQ(recorded_words(), std::vector<std::string>{"2"});
    }
}

TEST_F(game_actions, next_wave_after_the_last_is_recorded_and_announces_nothing)
{
    game().select_wave_block(0);
    // The index equals the number of waves, so it points one past the last one and there is none
    // left to call.
    game().wave_index = static_cast<int>(game().current_waves->size());
    // With a wave left, this countdown would announce 20, so the 0 below comes from the missing
    // wave and not from a short countdown.
    game().wave_countdown = 400;
    EXPECT_EQ(GameForm::next_wave_now(game()), 0);
    EXPECT_EQ(recorded_words(), std::vector<std::string>{"2"});
}

TEST_F(game_actions, nothing_changes_the_game_while_a_replay_plays)
{
    game().select_wave_block(0);
    auto t = selected_tower(4, 4);
    const int money = game().money;
    // Set only after the tower is built and selected: upgrade and sell have a valid target, and
    // the replay flag alone makes them refuse.
    game().replay_playing = true;
    EXPECT_EQ(GameForm::next_wave_now(game()), 0);
    EXPECT_FALSE(GameForm::upgrade_selected_tower(game()));
    EXPECT_FALSE(GameForm::sell_selected_tower(game()));
    EXPECT_EQ(game().wave_index, 0);
    EXPECT_EQ(t->level, 0);
    EXPECT_EQ(t->state, 0);
    EXPECT_EQ(game().money, money);
    EXPECT_TRUE(processor::state().record_list.empty());
}

TEST_F(game_actions, upgrade_and_sell_record_the_towers_cell_first)
{
    game().select_wave_block(0);
    game().money = 1000;
    // Row and column differ on purpose, so that swapping them in the recorded words would be
    // noticed.
    auto t = selected_tower(4, 6);
    ASSERT_TRUE(GameForm::upgrade_selected_tower(game()));
    EXPECT_EQ(t->level, 1);
    EXPECT_LT(game().money, 1000);
    // Let the upgrade finish, then sell.
    for (int i = 0; i < 10 && t->state != 0; ++i)
        game().tick();
    // The loop above gives up after ten ticks; this tells a finished upgrade from one that ran out
    // of time.
    ASSERT_EQ(t->state, 0);
    ASSERT_TRUE(GameForm::sell_selected_tower(game()));
    EXPECT_EQ(t->state, 2);
    // Each word is the command's number, then the row and the column: 5 for the upgrade, 4 for the
    // sale.
    EXPECT_EQ(recorded_words(), (std::vector<std::string>{"5,4,6", "4,4,6"}));
}

TEST_F(game_actions, a_tower_being_sold_is_neither_upgraded_nor_sold_again)
{
    game().select_wave_block(0);
    game().money = 1000;
    auto t = selected_tower(4, 6);
    ASSERT_TRUE(GameForm::sell_selected_tower(game()));
    // Read after the sale has begun, so that only the two refused calls could change it.
    const int money = game().money;
    EXPECT_FALSE(GameForm::upgrade_selected_tower(game()));
    EXPECT_FALSE(GameForm::sell_selected_tower(game()));
    EXPECT_EQ(game().money, money);
    // The tower is still there while it is being sold, in state 2, so both calls find it selected
    // and must refuse because of its state.
    EXPECT_EQ(t->level, 0);
    EXPECT_EQ(recorded_words(), std::vector<std::string>{"4,4,6"});
}

TEST_F(game_actions, without_a_selected_tower_upgrade_and_sell_do_nothing)
{
    EXPECT_FALSE(GameForm::upgrade_selected_tower(game()));
    EXPECT_FALSE(GameForm::sell_selected_tower(game()));
    EXPECT_TRUE(processor::state().record_list.empty());
}

// Keys 15 and 16 move up and down a row, 13 and 14 left and right a column. The cursor keeps to
// rows 1 to 25 and columns 1 to 21: a step beyond leaves it where it is, and the result names the
// neighbouring group that gets the focus.
TEST_F(game_actions, arrow_keys_stay_inside_the_board_and_hand_the_focus_on_at_its_edges)
{
    // 26 rows, 22 columns.
    struct row {
        int row, column, key;
        board_key_result result;
        int new_row, new_column;
    } rows[] = {
        {5, 5, 15, board_key_result::moved, 4, 5},
        {1, 5, 15, board_key_result::focus_previous_group, 1, 5},
        {24, 5, 16, board_key_result::moved, 25, 5},
        {25, 5, 16, board_key_result::focus_next_group, 25, 5},
        {5, 1, 13, board_key_result::focus_previous_group, 5, 1},
        {5, 2, 13, board_key_result::moved, 5, 1},
        {5, 20, 14, board_key_result::moved, 5, 21},
        {5, 21, 14, board_key_result::focus_next_group, 5, 21},
        {5, 5, 7, board_key_result::none, 5, 5},
    };
    for (const auto& r : rows) {
        // Each row sets its own starting cell, so the rows do not depend on one another.
        game().cursor.set_cell({r.row, r.column});
        EXPECT_EQ(GameForm::board_key(game(), r.key), r.result) << r.row << "," << r.column << " key " << r.key;
        EXPECT_EQ(game().cursor.row, r.new_row);
        EXPECT_EQ(game().cursor.column, r.new_column);
    }
    // Moving the cursor is not an action on the game, so it leaves no trace in the record.
    EXPECT_TRUE(processor::state().record_list.empty());
}

TEST_F(game_actions, return_on_the_board_clicks_the_cursor_cell_and_builds)
{
    game().select_wave_block(0);
    game().select_tower_type(0);
    game().cursor.show(true);
    game().cursor.set_cell({6, 6});
    const int money = game().money;
    // Key code 3 is Return.
    EXPECT_EQ(GameForm::board_key(game(), 3), board_key_result::clicked);
    EXPECT_TRUE(game().towers.find_first({{6, 6}}));
    EXPECT_LT(game().money, money);
    EXPECT_EQ(hooks.codes.front(), 0);
    // The click itself is recorded (a board click writes no word of its own).
    ASSERT_EQ(processor::state().record_list.size(), 1u);
    EXPECT_EQ(processor::state().record_list.front().which(), commands::board_click_kind);
}

TEST_F(game_actions, right_button_asks_to_clear_and_records_nothing)
{
    game().cursor.show(true);
    // The result is true when the caller should clear the selection. With button 3 that holds for
    // each of these mouse actions, not just for the release.
    for (int action : {0, 3, 4})
        EXPECT_TRUE(GameForm::board_mouse(game(), action, 3, 40, 40));
    EXPECT_TRUE(processor::state().record_list.empty());
    EXPECT_TRUE(hooks.codes.empty());
}

TEST_F(game_actions, mouse_follows_and_a_release_clicks_the_cell_under_it)
{
    game().select_wave_block(0);
    game().select_tower_type(1);
    game().cursor.show(true);
    // Cell size 16 on 26 rows: a point maps to ((y - 6) / 16, (x - 6) / 16).
    EXPECT_FALSE(GameForm::board_mouse(game(), 0, 0, 6 + 16 * 7 + 3, 6 + 16 * 9 + 3));
    EXPECT_EQ(game().cursor.row, 9);
    EXPECT_EQ(game().cursor.column, 7);
    EXPECT_TRUE(processor::state().record_list.empty());
    // Action 4 with button 1 is the release. x is 6 + 112 + 3 = 121, and 115 / 16 gives column 7;
    // y is 153, and 147 / 16 gives row 9. The 3 puts the point inside the cell, off its edge.
    EXPECT_FALSE(GameForm::board_mouse(game(), 4, 1, 6 + 16 * 7 + 3, 6 + 16 * 9 + 3));
    auto t = game().towers.find_first({{9, 7}});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind(), 1);
    ASSERT_EQ(processor::state().record_list.size(), 1u);
}

TEST_F(game_actions, a_record_at_its_bound_takes_no_more_actions)
{
    // A record one action short of its bound, then at it: each way in of the
    // player's actions is taken, then refused whole.
    struct way_in {
        // act performs the action and done reads from the game itself whether it took effect, so
        // the check does not rest on what the action returned.
        const char* what;
        std::function<void(game_object::game&)> act;
        std::function<bool(game_object::game&)> done;
    };
    // Building on (9, 7), out of the selected tower's way.
    const auto show_build_cursor = [](game_object::game& g) {
        g.select_tower_type(0);
        g.cursor.show(true);
        g.cursor.set_cell({9, 7});
    };
    const way_in ways[] = {
        {"next wave", [](auto& g) { GameForm::next_wave_now(g); }, [](auto& g) { return g.wave_index == 1; }},
        {"upgrade", [](auto& g) { GameForm::upgrade_selected_tower(g); },
         [](auto& g) {
             // The tower can be dereferenced unchecked because the loop below builds it at (4, 6)
             // before each action.
             return g.towers.find_first({{4, 6}})->level == 1;
         }},
        {"sale", [](auto& g) { GameForm::sell_selected_tower(g); },
         [](auto& g) {
             return g.towers.find_first({{4, 6}})->state == 2;
         }},
        {"Return on the board",
         [&](auto& g) {
             show_build_cursor(g);
             GameForm::board_key(g, 3);
         },
         [](auto& g) {
             return bool(g.towers.find_first({{9, 7}}));
         }},
        {"a mouse release on the board",
         [&](auto& g) {
             show_build_cursor(g);
             GameForm::board_mouse(g, 4, 1, 6 + 16 * 7 + 3, 6 + 16 * 9 + 3);
         },
         [](auto& g) {
             return bool(g.towers.find_first({{9, 7}}));
         }},
    };
    const std::size_t bound = processor::max_command_count - record_reserved_commands;
    for (const auto& w : ways) {
        for (const bool full : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (full ? " at the bound" : " short of it"));
            // A new game for each round, so that a wave called or a tower sold in an earlier round
            // cannot make done true.
            make_game(16);
            game().select_wave_block(0);
            game().paused = false;
            game().money = 1000;
            selected_tower(4, 6);
            auto& record = processor::state().record_list;
            // An action is taken while the record holds at most bound - 3 entries. The first round
            // fills it to exactly that, the second to bound - 2, where the action is refused.
            // assign also drops whatever earlier rounds recorded.
            record.assign(bound - 3 + (full ? 1 : 0), commands::game_command{commands::wait_command{0}});
            const std::size_t before = record.size();
            w.act(game());
            EXPECT_EQ(w.done(game()), !full);
            // Checked together with the line above, this rules out a half-taken action: one that
            // changes the game without being recorded, or is recorded without changing it.
            EXPECT_EQ(record.size() == before, full);
        }
    }
}

TEST(music_fade, steps_once_every_35_frames_and_stops_at_zero)
{
    GameForm::music_fade fade(30);
    int frames = 0, steps = 0, last_volume = 30;
    bool stopped = false;
    // The limit on frames ends the loop even if the fade never reports a stop.
    while (!stopped && frames < 5000) {
        const auto s = fade.on_frame();
        ++frames;
        if (s.set_volume) {
            ++steps;
            EXPECT_EQ(s.volume, last_volume - 1);
            last_volume = s.volume;
            EXPECT_EQ(frames % 35, 0);
        }
        stopped = s.stop_music;
    }
    // 30 steps of 35 frames make 1050. The stop comes in the same frame as the step to volume 0,
    // not one interval later.
    EXPECT_EQ(frames, 1050);
    EXPECT_EQ(steps, 30);
    // Nothing more once it is over.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(fade.on_frame().set_volume);
}

TEST(music_fade, with_sound_off_never_touches_the_music)
{
    GameForm::music_fade fade(0);
    // 200 frames span five full step intervals, so a step taken by mistake would show.
    for (int i = 0; i < 200; ++i) {
        const auto s = fade.on_frame();
        EXPECT_FALSE(s.set_volume);
        EXPECT_FALSE(s.stop_music);
    }
}

} // namespace
