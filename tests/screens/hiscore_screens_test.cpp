// The about screen, the hiscore table and the hiscore map, played through
// the screens' commands and real input, with tables written to disk the way
// a finished game writes them.
#include "tests/screens/screen_fixture.hpp"

#include "foundation/game_random.hpp"
#include "game/state_hash.hpp"
#include "online/server.hpp"
#include "player_data/hiscore_table.hpp"
#include "screens/about_form.hpp"
#include "screens/game_form.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/hiscore_map_form.hpp"
#include "screens/menu_form.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using paint_test::at;

// Plays through the about screen, the hiscore table and the hiscore map and checks their models,
// the draw list and some painted pixels. Most tests write a table to disk with write_table(), open
// a screen by executing its command and compare what it read back. Clicks and keys that change the
// screen leave a pending command, so run_pending() must follow before the new screen is looked up.
// The strings, the server address and the current draw list are global: the fixture sets the first
// two for each test, and the last tests check that the map swaps the draw list and gives the
// game's own back.
struct stored_game {
    std::int32_t score;
    std::u16string name;
    std::vector<tower_entry> towers = {};
};

class hiscore_screens : public screens_test::screen_flow {
protected:
    void SetUp() override
    {
        screen_flow::SetUp();
        // Set after the base class's set-up, so these are the texts the screens find.
        ResourceManager::SetStrings({{201, u"Play"},
                                     {204, u"Easy"},
                                     {205, u"Normal"},
                                     {206, u"Hard"},
                                     {207, u"Expert"},
                                     {1000, u"2026"},
                                     {1001, u"Copyright"},
                                     {1002, u"Version"},
                                     {1003, u"A game by"},
                                     {1004, u"E-Mail:"}});
        online::reset_server_address();
        // The empty address means no server, so the tests do not depend on a configured one; the
        // web button's test sets its own.
        online::set_server_address("");
    }
    void TearDown() override
    {
        // The address is global and would otherwise carry over into the next test.
        online::reset_server_address();
        screen_flow::TearDown();
    }

    // Writes the table of the difficulty as the game over does; file index i for game i.
    static void write_table(int difficulty, const std::vector<stored_game>& games)
    {
        // Starts from an empty table, so a second call for the same difficulty replaces what was
        // on disk and does not add to it.
        hiscore_table table(difficulty);
        // Counts in the order of the argument, not by rank: a game given second keeps index 1 even
        // if its score puts it first.
        std::int32_t index = 0;
        for (const auto& g : games)
            table.insert(g.score, hiscore_entry{index++, g.name, g.towers});
        ASSERT_TRUE(table.save(board_state().margin));
    }

    // Rows without a record are hidden, not removed, so the names are gathered from the visible
    // ones.
    std::vector<std::u16string> shown_names()
    {
        std::vector<std::u16string> names;
        for (const auto& row : current<hiscore_form::screen>().rows)
            if (row->window_object().visible)
                names.push_back(row->model().name);
        return names;
    }

    // Copies the shared pointers. The copy keeps the objects alive, and comparing two copies tells
    // whether they are the same objects in the same order, not merely equal ones.
    std::vector<std::shared_ptr<draw::base>> drawn() const
    {
        return {draw::current_draw_list->items.begin(), draw::current_draw_list->items.end()};
    }
};

// ---- about ----

TEST_F(hiscore_screens, the_about_text_shows_its_lines_in_order)
{
    aboutform::set_support_address(u"help@example.net");
    commands::ShowAboutFormCommand().execute();
    auto& about = current<aboutform::screen>();
    EXPECT_EQ(about.caption->model().text, u"About");
    const auto& lines = about.text->text_view->model().wrapper.lines();
    // The year and the word before it are separate strings joined on one line, and the space at
    // the end of the fourth line survives the wrapping.
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"Varnholt", u"Version 1.1", u"", u"A game by Orrindale ",
                                                  u"Copyright 2026", u"", u"E-Mail:", u"help@example.net"}));
}

