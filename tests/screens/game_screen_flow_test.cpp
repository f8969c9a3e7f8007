// The screens played the way a player does: input posted to the platform
// layer's queue on the dummy video driver, frames made by the display scope.
#include <gtest/gtest.h>

#include "resource_manager/resource_manager.hpp"
#include "game/commands.hpp"
#include "game/game.hpp"
#include "game/replay.hpp"
#include "game/skin.hpp"
#include "graphics/image_cache.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/window_procedure.hpp"
#include "online/server.hpp"
#include "platform/folders.hpp"
#include "game/board_geometry.hpp"
#include "player_data/hiscore_table.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "screens/game_form.hpp"
#include "screens/game_hooks.hpp"
#include "screens/game_over_form.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/host.hpp"
#include "screens/menu_form.hpp"
#include "screens/new_game_form.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/gui/gui_fixture.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/users_on_disk.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using paint_test::at;

class game_screen_flow : public screens_test::screen_flow {
protected:
    // A click on the new-game screen's tutorial button, as the player makes
    // it; the game screen follows once the pending command runs.
    void click_tutorial()
    {
        auto& s = current<NewGameForm::screen>();
        s.tutorial->model().item_id = 7;
        notus::impl::event click(notus::impl::make_clicked_event(7, 0));
        s.tutorial->display().handle_event(click);
    }

    // The board: 22 x 26 cells of 14 pixels from (8, 8). The window point
    // that gets a tower's top-left cell at the column or row given: the
    // cursor reads the point a quarter of the rows up and left.
    static int cell_x(int column) { return 8 + column * 14 + 7 + 26 / 4; }
    static int cell_y(int row) { return 8 + row * 14 + 7 + 26 / 4; }
    // What a sale leaves on the screen at once: the under-object panel, no
    // name in the strip, no tower panel and no tower buttons.
    static void expect_the_look_of_a_sale(GameForm::screen& s)
    {
        EXPECT_FALSE(s.tower_info->window_object().visible);
        EXPECT_FALSE(s.creature_info->window_object().visible);
        EXPECT_TRUE(s.under_object_info->window_object().visible);
        EXPECT_EQ(s.name_strip->model().mode, GameForm::name_mode::none);
        EXPECT_FALSE(s.upgrade_button->window_object().visible);
        EXPECT_FALSE(s.sell_button->window_object().visible);
    }
    // The tower start_and_build() put at row 10, column 8, once it stands,
    // selected by a click on it as the player selects it.
    auto select_the_built_tower()
    {
        auto tower = game->towers.find_first({{10, 8}});
        if (!tower)
            return tower;
        key('0');
        for (int i = 0; i < 12 || (tower->state != 0 && i < 1000); ++i)
            frame();
        click(cell_x(8), cell_y(10));
        return tower;
    }
    // The board's pixels, row by row.
    std::vector<paint_test::pixel> board_pixels()
    {
        std::vector<paint_test::pixel> p;
        for (int y = 8; y < 8 + 26 * 14; ++y)
            for (int x = 8; x < 8 + 22 * 14; ++x)
                p.push_back(at(screen(), x, y));
        return p;
    }
    // How many pixels differ between the two inside the rectangle of cells.
    static int changed(const std::vector<paint_test::pixel>& before, const std::vector<paint_test::pixel>& after,
                       int first_row, int first_column, int rows, int columns)
    {
        int n = 0;
        for (int y = first_row * 14; y < (first_row + rows) * 14; ++y)
            for (int x = first_column * 14; x < (first_column + columns) * 14; ++x) {
                const auto i = static_cast<std::size_t>(y * 22 * 14 + x);
                n += after[i] == before[i] ? 0 : 1;
            }
        return n;
    }
};

