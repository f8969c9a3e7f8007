/*
 * Checks the game's wave tables and how a wave is launched from them. The table tests compare
 * chosen rows, then rules over every row, then the speed that make() derives from a row. The
 * launch tests set wave_index and the countdown on the fixture's game, call start_next_wave() and
 * walk the creature cells to see where the creatures stand. Where positions are random, a second
 * generator with the same seed or state repeats the expected draws. The order and number of draws
 * are therefore part of what is tested, so a changed launch can fail even when its creatures look
 * reasonable.
 */
#include <algorithm>
#include <map>
#include <set>

#include "game_fixture.hpp"

using game_object::wave_row;
using game_object::wave_tables;
using path_algorithm::matrix_coord_type;

TEST(wave_tables, rows_as_the_tables_give_them)
{
    // Rows copied from the game's four wave tables, first, last and a few
    // between with every flag set somewhere.
    const std::vector<wave_row>* const easy = &wave_tables::easy();
    const std::vector<wave_row>* const tutorial = &wave_tables::tutorial();
    const std::vector<wave_row>* const normal = &wave_tables::normal();
    const std::vector<wave_row>* const hard = &wave_tables::hard();
    const struct {
        const char* table_name;
        const std::vector<wave_row>* table;
        int wave; // from 1
        wave_row row;
    } rows[] = {
        {"easy", easy, 1, {16, 20, 0, 0, 1, 0, 0, 5, 2, 10, 4}},
        {"easy", easy, 5, {25, 20, 0, 0, 1, 0, 0, 50, 3, 7, 1}},
        {"easy", easy, 7, {25, 20, 0, 0, 1, 0, 1, 45, 3, 10, 0}},
        {"easy", easy, 30, {25, 2, 0, 0, 1, 0, 0, 3000, 100, 10, 7}},
        {"tutorial", tutorial, 2, {30, 20, 0, 0, 1, 0, 0, 5, 30, 10, 1}},
        {"tutorial", tutorial, 4, {16, 20, 0, 0, 1, 0, 0, 16, 3, 16, 3}},
        {"normal", normal, 3, {16, 20, 0, 0, 1, 1, 0, 8, 1, 10, 2}},
        {"normal", normal, 66, {25, 20, 0, 0, 0, 0, 0, 4000, 25, 10, 4}},
        {"normal", normal, 67, {25, 20, 0, 1, 1, 0, 0, 4200, 25, 10, 6}},
        {"normal", normal, 69, {25, 20, 1, 0, 1, 0, 0, 3500, 10, 10, 5}},
        {"hard", hard, 1, {8, 20, 0, 0, 1, 0, 0, 5, 1, 10, 4}},
        {"hard", hard, 41, {25, 20, 0, 0, 1, 0, 0, 1000, 4, 10, 4}},
        {"hard", hard, 80, {0, 2, 0, 0, 1, 0, 0, 100000, 200, 10, 7}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.table_name << " wave " << r.wave);
        // Waves count from 1 and rows from 0, so wave 30 of the easy table is at(29). at() throws
        // on a table that is too short instead of reading past its end.
        const wave_row& got = r.table->at(static_cast<std::size_t>(r.wave - 1));
        const wave_row& want = r.row;
        EXPECT_EQ(got.delay, want.delay);
        EXPECT_EQ(got.count, want.count);
        EXPECT_EQ(got.flying, want.flying);
        EXPECT_EQ(got.jamming, want.jamming);
        EXPECT_EQ(got.visible, want.visible);
        EXPECT_EQ(got.explodes, want.explodes);
        EXPECT_EQ(got.split, want.split);
        EXPECT_EQ(got.life, want.life);
        EXPECT_EQ(got.reward, want.reward);
        EXPECT_EQ(got.factor_tenths, want.factor_tenths);
        EXPECT_EQ(got.type, want.type);
    }
}