TEST_F(hiscore_screens, about_text_pieces_stand_without_their_texts_and_keep_their_own_line_ends)
{
    struct text_case {
        const char* what;
        std::map<std::int32_t, std::u16string> texts;
        // In the second case "Made\r by\n us" breaks after "Made"; the space that would begin the
        // new line is dropped and the LF vanishes, which leaves "by us" followed by the name.
        std::vector<std::u16string> lines;
    };
    // clang-format off
    const text_case cases[] = {
        {"all five texts empty", {},
         {u"Varnholt", u"1.1", u"", u"Orrindale ", u"", u"", u"", u"x@y.z"}},
        {"a CR in a text ends a line, a LF is skipped", {{1003, u"Made\r by\n us"}, {1004, u"email:"}},
         {u"Varnholt", u"1.1", u"", u"Made", u"by us Orrindale ", u"", u"", u"email:", u"x@y.z"}},
    };
    // clang-format on
    aboutform::set_support_address(u"x@y.z");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole set of strings. The second case lists no version text, so its line
        // reads "1.1" without a word or a space before it.
        ResourceManager::SetStrings(c.texts);
        commands::ShowAboutFormCommand().execute();
        EXPECT_EQ(current<aboutform::screen>().text->text_view->model().wrapper.lines(), c.lines);
    }
}

TEST_F(hiscore_screens, only_the_back_button_leaves_the_about_screen)
{
    commands::ShowAboutFormCommand().execute();
    // The text box keeps its own clicks; the caption is no button.
    click(200, 200);
    click(200, 40);
    EXPECT_FALSE(host.pending);
    // The back button. That this click does lead away shows that the two before it were ignored,
    // not lost.
    click(240, 430);
    run_pending();
    EXPECT_EQ(current<menuform::screen>().buttons[1]->model().caption, u"Play");
}

// ---- the table ----

TEST_F(hiscore_screens, the_menu_opens_the_table_of_the_games_difficulty_and_the_about_screen)
{
    write_table(2, {{500, u"Ada"}});
    // The menu takes the difficulty from the game, so the table opened must be the one written
    // above.
    game->difficulty = 2;
    commands::ShowMenuFormCommand().execute();
    // Menu items 6 (hiscores) and 9 (about) in the test layout.
    click(240, 60 + 40 * 6 + 15);
    run_pending();
    auto& table = current<hiscore_form::screen>();
    EXPECT_EQ(table.shown_difficulty, 2);
    EXPECT_EQ(table.difficulties->label_box->model().text, u"Hard");
    EXPECT_EQ(shown_names(), (std::vector<std::u16string>{u"Ada"}));
    // The menu names no row, so the first one is not marked although it holds a record.
    EXPECT_FALSE(table.rows[0]->model().highlight);

    commands::ShowMenuFormCommand().execute();
    // Items stand 40 pixels apart from y 60, so item 9 begins at 420 and the click at 435 falls
    // inside it.
    click(240, 60 + 40 * 9 + 15);
    run_pending();
    EXPECT_EQ(current<aboutform::screen>().text->text_view->model().wrapper.lines().front(), u"Varnholt");
}