TEST_F(game_screen_flow, play_build_call_a_wave_leave_and_come_back)
{
    commands::ShowMenuFormCommand().execute();
    auto* menu = &current<menuform::screen>();
    EXPECT_EQ(menu->user_name->model().text, u"Ada");
    EXPECT_EQ(menu->buttons[1]->model().caption, u"Play");
    EXPECT_TRUE(menu->buttons[1]->window_object().focused);

    // Return on the focused Play button starts a game at the user's difficulty.
    key(platform::vk::return_key);
    run_pending();
    auto& game_screen = current<GameForm::screen>();
    ASSERT_TRUE(game_screen.game_board);
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(host.target, &game_screen.relay->window_object());

    key('1');
    EXPECT_TRUE(game_screen.tabs[0]->model().selected);
    EXPECT_TRUE(game->cursor.shown);
    EXPECT_EQ(game_screen.name_strip->model().name, u"Sniper");
    const int money = game->money;

    // A free cell near the board's middle: row 10, column 8.
    click(8 + 8 * 14 + 7 + 26 / 4, 8 + 10 * 14 + 7 + 26 / 4);
    EXPECT_LT(game->money, money);
    auto tower = game->towers.find_first({{10, 8}});
    ASSERT_TRUE(tower);

    // Calling the wave early shows the seconds it saved after the caption.
    const std::string saved = std::to_string(game->wave_countdown / 20);
    ASSERT_GT(game->wave_countdown / 20, 0);
    key('N');
    EXPECT_EQ(game->wave_index, 1);
    EXPECT_TRUE(game_screen.message_window->window_object().visible);
    EXPECT_EQ(game_screen.message_window->model().text, ResourceManager::GetString(res::text::early_wave_bonus) + u" " +
                                                            std::u16string(saved.begin(), saved.end()));
    EXPECT_EQ(recorded_kinds(), (std::vector<int>{commands::random_seed_kind, commands::board_click_kind,
                                                  commands::build_kind, commands::next_wave_kind}));

    // 0 drops the kind, so the placement frame no longer covers the tower.
    key('0');
    EXPECT_FALSE(game->cursor.shown);
    EXPECT_FALSE(game_screen.tabs[0]->model().selected);
    // The screen opens from its middle in eleven frames; the tower is up once
    // its build time has run. It stands on its block's shared corner.
    for (int i = 0; i < 12 || (tower->state != 0 && i < 1000); ++i)
        frame();
    frame();
    EXPECT_EQ(at(screen(), 8 + 9 * 14, 8 + 11 * 14).b, 10);

    const int money_now = game->money;
    const int countdown = game->wave_countdown;
    key('M');
    run_pending();
    menu = &current<menuform::screen>();
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(host.target, nullptr);
    EXPECT_EQ(menu->buttons[1]->model().caption, u"Continue");
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(game->wave_countdown, countdown);

    key(platform::vk::return_key);
    run_pending();
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(game->money, money_now);
    EXPECT_EQ(game->towers.find_first({{10, 8}}), tower);
    EXPECT_EQ(game->wave_index, 1);
}

// A kind picked by key before anyone pointed at the board shows no build
// cursor: row and column 0 are nobody's choice, and the money counter stands
// there. The cursor comes where the mouse or the arrow keys point, before the
// key or after it; a pointer of the last game points nowhere in the next.
TEST_F(game_screen_flow, the_build_cursor_shows_only_where_the_player_points)
{
    struct row {
        const char* how;
        bool point_first;
        std::function<void()> point;
        int row, column; // where the cursor shows; -1: nowhere
    };
    const auto mouse = [this] { move_mouse(cell_x(8), cell_y(10)); };
    const auto arrows = [this] {
        auto& s = current<GameForm::screen>();
        s.focus(s.board_window());
        for (int i = 0; i < 4; ++i)
            key(platform::vk::down);
        for (int i = 0; i < 6; ++i)
            key(platform::vk::right);
    };
    // Each row is the next game on the one game object; the last one follows
    // a game the player pointed in.
    const row rows[] = {
        {"a key alone", false, [] {}, -1, -1},
        {"the mouse", false, mouse, 10, 8},
        {"the mouse, then the key", true, mouse, 10, 8},
        {"the arrow keys", false, arrows, 4, 6},
        {"the arrow keys, then the key", true, arrows, 4, 6},
        {"a key alone, in the game after one pointed in", false, [] {}, -1, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.how);
        new_game();
        start_game();
        game->countdown_step = 0; // the counters hold still
        for (int i = 0; i < 14; ++i)
            frame();
        const auto before = board_pixels();

        if (r.point_first)
            r.point();
        key('1');
        if (!r.point_first)
            r.point();
        // The tick after the key sees the board's new look; the next frame paints it.
        frame();
        frame();
        ASSERT_TRUE(game->cursor.shown);
        const auto after = board_pixels();
        // The top-left block, where the money counter stands, is as it was.
        EXPECT_EQ(changed(before, after, 0, 0, 2, 2), 0);
        if (r.row < 0) {
            EXPECT_EQ(changed(before, after, 0, 0, 26, 22), 0) << "a cursor drawn where nobody pointed";
            continue;
        }
        // The cursor covers the block pointed at.
        EXPECT_EQ(changed(before, after, r.row, r.column, 2, 2), 2 * 14 * 2 * 14);
    }
}