TEST(wave_tables, rules_that_hold_in_every_table)
{
    struct table {
        const std::vector<wave_row>& rows;
        std::size_t length;
    };
    const table tables[] = {{wave_tables::easy(), 30},
                            {wave_tables::tutorial(), 20},
                            {wave_tables::normal(), 80},
                            {wave_tables::hard(), 80}};
    int type4 = 0, invisible = 0;
    for (const table& t : tables) {
        EXPECT_EQ(t.rows.size(), t.length);
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const wave_row& r = t.rows[i];
            SCOPED_TRACE(::testing::Message() << "table of " << t.length << ", wave " << i + 1);
            // Comparing two truth values checks both directions: a type 0 row must split, and a
            // row of another type must not. The next three lines work the same way.
            EXPECT_EQ(r.split == 1, r.type == 0);
            EXPECT_EQ(r.explodes == 1, r.type == 2);
            EXPECT_EQ(r.flying == 1, r.type == 5);
            EXPECT_EQ(r.jamming == 1, r.type == 6);
            EXPECT_EQ(r.count, r.type == 7 ? 2 : 20);
            // This rule runs one way: an invisible row must be type 4, but a type 4 row may be
            // visible.
            EXPECT_TRUE(r.visible == 1 || r.type == 4);
            EXPECT_GE(r.type, 0);
            EXPECT_LE(r.type, 7);
            int factor = 10;
            // i counts from 0, so i == 1 is wave 2. Type 1 rows have factor 7 except in wave 2,
            // where it is 10, as in the tutorial row {30, 20, ..., 10, 1}. In the same way type 3
            // has 20, but 16 in wave 4.
            if (r.type == 1)
                factor = i == 1 ? 10 : 7;
            if (r.type == 3)
                factor = i == 3 ? 16 : 20;
            EXPECT_EQ(r.factor_tenths, factor);
            type4 += r.type == 4;
            invisible += r.visible == 0;
        }
    }
    // The two counters run on across the four tables, so these are grand totals: 43 type 4 rows,
    // of which 14 are invisible and 29 visible. Adding or changing a row of that type in one table
    // moves them.
    EXPECT_EQ(type4, 43);
    EXPECT_EQ(invisible, 14);
    EXPECT_EQ(wave_tables::normal().back().delay, 0);
    EXPECT_EQ(wave_tables::hard().back().delay, 0);
}

TEST(wave_tables, speeds_scale_with_the_cell_size)
{
    const wave_row fast{16, 20, 0, 0, 1, 0, 0, 5, 2, 20, 3};
    const wave_row slow{16, 20, 0, 0, 1, 0, 0, 5, 2, 7, 1};
    // The factor is in tenths and the speed is cell size * factor / 14: 21 * 2.0 / 14 = 3.0.
    EXPECT_EQ(wave_tables::make(fast, 21).speed, 3.0);
    // The exact comparison repeats the calculation in the same order, because rounding may keep
    // the result from being the literal 1.05. The next line checks the readable value within a
    // tolerance.
    EXPECT_EQ(wave_tables::make(slow, 21).speed, 21 * 0.7 / 14.0);
    EXPECT_NEAR(wave_tables::make(slow, 21).speed, 1.05, 1e-12);
}

// TEST_F needs a class with the suite's name; this one adds nothing to the fixture that supplies
// game().
class waves : public game_test::game_fixture {};

TEST_F(waves, early_start_pays_countdown_over_twenty)
{
    auto& g = game();
    struct row {
        int countdown, paid;
    };
    // The payment is a whole-number division: 800 / 20 = 40, 39 / 20 = 1 and 19 / 20 = 0. Each row
    // starts from a reset, so bonus and points hold one payment and not a running sum.
    for (const row& t : {row{800, 40}, row{39, 1}, row{19, 0}}) {
        g.reset();
        g.wave_countdown = t.countdown;
        EXPECT_TRUE(g.start_next_wave());
        EXPECT_EQ(g.bonus, t.paid) << t.countdown;
        EXPECT_EQ(g.points.total, t.paid) << t.countdown;
        EXPECT_TRUE(g.points.popups.empty());
        // The new countdown comes from the launched row's delay: 16 * 20 + 19 = 339 for the first
        // easy wave.
        EXPECT_EQ(g.wave_countdown, 339);
        EXPECT_EQ(g.wave_index, 1);
    }
}

TEST_F(waves, after_the_last_wave_the_countdown_stands_at_519)
{
    auto& g = game();
    g.select_wave_block(1);
    // Index 79 is the last of the 80 normal rows. The first call launches it, the second finds no
    // row, moves the index to 81 and sets the end state, and the third must leave the index where
    // it is.
    g.wave_index = 79;
    EXPECT_TRUE(g.start_next_wave());
    EXPECT_EQ(g.wave_countdown, 19); // delay 0
    EXPECT_FALSE(g.start_next_wave());
    EXPECT_EQ(g.wave_index, 81);
    EXPECT_EQ(g.wave_countdown, 519);
    EXPECT_EQ(g.countdown_step, 0);
    EXPECT_TRUE(g.all_waves_launched);
    EXPECT_FALSE(g.start_next_wave());
    EXPECT_EQ(g.wave_index, 81);
}