TEST_F(hiscore_screens, rows_show_the_first_ten_records_of_the_table_on_disk)
{
    // Two more than the ten rows, and out of order: Uma with 50 and Vi with 10 must fall off the
    // end.
    std::vector<stored_game> twelve;
    const char16_t* names[] = {u"Kai", u"Lu", u"Mo", u"Ny", u"Oz", u"Pia", u"Qi", u"Ro", u"Sy", u"Tu", u"Uma", u"Vi"};
    const int scores[] = {300, 900, 500, 900, 100, 700, 200, 800, 600, 400, 50, 10};
    for (int i = 0; i < 12; ++i)
        twelve.push_back({scores[i], names[i]});
    write_table(2, twelve);
    // A second table with other names, so that reading the wrong file would be noticed.
    write_table(1, {{40, u"Ada"}, {70, u"Bo"}, {55, u"Cy"}});

    struct table_case {
        int difficulty;
        std::vector<std::u16string> names;
        std::vector<int> scores;
    };
    // Highest first; of the two 900s the one entered first stays in front.
    const table_case cases[] = {
        {2,
         {u"Lu", u"Ny", u"Ro", u"Pia", u"Sy", u"Mo", u"Tu", u"Kai", u"Qi", u"Oz"},
         {900, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {1, {u"Bo", u"Cy", u"Ada"}, {70, 55, 40}},
        {0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        // Row -1 asks for no highlight. Difficulty 0 has no file at all, which must give an empty
        // list and no error.
        commands::ShowHiScoreFormCommand{-1, c.difficulty}.execute();
        if (c.names.size() == 10) {
            // The caption is the rank, which counts from 1, then a dot and the name; row index 9
            // therefore shows "10.".
            EXPECT_EQ(hiscore_form::row_caption(current<hiscore_form::screen>().rows[9]->model()), u"10. Oz");
        }
        auto& s = current<hiscore_form::screen>();
        EXPECT_EQ(shown_names(), c.names);
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            EXPECT_EQ(s.rows[i]->model().score, c.scores[i]);
            EXPECT_EQ(s.rows[i]->model().rank, static_cast<int>(i) + 1);
            EXPECT_FALSE(s.rows[i]->model().highlight);
        }
        // The names of the difficulties have consecutive string numbers, so the difficulty is the
        // offset from the easy one.
        EXPECT_EQ(s.difficulties->label_box->model().text,
                  ResourceManager::GetString(res::text::difficulty_easy + c.difficulty));
        if (!c.names.empty()) {
            EXPECT_EQ(hiscore_form::row_caption(s.rows[0]->model()), u"1. " + c.names[0]);
        }
        EXPECT_TRUE(s.back->window_object().focused);
    }
}

TEST_F(hiscore_screens, the_command_highlights_its_row_only_when_it_names_one)
{
    write_table(0, {{500, u"Ada"}, {400, u"Bo"}, {300, u"Cy"}});
    struct row_case {
        int row;
        std::vector<bool> highlighted;
    };
    // -1 and 10 lie just outside the ten rows on either side; both must mark nothing.
    const row_case cases[] = {
        {0, {true, false, false}}, {2, {false, false, true}}, {-1, {false, false, false}}, {10, {false, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        commands::ShowHiScoreFormCommand{c.row, 0}.execute();
        auto& s = current<hiscore_form::screen>();
        for (std::size_t i = 0; i < c.highlighted.size(); ++i)
            EXPECT_EQ(s.rows[i]->model().highlight, c.highlighted[i]) << i;
    }
    // The highlighted row is drawn in its own colour.
    commands::ShowHiScoreFormCommand{0, 0}.execute();
    // Lets the screen be painted before its pixels are read.
    for (int i = 0; i < 12; ++i)
        frame();
    // Rows begin at y 84 and are 28 high, so this compares the same spot, 3 pixels down, in rows
    // one and two: y 87 and y 115.
    EXPECT_NE(at(screen(), 50, 84 + 3).r, at(screen(), 50, 84 + 28 + 3).r);
}

TEST_F(hiscore_screens, the_combo_box_switches_the_table_and_keeps_the_highlighted_row)
{
    write_table(0, {{500, u"Ada"}});
    write_table(1, {{90, u"Bo"}, {80, u"Cy"}});
    commands::ShowHiScoreFormCommand{0, 0}.execute();
    // The reference stays good for the whole test, because the combo box refills the rows of this
    // screen and opens no new one.
    auto& s = current<hiscore_form::screen>();
    EXPECT_EQ(shown_names(), (std::vector<std::u16string>{u"Ada"}));

    // Open the list with a click on the closed field, choose its second row.
    click(360, 36);
    ASSERT_TRUE(s.difficulties->list->window_object().visible);
    // The open list begins at y 46 with rows 25 high, so y 83 lies in the second one, which is
    // index 1.
    click(360, 46 + 25 + 12);
    EXPECT_FALSE(s.difficulties->list->window_object().visible);
    EXPECT_EQ(s.shown_difficulty, 1);
    EXPECT_EQ(s.difficulties->label_box->model().text, u"Normal");
    EXPECT_EQ(shown_names(), (std::vector<std::u16string>{u"Bo", u"Cy"}));
    // The highlight belongs to the row number and not to the player: it was on Ada and is now on
    // Bo.
    EXPECT_TRUE(s.rows[0]->model().highlight);

    // Choosing the difficulty on show again reads nothing anew.
    write_table(1, {{95, u"Dee"}});
    // The file now holds Dee, but the choice has not changed, so the old rows stay.
    notus::custom_combobox::select_item(*s.difficulties, 1);
    EXPECT_EQ(shown_names(), (std::vector<std::u16string>{u"Bo", u"Cy"}));
    // Going to a difficulty without a table and back makes the choice change, and the file is read
    // again.
    notus::custom_combobox::select_item(*s.difficulties, 3);
    EXPECT_EQ(shown_names(), std::vector<std::u16string>{});
    notus::custom_combobox::select_item(*s.difficulties, 1);
    EXPECT_EQ(shown_names(), (std::vector<std::u16string>{u"Dee"}));
}

TEST_F(hiscore_screens, a_damaged_table_shows_its_readable_records_or_nothing)
{
    const auto folder = platform::to_path(get_settings_folder());
    // No table has been saved in this test, so the folder may not exist yet.
    std::filesystem::create_directories(folder);
    struct file_case {
        const char* what;
        std::string bytes;
        std::vector<std::u16string> names;
    };
    const file_case cases[] = {
        {"not XML", "\x01\x02garbage", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the screen reads them. The number in the name is the difficulty.
        std::ofstream(folder / "hiscore_3.xml", std::ios::binary) << c.bytes;
        commands::ShowHiScoreFormCommand{-1, 3}.execute();
        EXPECT_EQ(shown_names(), c.names);
    }
}

TEST_F(hiscore_screens, the_web_button_shows_only_with_a_server)
{
    commands::ShowHiScoreFormCommand{-1, 0}.execute();
    EXPECT_FALSE(current<hiscore_form::screen>().web->window_object().visible);
    ASSERT_TRUE(online::set_server_address("http://127.0.0.1:9"));
    // The screen is opened again, so that it is built with the address in place.
    commands::ShowHiScoreFormCommand{-1, 0}.execute();
    EXPECT_TRUE(current<hiscore_form::screen>().web->window_object().visible);
}

TEST_F(hiscore_screens, a_row_click_opens_that_entrys_map_and_back_returns_to_its_row)
{
    write_table(1, {{900, u"Ada", {{3, 4, 0, 1}}}, {800, u"Bo", {{5, 6, 1, 2}}}, {700, u"Cy", {{7, 8, 4, 3}}}});
    commands::ShowHiScoreFormCommand{-1, 1}.execute();
    // Row 3 (id 10) is the third entry.
    click(240, 84 + 2 * 28 + 14);
    run_pending();
    auto& map = current<hiscore_map_form::screen>();
    // entry_index is the place in the table, file_index the number stored with the entry. They
    // agree here because the games were written in falling order of score.
    EXPECT_EQ(map.entry_index, 2);
    EXPECT_EQ(map.difficulty, 1);
    EXPECT_TRUE(map.entry_found);
    EXPECT_EQ(map.file_index, 2);
    EXPECT_TRUE(map.back->window_object().focused);
    const auto towers = drawn();
    ASSERT_EQ(towers.size(), 1u);
    // Cy's tower is of kind 4, the others' are of kinds 0 and 1, so the type shows that the right
    // entry was opened.
    EXPECT_NE(std::dynamic_pointer_cast<draw::targetless_tower>(towers[0]), nullptr);

    // Works without a click because the back button has the focus on entry.
    key(platform::vk::return_key);
    run_pending();
    auto& table = current<hiscore_form::screen>();
    EXPECT_EQ(table.shown_difficulty, 1);
    // The map hands its entry index and difficulty back, so the table marks row 2 although it was
    // first opened without a highlight.
    EXPECT_TRUE(table.rows[2]->model().highlight);
    EXPECT_FALSE(table.rows[0]->model().highlight);
}

TEST_F(hiscore_screens, the_back_button_of_the_table_goes_to_the_menu)
{
    commands::ShowHiScoreFormCommand{-1, 0}.execute();
    key(platform::vk::return_key);
    run_pending();
    EXPECT_EQ(current<menuform::screen>().buttons[1]->model().caption, u"Play");
}

// ---- the map ----

TEST_F(hiscore_screens, map_towers_take_their_kind_cell_and_level_in_stored_order)
{
    // Row, column, kind, level.
    write_table(0, {{100, u"Ada", {{2, 3, 0, 0}, {4, 5, 3, 4}, {6, 7, 4, 2}, {8, 9, 5, 1}, {10, 11, 6, 3}}}});
    commands::ShowHiScoreMapFormCommand{0, 0}.execute();
    const auto d = drawn();
    ASSERT_EQ(d.size(), 5u);
    struct expected {
        // Found out by casts: kinds 0 and 3 are rotating towers, 5 is the earthquake tower and 6
        // the radar tower. Kind 4 is none of the three.
        bool is_rotating, is_earthquake, is_radar;
        int level;
        // x comes from the column and y from the row. The first tower, row 2 and column 3, stands
        // at 8 + 4 * 14 = 64 and 8 + 3 * 14 = 50.
        double x, y;
    };
    // Cells sit one cell in from the board origin (8, 8), 14 pixels each.
    const expected e[] = {
        {true, false, false, 0, 8 + 4 * 14, 8 + 3 * 14},   {true, false, false, 4, 8 + 6 * 14, 8 + 5 * 14},
        {false, false, false, 2, 8 + 8 * 14, 8 + 7 * 14},  {false, true, false, 1, 8 + 10 * 14, 8 + 9 * 14},
        {false, false, true, 3, 8 + 12 * 14, 8 + 11 * 14},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The cast to the common base comes first, since level, position and angle are read
        // through it.
        auto t = std::dynamic_pointer_cast<draw::tower_base>(d[i]);
        ASSERT_TRUE(t);
        EXPECT_EQ(std::dynamic_pointer_cast<draw::tower>(t) != nullptr, e[i].is_rotating);
        EXPECT_EQ(std::dynamic_pointer_cast<draw::earthquake_tower>(t) != nullptr, e[i].is_earthquake);
        EXPECT_EQ(std::dynamic_pointer_cast<draw::radar_tower>(t) != nullptr, e[i].is_radar);
        EXPECT_EQ(t->level, e[i].level);
        EXPECT_EQ(t->x, e[i].x);
        EXPECT_EQ(t->y, e[i].y);
        EXPECT_EQ(t->layer, 9);
        // The map may give a tower any of three angles, so the test accepts each of them.
        EXPECT_TRUE(t->angle == 0.0 || t->angle == 1.0 || t->angle == 2.0) << t->angle;
    }
    // The settled earthquake picture.
    EXPECT_EQ(std::dynamic_pointer_cast<draw::tower_base>(d[3])->frame,
              std::dynamic_pointer_cast<draw::tower_base>(d[3])->frame_count - 1);

    // The first tower is painted with its kind's strip, one cell up and left of its point.
    for (int i = 0; i < 12; ++i)
        frame();
    // The point is (64, 50); one cell up and left of it is (50, 36), and the pixel read lies 2
    // further in, at (52, 38).
    EXPECT_EQ(at(screen(), 8 + 3 * 14 + 2, 8 + 2 * 14 + 2).b, 10);
}

// A level outside 0 to 4 is moved to the nearest end and the tower kept, since it can still be
// drawn. An unknown kind or a cell off the board has no sensible replacement, so no tower is made.
TEST_F(hiscore_screens, a_stored_tower_out_of_range_is_clamped_or_left_out)
{
    struct tower_case {
        const char* what;
        tower_entry t;
        bool made;
        // Compared only when a tower is made; the 0 in the other cases is a filler.
        int level;
    };
    // 2147483647 is the largest 32-bit value: adding the one cell of border to it before checking
    // the range would overflow.
    const tower_case cases[] = {
        {"level below 0", {2, 3, 1, -3}, true, 0},
        {"level above 4", {2, 3, 6, 7}, true, 4},
        {"level 4", {2, 3, 2, 4}, true, 4},
        {"unknown kind", {2, 3, 9, 1}, false, 0},
        {"negative kind", {2, 3, -1, 1}, false, 0},
        {"row off the board", {26, 3, 0, 1}, false, 0},
        {"far off the board", {2, 2147483647, 0, 1}, false, 0},
        {"negative column", {2, -1, 0, 1}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is the angle, which the map otherwise picks itself; fixing it makes
        // the result predictable.
        const auto d = hiscore_map_form::make_stored_tower(c.t, 1);
        ASSERT_EQ(d != nullptr, c.made);
        if (d) {
            EXPECT_EQ(d->level, c.level);
            EXPECT_EQ(d->angle, 1.0);
        }
    }
}

TEST_F(hiscore_screens, a_missing_entry_shows_a_bare_board_and_its_replay_buttons_do_nothing)
{
    // One entry, so index 1 is the first place past the end.
    write_table(2, {{100, u"Ada", {{2, 3, 0, 0}}}});
    struct missing_case {
        const char* what;
        int entry, difficulty;
    };
    const missing_case cases[] = {{"beyond the last entry", 1, 2}, {"no table", 0, 3}, {"negative", -1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        commands::ShowHiScoreMapFormCommand{c.entry, c.difficulty}.execute();
        auto& map = current<hiscore_map_form::screen>();
        EXPECT_FALSE(map.entry_found);
        EXPECT_TRUE(drawn().empty());
        for (int id = 2; id <= 4; ++id) {
            // The click is handed straight to the button, without going through the mouse
            // position. The ids 2 to 4 belong to glyphs 0 to 2.
            notus::impl::event record(notus::impl::make_clicked_event(id, 0));
            map.glyphs[static_cast<std::size_t>(id - 2)]->display().handle_event(record);
            EXPECT_FALSE(host.pending) << id;
        }
    }
}

TEST_F(hiscore_screens, the_map_draws_its_own_list_and_hands_the_games_back_untouched)
{
    write_table(0, {{100, u"Ada", {{2, 3, 0, 0}, {4, 5, 1, 1}}}});
    // The pointer tells which list is current, the copy below what it holds; both must be the same
    // again afterwards.
    auto* game_list = draw::current_draw_list;
    const std::vector<std::shared_ptr<draw::base>> before = drawn();
    commands::ShowHiScoreMapFormCommand{0, 0}.execute();
    EXPECT_NE(draw::current_draw_list, game_list);
    EXPECT_EQ(drawn().size(), 2u);
    key(platform::vk::return_key);
    run_pending();
    EXPECT_EQ(draw::current_draw_list, game_list);
    EXPECT_EQ(drawn(), before);
}

// A game paused in the middle, then either left alone or interrupted by a
// look at a stored map, then played on: it must end up the same.
TEST_F(hiscore_screens, a_map_visited_during_a_paused_game_changes_nothing_of_that_game)
{
    write_table(0, {{100, u"Ada", {{2, 3, 0, 0}, {4, 5, 1, 1}, {6, 7, 2, 2}, {8, 9, 3, 3}}}});
    // Plays one fixed sequence of input and returns a hash of the final state. The visit is the
    // one difference between the two runs, so differing hashes mean that it left something behind.
    auto play = [&](bool visit) {
        // The same seed in both runs, or the games would differ through chance alone.
        game_random::srand(4242);
        commands::ShowMenuFormCommand().execute();
        key(platform::vk::return_key);
        run_pending();
        key('1');
        // 26 / 4 is 6 in whole numbers, so the click lands at (133, 161).
        click(8 + 8 * 14 + 7 + 26 / 4, 8 + 10 * 14 + 7 + 26 / 4);
        key('N');
        for (int i = 0; i < 60; ++i)
            frame();
        // Leaves the running game for the menu, from where it is continued below.
        key('M');
        run_pending();
        // Holds on to the game's objects, to be compared with the list after the visit.
        const auto kept = drawn();
        if (visit) {
            commands::ShowHiScoreFormCommand{-1, 0}.execute();
            click(240, 84 + 14);
            run_pending();
            // Four is the number of towers stored with Ada's entry, so the map's list is the
            // current one now.
            EXPECT_EQ(drawn().size(), 4u);
            // Frames that pass while the map is open must not move the game on.
            for (int i = 0; i < 20; ++i)
                frame();
            key(platform::vk::return_key);
            run_pending();
            EXPECT_EQ(drawn(), kept);
            // Back on the menu, where the run without a visit already is, so Return below does the
            // same in both.
            commands::ShowMenuFormCommand().execute();
        }
        key(platform::vk::return_key);
        run_pending();
        EXPECT_FALSE(game->paused);
        // Long enough for a small difference in the state to spread before it is hashed.
        for (int i = 0; i < 400; ++i)
            frame();
        return game_object::state_hash(*game);
    };
    const auto undisturbed = play(false);
    // The second run has to begin from a fresh game as the first did.
    new_game();
    EXPECT_EQ(play(true), undisturbed);
}

} // namespace