// The build cursor follows the mouse in the frame of the move: the move marks
// the board for the repaint that comes first in the next frame, not for the
// tick after it.
TEST_F(game_screen_flow, a_mouse_move_shows_the_build_cursor_in_the_next_frame)
{
    start_game();
    game->countdown_step = 0; // the counters hold still
    for (int i = 0; i < 14; ++i)
        frame();
    const auto empty = board_pixels();
    key('1');
    move_mouse(cell_x(8), cell_y(10));
    frame();
    frame();
    const auto at_first = board_pixels();
    ASSERT_EQ(changed(empty, at_first, 10, 8, 2, 2), 2 * 14 * 2 * 14);

    move_mouse(cell_x(3), cell_y(18));
    frame();
    const auto moved = board_pixels();
    EXPECT_EQ(changed(empty, moved, 18, 3, 2, 2), 2 * 14 * 2 * 14) << "the cursor is not where the mouse is";
    EXPECT_EQ(changed(empty, moved, 10, 8, 2, 2), 0) << "the cursor still stands where the mouse was";
}

// The cursor outlives the screen: what a click or a key would act on after
// the menu is what the screen made again shows.
TEST_F(game_screen_flow, a_kind_armed_before_the_menu_is_shown_armed_after_it)
{
    struct row {
        const char* how;
        int kind;
        bool by_tab;
    };
    const row rows[] = {{"key 3", 2, false}, {"tab 5", 4, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.how);
        new_game();
        start_game();
        if (r.by_tab) {
            const auto& w = current<GameForm::screen>().tabs[static_cast<std::size_t>(r.kind)]->window_object();
            click((w.left + w.right) / 2, (w.top + w.bottom) / 2);
        } else {
            key(static_cast<platform::wparam>('1' + r.kind));
        }
        key('M');
        run_pending();
        key(platform::vk::return_key);
        run_pending();

        auto& s = current<GameForm::screen>();
        for (int k = 0; k < game_object::tower_kind_count; ++k)
            EXPECT_EQ(s.tabs[static_cast<std::size_t>(k)]->model().selected, k == r.kind) << "tab " << k;
        EXPECT_TRUE(s.tower_info->window_object().visible);
        EXPECT_FALSE(s.under_object_info->window_object().visible);
        EXPECT_EQ(s.name_strip->model().name, ResourceManager::GetString(res::text::first_tower_name + r.kind));
        // And the click builds the kind the tab shows, at its price.
        const int money = game->money;
        processor::state().record_list.clear();
        click(8 + 8 * 14 + 7 + 26 / 4, 8 + 10 * 14 + 7 + 26 / 4);
        const auto tower = game->towers.find_first({{10, 8}});
        ASSERT_TRUE(tower);
        EXPECT_EQ(tower->kind(), r.kind);
        EXPECT_EQ(money - game->money, tower->model().price);
        EXPECT_EQ(recorded_kinds(), (std::vector<int>{commands::board_click_kind, commands::build_kind}));
    }
}

// Likewise a tower selected before the menu: U and S still act on it, so its
// buttons and panel come back with the screen.
TEST_F(game_screen_flow, a_tower_selected_before_the_menu_is_shown_selected_after_it)
{
    start_and_build();
    auto tower = select_the_built_tower();
    ASSERT_TRUE(tower);
    ASSERT_EQ(game->cursor.selected_tower(), tower);
    key('M');
    run_pending();
    key(platform::vk::return_key);
    run_pending();

    auto& s = current<GameForm::screen>();
    EXPECT_TRUE(s.sell_button->window_object().visible);
    EXPECT_TRUE(s.tower_info->window_object().visible);
    EXPECT_FALSE(s.under_object_info->window_object().visible);
    EXPECT_EQ(s.name_strip->model().name, ResourceManager::GetString(res::text::first_tower_name));
    for (const auto& t : s.tabs)
        EXPECT_FALSE(t->model().selected);
}

TEST_F(game_screen_flow, the_music_follows_the_screens_even_with_sound_off)
{
    host.state.options.sound = false;
    host.state.options.music_volume = 20;
    commands::ShowMenuFormCommand().execute();
    key(platform::vk::return_key);
    run_pending();
    host.music.clear();
    key('M');
    run_pending();
    // Turning sound on later must not bring back the game's music.
    EXPECT_EQ(host.music, (std::vector<std::string>{"stop", "menu", "volume 20"}));
}

