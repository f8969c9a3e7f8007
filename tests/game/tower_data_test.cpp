/*
 * Builds the tower table and compares it with known records, with the rules that hold across kinds
 * and levels, and with the shape of the range masks. The table is indexed by kind, then level, and
 * each entry points to a record. A record's range is the side of a square mask stored row by row,
 * which ties the records to the mask tests at the end.
 */
#include <gtest/gtest.h>

#include "game/tower_data.hpp"

using game_object::tower_models;
using game_object::tower_row;

namespace {

game_object::tower_table built()
{
    // The builder writes through a pointer to this table, so the table must be set before build;
    // the records have to stay valid after the builder is gone.
    game_object::tower_table table;
    tower_models b;
    b.table = &table;
    b.build();
    return table;
}

} // namespace

TEST(tower_models, rows_as_the_table_gives_them_and_the_layout)
{
    // A handful of records copied from the game's tower table: every kind,
    // every level, both speeds of the first kind.
    const struct {
        int kind, level, price, sell_value, damage, build_time, reload_time;
        double bullet_speed;
        int volley_size, range;
        // clang-format off
    } rows[] = {
        {0, 0, 10, 8, 8, 10, 30, 6.0, 1, 6},        {0, 4, 170, 240, 300, 160, 30, 7.0, 1, 16},
        {1, 2, 80, 100, 80, 40, 70, 10.0, 1, 14},   {2, 4, 400, 600, 50, 160, 70, 12.0, 1, 10},
        {3, 1, 100, 120, 10, 20, 50, 10.0, 1, 8},   {3, 4, 150, 400, 80, 160, 10, 12.0, 1, 14},
        {4, 0, 50, 40, 20, 10, 20, 12.0, 5, 10},    {4, 3, 200, 350, 360, 80, 20, 12.0, 12, 10},
        {5, 1, 120, 100, 140, 20, 70, 3.0, 1, 6},   {5, 4, 400, 500, 1120, 160, 70, 6.0, 1, 6},
        {6, 0, 50, 40, 0, 10, 27, 0.0, 0, 6},       {6, 3, 80, 260, 0, 80, 27, 0.0, 0, 12},
    };
    // clang-format on
    const auto table = built();
    // Stops the test here if a kind is missing, because the loops below index up to kind 6.
    ASSERT_EQ(table.size(), 7u);
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << " level " << r.level);
        const auto& m = *table[r.kind][r.level];
        EXPECT_EQ(m.price, r.price);
        EXPECT_EQ(m.sell_value, r.sell_value);
        EXPECT_EQ(m.damage, r.damage);
        EXPECT_EQ(m.build_time, r.build_time);
        EXPECT_EQ(m.reload_time, r.reload_time);
        EXPECT_EQ(m.bullet_speed, r.bullet_speed);
        EXPECT_EQ(m.volley_size, r.volley_size);
        EXPECT_EQ(m.range, r.range);
    }
    const int air_volleys[] = {5, 7, 10, 12, 15};
    for (int kind = 0; kind < 7; ++kind) {
        ASSERT_EQ(table[kind].size(), 5u);
        for (int level = 0; level < 5; ++level) {
            const auto& m = *table[kind][level];
            EXPECT_EQ(m.kind, kind);
            EXPECT_EQ(m.extra_value, 0);
            EXPECT_FALSE(m.extra_flag);
            EXPECT_EQ(m.range_mask.size(), static_cast<std::size_t>(m.range * m.range));
            // Kind 6 fires nothing, kind 4 grows with its level, and the other kinds fire one
            // bullet at a time.
            EXPECT_EQ(m.volley_size, kind == 6 ? 0 : kind == 4 ? air_volleys[level] : 1);
            // Records of one range share one mask.
            EXPECT_EQ(m.range_mask, tower_models::mask(m.range));
        }
    }
}

TEST(tower_models, stated_rules_of_the_table)
{
    const auto t = built();
    // Slowdown upgrades to levels 2, 3 and 4 cost 150 each.
    EXPECT_EQ(t[3][2]->price, 150);
    EXPECT_EQ(t[3][3]->price, 150);
    EXPECT_EQ(t[3][4]->price, 150);
    // The last upgrade of kinds 5 and 6 adds nothing to the sell value.
    EXPECT_EQ(t[5][3]->sell_value, 500);
    EXPECT_EQ(t[5][4]->sell_value, 500);
    EXPECT_EQ(t[6][3]->sell_value, 260);
    EXPECT_EQ(t[6][4]->sell_value, 260);
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(t[6][level]->damage, 0);
        EXPECT_EQ(t[6][level]->bullet_speed, 0.0);
        EXPECT_EQ(t[2][level]->range, level < 4 ? 8 : 10);
        EXPECT_EQ(t[4][level]->range, level < 4 ? 10 : 12);
        EXPECT_EQ(t[5][level]->range, 6);
    }
    EXPECT_EQ(t[4][0]->volley_size, 5);
    EXPECT_EQ(t[4][4]->volley_size, 15);
}

TEST(tower_models, range_masks_are_stepped_symmetric_discs)
{
    struct row {
        int side, covered;
    };
    // Covered cells follow from the uncovered ends listed per row.
    for (const row& r : {row{6, 32}, row{8, 52}, row{10, 88}, row{12, 120}, row{14, 156}, row{16, 216}, row{18, 284}}) {
        const auto& m = tower_models::mask(r.side);
        int covered = 0;
        // An even side has no middle cell, so h is the upper left of the middle four: 2 for side
        // 6.
        const int s = r.side, h = (s - 1) / 2;
        for (int i = 0; i < s; ++i)
            for (int j = 0; j < s; ++j) {
                covered += m[i * s + j];
                // Compares each cell with its mirror image left to right, then top to bottom.
                EXPECT_EQ(m[i * s + j], m[i * s + (s - 1 - j)]) << s;
                EXPECT_EQ(m[i * s + j], m[(s - 1 - i) * s + j]) << s;
            }
        EXPECT_EQ(covered, r.covered) << s;
        EXPECT_TRUE(m[h * s + h]) << s;
    }
    const std::vector<bool> six = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0};
    EXPECT_EQ(tower_models::mask(6), six);
    // A side without a mask must throw rather than give an empty or wrong one.
    EXPECT_THROW(tower_models::mask(7), std::out_of_range);
}
