#include <gtest/gtest.h>

#include "game/tower_data.hpp"

using game_object::tower_models;
using game_object::tower_row;

namespace {

std::uint64_t checksum(const std::vector<tower_row>& rows)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const tower_row& r : rows)
        for (int v : {r.kind, r.level, r.price, r.sell_value, r.damage, r.build_time, r.reload_time,
                      r.speed_tenths, r.volley_size, r.range})
            for (int i = 0; i < 4; ++i) {
                h ^= (static_cast<std::uint32_t>(v) >> (8 * i)) & 0xffu;
                h *= 0x100000001b3ull;
            }
    return h;
}

game_object::tower_table built()
{
    game_object::tower_table table;
    tower_models b;
    b.table = &table;
    b.build();
    return table;
}

} // namespace

TEST(tower_models, table_checksum_and_layout)
{
    EXPECT_EQ(checksum(tower_models::rows()), 0xe4a9b85b273fc6c3ull);
    const auto table = built();
    ASSERT_EQ(table.size(), 7u);
    for (int kind = 0; kind < 7; ++kind) {
        ASSERT_EQ(table[kind].size(), 5u);
        for (int level = 0; level < 5; ++level) {
            const auto& m = *table[kind][level];
            EXPECT_EQ(m.kind, kind);
            EXPECT_EQ(m.extra_value, 0);
            EXPECT_FALSE(m.extra_flag);
            EXPECT_EQ(m.range_mask.size(), static_cast<std::size_t>(m.range * m.range));
            EXPECT_EQ(m.volley_size, kind == 6 ? 0 : kind == 4 ? m.volley_size : 1);
            // Records of one range share one mask.
            EXPECT_EQ(m.range_mask, tower_models::mask(m.range));
        }
    }
    EXPECT_EQ(table[0][0]->bullet_speed, 6.0);
    EXPECT_EQ(table[0][4]->bullet_speed, 7.0);
}

TEST(tower_models, stated_rules_of_the_table)
{
    const auto t = built();
    // Slowdown upgrades to levels 2, 3 and 4 cost 150 each.
    EXPECT_EQ(t[3][2]->price, 150);
    EXPECT_EQ(t[3][3]->price, 150);
    EXPECT_EQ(t[3][4]->price, 150);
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
    for (const row& r : {row{6, 32}, row{8, 52}, row{10, 88}, row{12, 120}, row{14, 156},
                         row{16, 216}, row{18, 284}}) {
        const auto& m = tower_models::mask(r.side);
        int covered = 0;
        const int s = r.side, h = (s - 1) / 2;
        for (int i = 0; i < s; ++i)
            for (int j = 0; j < s; ++j) {
                covered += m[i * s + j];
                EXPECT_EQ(m[i * s + j], m[i * s + (s - 1 - j)]) << s;
                EXPECT_EQ(m[i * s + j], m[(s - 1 - i) * s + j]) << s;
            }
        EXPECT_EQ(covered, r.covered) << s;
        EXPECT_TRUE(m[h * s + h]) << s;
    }
    const std::vector<bool> six = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0};
    EXPECT_EQ(tower_models::mask(6), six);
    EXPECT_THROW(tower_models::mask(7), std::out_of_range);
}