TEST_F(game_screen_flow, a_lost_game_ends_on_the_game_over_screen_with_its_entry_and_replay)
{
    start_and_build();
    ASSERT_TRUE(game->towers.find_first({{10, 8}}));
    lose_the_game(700);
    auto& over = current<gameOverForm::screen>();
    EXPECT_EQ(over.title->model().text, u"Game over");
    EXPECT_EQ(over.values[0]->model().text, u"Easy");
    EXPECT_EQ(over.values[1]->model().text, u"1");
    EXPECT_EQ(over.values[4]->model().text, u"0");
    EXPECT_EQ(over.rank, 0);
    // The tests have no server: publishing is not offered.
    EXPECT_FALSE(over.publish->window_object().visible);
    EXPECT_FALSE(over.status->window_object().visible);
    // Its points, its bonus and no life bonus make the total.
    const int points = std::stoi(std::string(over.values[2]->model().text.begin(), over.values[2]->model().text.end()));
    const int bonus = std::stoi(std::string(over.values[3]->model().text.begin(), over.values[3]->model().text.end()));
    EXPECT_EQ(points + bonus, 700);
    const std::string total(over.values[5]->model().text.begin(), over.values[5]->model().text.end());
    EXPECT_EQ(total, "700");

    const auto settings = platform::to_path(get_settings_folder());
    EXPECT_TRUE(std::filesystem::exists(settings / "hiscore_0.xml"));
    EXPECT_TRUE(std::filesystem::exists(settings / platform::to_path(replay_file_name(0, over.result.file_index))));

    // Going on shows the ranked game in its table, its row highlighted.
    EXPECT_FALSE(game->game_started);
    key(platform::vk::return_key);
    run_pending();
    auto& table = current<hiscore_form::screen>();
    EXPECT_EQ(table.shown_difficulty, 0);
    EXPECT_TRUE(table.rows[0]->model().highlight);
    EXPECT_EQ(table.rows[0]->model().name, u"Ada");
    EXPECT_EQ(table.rows[0]->model().score, 700);
    EXPECT_FALSE(table.rows[1]->window_object().visible);

    // The game was reset: back at the menu, Play starts anew.
    key(platform::vk::return_key);
    run_pending();
    EXPECT_EQ(current<menuform::screen>().buttons[1]->model().caption, u"Play");
}

// The row of a game carries the player whose game it is: the user whose
// settings the run holds. A list another program put in place (a backup
// restored, a sync, an edit) that names someone else active changes neither
// the row nor the name the menu shows; a switch of user in the game's own
// users screen in the middle of a game gives the game to the user chosen.
TEST_F(game_screen_flow, a_game_is_entered_under_the_player_whose_game_it_is)
{
    const auto settings = platform::to_path(get_settings_folder());
    data_objects::users with_bob = test_support::users_on_disk();
    ASSERT_TRUE(with_bob.add_user(u"Bob"));
    ASSERT_TRUE(with_bob.save());
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        const char16_t* row;
    } cases[] = {
        {"a list that names Bob active put in place",
         [&] {
             data_objects::users other = with_bob;
             set_active_user(other, u"Bob");
             test_support::write_file(settings / "users.txt", other.write());
         },
         u"Ada"},
        {"a list without Ada put in place",
         [&] { test_support::write_file(settings / "users.txt", "2\n1" + test_support::user_record(u"Bob", 1)); },
         u"Ada"},
        {"Bob chosen on the users screen",
         [&] { ASSERT_EQ(select_user(select_user_request{u"Bob"}, host.state, nullptr), user_change::made); }, u"Bob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::write_file(settings / "users.txt", with_bob.write());
        std::filesystem::remove(settings / "hiscore_0.xml");
        apply_user_settings(host.state, nullptr);
        ASSERT_EQ(host.state.session.name(), u"Ada");
        start_and_build();
        c.meanwhile();
        key('M');
        run_pending();
        EXPECT_EQ(current<menuform::screen>().user_name->model().text, c.row) << "the menu names who plays";
        key(platform::vk::return_key);
        run_pending();
        lose_the_game(700);
        auto& over = current<gameOverForm::screen>();
        ASSERT_EQ(over.rank, 0);
        EXPECT_EQ(over.result.player_name, c.row);
        hiscore_table table(0);
        ASSERT_TRUE(table.load(board_state().margin));
        ASSERT_EQ(table.records.size(), 1u);
        EXPECT_EQ(table.records.begin()->second.name, c.row);
        key(platform::vk::return_key);
        run_pending();
        key(platform::vk::return_key);
        run_pending();
    }
}