TEST_F(waves, boss_wave_spots_on_one_and_two_entrances)
{
    auto& g = game();
    g.wave_index = 19; // easy wave 20: two bosses, not split
    g.wave_countdown = 0;
    // The game's generator and the local copy get the same seed, so the copy foretells the
    // launch's draws without using them up.
    game_random::srand(7);
    game_random::lcg draws(7);
    g.start_next_wave();
    std::vector<game_object::creature_ptr> all;
    for (const auto& r : g.creatures.cells)
        for (const auto& c : r.creatures)
            all.push_back(c);
    ASSERT_EQ(all.size(), 2u);
    // One entrance: both one cell left of the board, each on its own gate row;
    // draws: row, jitter, jitter, row, jitter, jitter.
    const int row1 = 9 + draws.next() % 9;
    // These two results are the first boss's jitter. They are thrown away so that the next draw is
    // the second boss's row.
    draws.next();
    draws.next();
    const int row2 = 9 + draws.next() % 9;
    // Cells are not walked in launch order, and both bosses may draw the same row, so the rows are
    // compared as a multiset.
    std::multiset<int> rows = {all[0]->cell.row, all[1]->cell.row};
    EXPECT_EQ(rows, (std::multiset<int>{row1, row2}));
    for (const auto& c : all) {
        EXPECT_EQ(c->cell.column, 0);
        // With 16-pixel cells the centre of column 0 is at 8, and one cell further out is -8. The
        // cell still says column 0 although the picture is off the board.
        EXPECT_DOUBLE_EQ(c->picture->x, -16.0 + 8.0);
    }

    g.select_wave_block(1);
    g.wave_index = 19; // normal wave 20 is a boss wave too
    ASSERT_EQ((*g.current_waves)[19].type, 7);
    g.start_next_wave();
    std::vector<game_object::creature_ptr> two;
    for (const auto& r : g.creatures.cells)
        for (const auto& c : r.creatures)
            two.push_back(c);
    // A count of two also shows that the easy wave's bosses are no longer in the cells after the
    // switch of tables.
    ASSERT_EQ(two.size(), 2u);
    int left = 0, top = 0;
    for (const auto& c : two) {
        // Gate 0 is on the left edge, so the distance out shows in x; the other gate is on the top
        // edge and shows it in y.
        if (c->gate == 0) {
            ++left;
            EXPECT_DOUBLE_EQ(c->picture->x, -8.0);
        } else {
            ++top;
            EXPECT_DOUBLE_EQ(c->picture->y, -8.0);
        }
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(top, 1);
}

TEST_F(waves, split_wave_sends_ten_from_each_of_two_spots)
{
    auto& g = game();
    g.wave_index = 6; // easy wave 7: split
    ASSERT_TRUE((*g.current_waves)[6].split);
    const std::uint32_t before = game_random::thread_generator().state();
    g.start_next_wave();
    // Two spot draws, then two jitter draws for each of the 20 creatures.
    game_random::lcg draws(before);
    for (int i = 0; i < 2 + 2 * 20; ++i)
        draws.next();
    // Equal states mean the launch took 2 + 2 * 20 = 42 draws. One draw more or less would shift
    // every later random result in a replay.
    EXPECT_EQ(game_random::thread_generator().state(), draws.state());

    std::map<int, int> spots; // entry row -> creatures
    for (const auto& r : g.creatures.cells)
        for (const auto& c : r.creatures) {
            EXPECT_EQ(c->cell.column, 0);
            EXPECT_DOUBLE_EQ(c->picture->x, -8.0); // all from exactly one cell out
            // Counting by row merges the two spots when both draws give the same row; the map then
            // has one entry of 20.
            ++spots[c->cell.row];
        }
    int total = 0;
    for (const auto& [spot, n] : spots)
        total += n;
    EXPECT_EQ(total, 20);
    // Both spots are on the left edge; usually two rows, so 10 and 10.
    if (spots.size() == 2)
        for (const auto& [spot, n] : spots)
            EXPECT_EQ(n, 10);
    else
        EXPECT_EQ(spots.size(), 1u);
}

TEST_F(waves, creatures_three_on_start_up_to_sixteen_cells_out)
{
    auto& g = game();
    g.select_wave_block(1);
    g.wave_index = 0; // normal wave 1: 20, not split
    ASSERT_FALSE((*g.current_waves)[0].split);
    g.start_next_wave();
    int exact = 0;
    for (const auto& r : g.creatures.cells)
        for (const auto& c : r.creatures) {
            // Undoes the placing: a creature starts at 8 - out on its gate's axis, so x = -8 gives
            // out = 16, one cell.
            const double out = c->gate == 0 ? -(c->picture->x - 8.0) : -(c->picture->y - 8.0);
            EXPECT_GE(out, 16.0);
            EXPECT_LE(out, 16.0 * 16);
            exact += out == 16.0;
        }
    // The first two creatures always start one cell out. A later one does so when its distance
    // draw is 0, so the count may be higher than 2.
    EXPECT_GE(exact, 2);
    EXPECT_EQ(g.creatures.live_count, 20);
}

// Replays depend on every draw of a wave launch: per creature that is not
// split, the entry draws (row or column; with the random flag entrance,
// distance, then row or column), then its two jitter draws. The expected
// creatures are worked out from a copy of the generator, and the launched
// ones must match them one for one.
TEST_F(waves, launch_draws_entry_and_jitter_per_creature_in_order)
{
    struct row {
        int difficulty, wave;
    };
    // easy wave 1 (one entrance), normal wave 1 (two), easy boss wave 20,
    // easy flying wave 10.
    for (const row& t : {row{0, 0}, row{1, 0}, row{0, 19}, row{0, 9}}) {
        SCOPED_TRACE(::testing::Message() << "difficulty " << t.difficulty << ", wave " << t.wave + 1);
        auto& g = game();
        g.select_wave_block(t.difficulty);
        // The reset takes wave_index back to the start, so the wave under test is set after it.
        g.reset();
        g.wave_index = t.wave;
        const game_object::wave_data& w = (*g.current_waves)[static_cast<std::size_t>(t.wave)];
        // A split wave draws its two spots first and none per creature, which the model below does
        // not follow.
        ASSERT_FALSE(w.split);
        const int s = 16, entrances = g.layout.entrances;
        const int a = g.layout.gate_row, b = g.layout.gate_column;

        // Seeding comes after the table switch and the reset, so draws made during setup cannot
        // shift the sequence.
        game_random::srand(99 + static_cast<std::uint32_t>(t.wave));
        game_random::lcg draws(99 + static_cast<std::uint32_t>(t.wave));
        // gate, row, column, start x, start y, jitter x, jitter y
        std::multiset<std::vector<double>> expected;
        for (int i = 0; i < w.count; ++i) {
            // The first creature takes entrance 0 and the second takes entrance 1 if there is one:
            // min(1, 1 - 1) = 0 on a one-entrance board.
            int entrance = i == 0 ? 0 : std::min(1, entrances - 1);
            double out = s;
            if (i >= 2) {
                // With one entrance the result is always 0, but the draw is still made and must be
                // counted. The distance that follows is 16 + 0..239, so 16 to 255 pixels.
                entrance = draws.next() % entrances;
                out += draws.next() % (15 * s);
            }
            int r = 0, c = 0;
            if (entrance == 0)
                r = a + draws.next() % 9;
            else
                c = b + draws.next() % 8;
            // Each jitter is -4 to 3. Separate statements fix the order, x before y.
            const double jx = draws.next() % (s / 2) - s / 4;
            const double jy = draws.next() % (s / 2) - s / 4;
            // The distance out is taken from the axis of the creature's own entrance: at entrance
            // 0 with out = 16, x = 0 + 8 - 16 = -8, while y stays at the centre of the drawn row.
            const double x = c * s + s / 2 - (entrance == 0 ? out : 0.0);
            const double y = r * s + s / 2 - (entrance == 1 ? out : 0.0);
            expected.insert({double(entrance), double(r), double(c), x, y, jx, jy});
        }
        ASSERT_TRUE(g.start_next_wave());
        EXPECT_EQ(game_random::thread_generator().state(), draws.state()) << "number of draws";

        std::multiset<std::vector<double>> launched;
        for (const auto& rec : g.creatures.cells)
            for (const auto& c : rec.creatures)
                launched.insert({double(c->gate), double(c->cell.row), double(c->cell.column), c->picture->x,
                                 c->picture->y, double(c->picture->jitter_x), double(c->picture->jitter_y)});
        // Exact comparison of doubles works here because every expected value is a whole number.
        EXPECT_EQ(launched, expected);
    }
}
