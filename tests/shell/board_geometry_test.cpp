/*
 * Checks the board's geometry, the resource tables and the theme colours against figures worked
 * out beforehand. The geometry functions write their results to globals and the resource tables
 * are shared as well, so each geometry test resets the board before it computes, and the tests
 * that fill the tables unload them at the end. The geometry is tested first from a bare width and
 * height, then from item configs that lead to the same area.
 */
#include "app/shell/shell_globals.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(BoardGeometry, StartUpRuleTable)
{
    struct row {
        int w, h;
        int columns, rows, cell, margin, digit;
        // clang-format off
    } rows[] = {
        {390, 330, 28, 24, 13, 1, 8},  // the worked example: one enlargement pass
        {330, 330, 22, 26, 12, 0, 8},  // square: no swap, cells of 14 or less never grow
        {440, 520, 28, 32, 15, 3, 10}, // portrait: grows in every pass and stays above 14
        {1000, 1000, 28, 32, 31, 3, 20},
        {52, 44, 26, 22, 2, 0, 1},     // the smallest playable cell
    };
    // clang-format on
    for (const auto& r : rows) {
        reset_board_geometry();
        fix_board_geometry_for_area(r.w, r.h);
        EXPECT_EQ(board_columns, r.columns) << r.w << "x" << r.h;
        EXPECT_EQ(board_rows, r.rows) << r.w << "x" << r.h;
        // The cells must fit the area: at 52x44, 26 columns and 22 rows of 2 pixels fill it
        // exactly.
        EXPECT_EQ(cell_size, r.cell) << r.w << "x" << r.h;
        EXPECT_EQ(board_margin, r.margin) << r.w << "x" << r.h;
        EXPECT_EQ(digit_cell_size, r.digit) << r.w << "x" << r.h;
    }
}

TEST(BoardGeometry, TooSmallAnAreaIsRefusedAndChangesNothing)
{
    reset_board_geometry();
    // A valid board first, so that a refused call which had already written its results would show
    // as a cell size other than 13.
    fix_board_geometry_for_area(390, 330);
    EXPECT_THROW(fix_board_geometry_for_area(40, 40), std::invalid_argument);
    EXPECT_THROW(fix_board_geometry_for_area(0, 0), std::invalid_argument);
    EXPECT_EQ(cell_size, 13);
}

TEST(BoardGeometry, FromItemConfigsSetsOriginHudAndPanel)
{
    ResourceManager::SetItemConfigs({
        {2, 6, 0, 0, u"", 10, 20, 400, 350},
        {2, 11, 0, 0, u"", 30, 25, 60, 40},
        {2, 12, 0, 0, u"", 100, 25, 160, 40},
        {2, 13, 0, 0, u"", 200, 25, 260, 40},
        {2, 14, 0, 0, u"", 300, 25, 360, 40},
        {2, 15, 0, 0, u"", 400, 20, 480, 350},
    });
    reset_board_geometry();
    fix_board_geometry();
    EXPECT_EQ(board_origin_x, 10);
    EXPECT_EQ(board_origin_y, 20);
    // The board's item spans 10 to 400 by 20 to 350, an area of 390x330, hence the 13 of the rule
    // table's first row.
    EXPECT_EQ(cell_size, 13);
    // Corners are relative to the board's origin: 30 - 10 = 20 and 25 - 20 = 5 for item 11, 300 -
    // 10 = 290 for item 14.
    EXPECT_EQ(hud_corners[0], std::make_pair(20, 5));
    EXPECT_EQ(hud_corners[3], std::make_pair(290, 5));
    // Item 15 is 480 - 400 = 80 wide and 350 - 20 = 330 tall.
    EXPECT_TRUE(info_panel_taller_than_wide);
    ResourceManager::Unload();
}

TEST(ResourceTables, LookupsAndTheirFailures)
{
    // Two entries share the key (1, 5): the lookup must give the one listed first.
    ResourceManager::SetItemConfigs({{1, 5, 0, 0, u"first", 0, 0, 1, 1}, {1, 5, 0, 0, u"second", 0, 0, 1, 1}});
    EXPECT_EQ(ResourceManager::GetItemConfig(1, 5).text, u"first");
    try {
        ResourceManager::GetItemConfig(2, 6);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ResourceManager::GetItemConfig no such ItemConfig ( 2,6)");
    }
    ResourceManager::SetStrings({{410, u"blocked"}});
    EXPECT_EQ(ResourceManager::GetString(410), u"blocked");
    // A missing string gives an empty text, where a missing item config throws.
    EXPECT_EQ(ResourceManager::GetString(1100), u"");
    ResourceManager::Unload();
    EXPECT_EQ(ResourceManager::GetString(410), u"");
}

TEST(ThemeColours, PremultipliedAsAtStartUp)
{
    // The expected values are the products divided by 256 and cut down: 213 × 229 = 48777 gives
    // 190, where division by 255 would give 191. Full alpha must leave a colour as it is, though 1
    // × 255 / 256 would come to 0.
    const shell_colour wash = premultiply_theme_colour({226, 213, 182, 229});
    EXPECT_EQ(wash.r, 202);
    EXPECT_EQ(wash.g, 190);
    EXPECT_EQ(wash.b, 162);
    EXPECT_EQ(wash.a, 229);
    const shell_colour opaque = premultiply_theme_colour({1, 2, 3, 255});
    EXPECT_EQ(opaque.r, 1);
    const shell_colour clear = premultiply_theme_colour({9, 9, 9, 0});
    EXPECT_EQ(clear.r + clear.g + clear.b, 0);
}