// Publishing is offered for a game in the table, and only while a server is
// set: without one the attempt could only fail.
TEST_F(game_screen_flow, the_publish_button_needs_a_ranked_game_and_a_server)
{
    struct row {
        int rank;
        const char* server;
        bool offered;
    };
    const row rows[] = {
        {0, "", false}, {0, "http://127.0.0.1:9", true}, {-1, "http://127.0.0.1:9", false}, {-1, "", false}};
    for (const auto& r : rows) {
        ASSERT_TRUE(online::set_server_address(r.server));
        game_over_result result;
        result.hiscore_row = r.rank;
        commands::ShowGameOverFormCommand(result).execute();
        auto& over = current<gameOverForm::screen>();
        EXPECT_EQ(over.publish->window_object().visible != 0, r.offered) << r.rank << " " << r.server;
        EXPECT_FALSE(over.status->window_object().visible);
    }
    online::reset_server_address();
}

TEST_F(game_screen_flow, a_game_outside_the_table_goes_on_to_the_menu)
{
    start_and_build();
    // No points: nothing is entered.
    lose_the_game(0);
    EXPECT_EQ(current<gameOverForm::screen>().rank, -1);
    key(platform::vk::return_key);
    run_pending();
    EXPECT_EQ(current<menuform::screen>().buttons[1]->model().caption, u"Play");
}

TEST_F(game_screen_flow, keypad_keys_arrive_raw_and_act_as_the_main_row_digits)
{
    commands::ShowMenuFormCommand().execute();
    key(platform::vk::return_key);
    run_pending();
    auto& s = current<GameForm::screen>();
    auto selected_tabs = [&] {
        std::vector<int> on;
        for (int i = 0; i < game_object::tower_kind_count; ++i)
            if (s.tabs[static_cast<std::size_t>(i)]->model().selected)
                on.push_back(i);
        return on;
    };
    // The keypad's raw codes 0x60 to 0x69 share their values with lower-case
    // letters ('a' to 'i'); the keypad's other keys do too ('j' to 'o'), and
    // must not be read as the letters of the shortcuts.
    struct row {
        platform::wparam raw;
        bool cursor_shown;
        std::vector<int> tabs;
        // clang-format off
    } rows[] = {
        {platform::vk::numpad0 + 1, true, {0}},  {platform::vk::numpad0 + 3, true, {2}},
        {platform::vk::numpad0 + 7, true, {6}},  {platform::vk::numpad0 + 8, true, {6}},
        {platform::vk::numpad0 + 9, true, {6}},  {platform::vk::decimal, true, {6}},
        {platform::vk::subtract, true, {6}},     {platform::vk::numpad0 + 5, true, {4}},
        {platform::vk::numpad0, false, {}},
    };
    // clang-format on
    for (const auto& r : rows) {
        key(r.raw);
        EXPECT_EQ(game->cursor.shown, r.cursor_shown) << "key " << r.raw;
        EXPECT_EQ(selected_tabs(), r.tabs) << "key " << r.raw;
        if (!r.tabs.empty()) {
            EXPECT_EQ(game->cursor.chosen_kind, r.tabs[0]) << "key " << r.raw;
        }
    }
    // Keypad '.' (n) and '-' (m) neither called a wave nor left the screen.
    EXPECT_EQ(game->wave_index, 0);
    EXPECT_FALSE(host.pending);
}

// Each difficulty played to its end with the mouse and the keys alone: chosen
// on the new game screen, a sniper built, every wave called at once; the
// creatures walk through, the game over screen names the difficulty and every
// wave, and going on leads to a menu whose Play starts a new game.
TEST_F(game_screen_flow, each_difficulty_is_played_to_its_end)
{
    ResourceManager::SetStrings({{200, u"Continue"},
                                 {201, u"Play"},
                                 {202, u"Game over"},
                                 {203, u"You won"},
                                 {204, u"Easy"},
                                 {205, u"Normal"},
                                 {206, u"Hard"},
                                 {207, u"Expert"},
                                 {411, u"Bonus:"}});
    // The wave tables' lengths; one more call after the last wave finds none
    // and moves the counter one past the table, yet the game over screen
    // counts only the waves that went out.
    const struct {
        int difficulty;
        std::u16string name;
        int waves;
    } rows[] = {{0, u"Easy", 30}, {1, u"Normal", 80}, {2, u"Hard", 80}, {3, u"Expert", 80}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.difficulty);
        commands::ShowNewGameFormCommand().execute();
        // Difficulty buttons are items 1 to 4 of the layout above.
        click(240, 60 + 40 * (r.difficulty + 1) + 15);
        run_pending();
        ASSERT_TRUE(current<GameForm::screen>().game_board);
        EXPECT_EQ(game->difficulty, r.difficulty);
        key('1');
        click(8 + 8 * 14 + 7 + 26 / 4, 8 + 10 * 14 + 7 + 26 / 4);
        EXPECT_TRUE(game->towers.find_first({{10, 8}}));

        for (int i = 0; i < r.waves; ++i)
            key('N');
        EXPECT_EQ(game->wave_index, r.waves) << "every wave launched";
        key('N');
        EXPECT_EQ(game->wave_index, r.waves + 1) << "the call past the last wave";
        // Ticks alone move the game; a repaint now and then keeps the board's
        // paint in the run without making the test slow.
        auto* scope = notus::impl::details::display_scope::current();
        for (int i = 0; i < 5000 && !host.pending; ++i) {
            if (i % 16 == 0)
                scope->repaint_dirty_displays(nullptr);
            scope->broadcast_tick();
            drain();
        }
        ASSERT_TRUE(host.pending) << "the game did not end";
        run_pending();
        auto& over = current<gameOverForm::screen>();
        EXPECT_EQ(over.title->model().text, u"Game over");
        EXPECT_EQ(over.values[0]->model().text, r.name);
        const std::string shown_waves(over.values[1]->model().text.begin(), over.values[1]->model().text.end());
        EXPECT_EQ(shown_waves, std::to_string(r.waves));
        EXPECT_EQ(over.values[4]->model().text, u"0") << "no life is left";

        key(platform::vk::return_key);
        run_pending();
        EXPECT_EQ(current<menuform::screen>().buttons[1]->model().caption, u"Play");
    }
}

TEST_F(game_screen_flow, new_game_screen_starts_each_difficulty_and_the_tutorial)
{
    commands::ShowNewGameFormCommand().execute();
    auto* s = &current<NewGameForm::screen>();
    EXPECT_TRUE(s->back->window_object().focused);
    // The shipped tutorial plays back on a board that takes no input.
    click_tutorial();
    EXPECT_TRUE(game->game_started);
    EXPECT_TRUE(game->replay_playing);
    EXPECT_FALSE(processor::state().playback_list.empty());
    run_pending();
    EXPECT_TRUE(current<GameForm::screen>().replay_board);
    EXPECT_FALSE(current<GameForm::screen>().game_board);

    commands::ShowNewGameFormCommand().execute();
    s = &current<NewGameForm::screen>();
    notus::impl::event hard(notus::impl::make_clicked_event(3, 0));
    s->difficulties[2]->display().handle_event(hard);
    EXPECT_EQ(game->difficulty, 2);
    EXPECT_EQ(host.state.options.quick_game_type, 2);
    run_pending();
    EXPECT_TRUE(current<GameForm::screen>().game_board);
}

// The tutorial calls a wave early as a player would: the bonus it pays is
// said on the game screen, and a wave that was due anyway says nothing.
TEST_F(game_screen_flow, an_early_wave_played_back_by_the_tutorial_shows_its_bonus)
{
    struct call {
        int countdown;
        const char16_t* shown; // nullptr: no message
    };
    for (const call c : {call{400, u" 20"}, call{19, nullptr}}) {
        SCOPED_TRACE(c.countdown);
        commands::ShowNewGameFormCommand().execute();
        click_tutorial();
        run_pending();
        auto& game_screen = current<GameForm::screen>();
        ASSERT_TRUE(game_screen.replay_board);
        processor::state().playback_list = {commands::next_wave_command{}, commands::wait_command{3}};
        game->wave_countdown = c.countdown;
        const int wave = game->wave_index;
        frame();
        EXPECT_EQ(game->wave_index, wave + 1);
        EXPECT_EQ(game_screen.message_window->window_object().visible, c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(game_screen.message_window->model().text,
                      ResourceManager::GetString(res::text::early_wave_bonus) + c.shown);
        }
    }
}

// What the tower tabs hint says of the tutorial: a tab picked while it plays
// is marked, and builds nothing.
TEST_F(game_screen_flow, a_tab_picked_during_the_tutorial_is_marked_but_chooses_no_kind)
{
    commands::ShowNewGameFormCommand().execute();
    click_tutorial();
    run_pending();
    auto& game_screen = current<GameForm::screen>();
    processor::state().playback_list = {commands::wait_command{100}};
    key('2');
    EXPECT_TRUE(game_screen.tabs[1]->model().selected);
    EXPECT_FALSE(game->cursor.shown);
    const int money = game->money;
    click(8 + 8 * 14 + 7 + 26 / 4, 8 + 10 * 14 + 7 + 26 / 4);
    frame();
    EXPECT_EQ(game->money, money);
    EXPECT_TRUE(game->towers.towers.empty());
}

TEST_F(game_screen_flow, a_ranked_game_that_cannot_be_saved_says_so_offers_no_publish_and_goes_on_to_the_menu)
{
    start_and_build();
    key('N');
    game->points.total = 700;
    game->lives = 0;
    {
        // A full disk while the game ends.
        const test_support::scoped_file_size_limit full_disk(0);
        frame();
    }
    run_pending();
    auto& over = current<gameOverForm::screen>();
    EXPECT_EQ(over.values[5]->model().text, u"700") << "the total is still shown";
    EXPECT_EQ(over.rank, -1);
    EXPECT_FALSE(over.publish->window_object().visible);
    EXPECT_TRUE(over.status->window_object().visible);
    EXPECT_EQ(over.status->model().text, u"Your score could not be saved.");
    const auto settings = platform::to_path(get_settings_folder());
    EXPECT_FALSE(std::filesystem::exists(settings / "hiscore_0.xml"));
    EXPECT_FALSE(std::filesystem::exists(settings / platform::to_path(replay_file_name(0, 0))));

    // Going on shows the menu, not a table without the game.
    key(platform::vk::return_key);
    run_pending();
    EXPECT_EQ(current<menuform::screen>().buttons[1]->model().caption, u"Play");
}

// The pixels of a view's rectangle on the screen, row by row.
template <class V>
std::vector<std::uint32_t> pixels_of(const graphics::surface& s, const V& v)
{
    const auto& w = v->window_object();
    std::vector<std::uint32_t> out;
    for (int y = w.top; y < w.bottom; ++y)
        for (int x = w.left; x < w.right; ++x) {
            const paint_test::pixel p = at(s, x, y);
            out.push_back(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b);
        }
    return out;
}

// What the game screen shows of the selection: the panels and buttons up,
// the name in the strip, and the pixels of the tower info and the strip.
struct selection_look {
    bool tower_info, creature_info, under_object_info, upgrade, sell;
    GameForm::name_mode strip;
    std::u16string name;
    std::vector<std::uint32_t> tower_pixels, strip_pixels;
};

// The parts of the look that differ, by name.
std::string changes(const selection_look& a, const selection_look& b)
{
    std::string c;
    const auto note = [&](bool same, const char* what) {
        if (!same)
            c += std::string(c.empty() ? "" : ", ") + what;
    };
    note(a.tower_info == b.tower_info, "tower info shown");
    note(a.creature_info == b.creature_info, "creature info shown");
    note(a.under_object_info == b.under_object_info, "under-object info shown");
    note(a.upgrade == b.upgrade, "upgrade button shown");
    note(a.sell == b.sell, "sell button shown");
    note(a.strip == b.strip && a.name == b.name, "the strip's name");
    note(a.tower_pixels == b.tower_pixels, "the tower info's pixels");
    note(a.strip_pixels == b.strip_pixels, "the strip's pixels");
    return c;
}

selection_look look_of(const GameForm::screen& s, const graphics::surface& screen)
{
    return {s.tower_info->window_object().visible != 0,
            s.creature_info->window_object().visible != 0,
            s.under_object_info->window_object().visible != 0,
            s.upgrade_button->window_object().visible != 0,
            s.sell_button->window_object().visible != 0,
            s.name_strip->model().mode,
            s.name_strip->model().name,
            pixels_of(screen, s.tower_info),
            pixels_of(screen, s.name_strip)};
}

// A sale the tutorial plays back clears the screen as the player's own S
// does (see below): the panels and the name go at once and stay gone.
TEST_F(game_screen_flow, a_sale_played_back_by_the_tutorial_clears_the_panels_and_the_name)
{
    commands::ShowNewGameFormCommand().execute();
    click_tutorial();
    run_pending();
    auto& s = current<GameForm::screen>();
    ASSERT_TRUE(s.replay_board);
    // As the tutorial sells: a tower built, clicked, sold a tick later.
    processor::state().playback_list = {commands::build_command{10, 8, 0},    commands::wait_command{300},
                                        commands::board_click_command{10, 8}, commands::wait_command{0},
                                        commands::sell_command{10, 8},        commands::wait_command{1000}};
    for (int i = 0; i < 400 && !game->cursor.selected_tower(); ++i)
        frame();
    const auto tower = game->cursor.selected_tower();
    ASSERT_TRUE(tower);
    ASSERT_EQ(s.name_strip->model().mode, GameForm::name_mode::tower);
    ASSERT_TRUE(s.tower_info->window_object().visible);
    ASSERT_TRUE(s.sell_button->window_object().visible);

    frame();
    ASSERT_EQ(tower->state, 2) << "the sale was not played back";
    for (const char* when : {"as the sale begins", "after the sale"}) {
        SCOPED_TRACE(when);
        expect_the_look_of_a_sale(s);
        for (int i = 0; i < 100 && game->towers.find_first({{10, 8}}); ++i)
            frame();
        ASSERT_FALSE(game->towers.find_first({{10, 8}})) << "the sale never ended";
    }
}

// A live game takes no action once its record is near its bound: a sale
// refused there, by the S key or the sell button, leaves the tower standing,
// selected, with its panel, its buttons and its name as they were.
TEST_F(game_screen_flow, a_sale_refused_at_the_record_bound_changes_nothing_on_the_screen)
{
    start_and_build();
    auto& s = current<GameForm::screen>();
    auto tower = select_the_built_tower();
    ASSERT_TRUE(tower);
    frame();
    frame();
    ASSERT_EQ(game->cursor.selected_tower(), tower);
    const selection_look before = look_of(s, screen());
    ASSERT_TRUE(before.sell);
    ASSERT_EQ(before.strip, GameForm::name_mode::tower);

    // One entry more than the last record that takes an action.
    auto& record = processor::state().record_list;
    const std::size_t taking = processor::max_command_count - record_reserved_commands - 3;
    record.resize(taking + 1, commands::game_command{commands::wait_command{0}});
    const auto& sell = s.sell_button->window_object();
    const int sell_x = (sell.left + sell.right) / 2, sell_y = (sell.top + sell.bottom) / 2;
    struct way {
        const char* what;
        std::function<void()> press;
    };
    for (const way& w : {way{"the S key", [&] { key('S'); }}, way{"the sell button", [&] { click(sell_x, sell_y); }}}) {
        SCOPED_TRACE(w.what);
        w.press();
        frame();
        frame();
        EXPECT_EQ(record.size(), taking + 1);
        EXPECT_EQ(tower->state, 0);
        EXPECT_EQ(game->cursor.selected_tower(), tower);
        EXPECT_EQ(changes(before, look_of(s, screen())), "");
    }

    // With room for it the same button sells.
    record.resize(taking);
    click(sell_x, sell_y);
    EXPECT_EQ(tower->state, 2);
    EXPECT_FALSE(s.sell_button->window_object().visible);
}

TEST_F(game_screen_flow, the_u_and_s_keys_refresh_the_panels_as_the_buttons_do)
{
    start_and_build();
    auto& s = current<GameForm::screen>();
    // Select the tower by clicking it; its panel shows level 0.
    auto tower = select_the_built_tower();
    ASSERT_TRUE(tower);
    game->money = 5000;
    frame();
    frame();
    ASSERT_EQ(game->cursor.selected_tower(), tower);
    ASSERT_TRUE(s.tower_info->window_object().visible);
    const auto level0 = pixels_of(screen(), s.tower_info);

    key('U');
    EXPECT_EQ(tower->level, 1);
    frame();
    EXPECT_NE(pixels_of(screen(), s.tower_info), level0) << "the panel still shows level 0";

    for (int i = 0; i < 1000 && tower->state != 0; ++i)
        frame();
    key('S');
    // As the sell button leaves them: the sold tower is gone from the panels at once.
    EXPECT_EQ(tower->state, 2);
    expect_the_look_of_a_sale(s);
    key('S'); // the tower on its way out is not sold twice
    const auto kinds = recorded_kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), int(commands::sell_kind)), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), int(commands::upgrade_kind)), 1);
}

} // namespace
