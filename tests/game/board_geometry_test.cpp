// The start-up rule that sizes the board from the board area, and what it
// reads of the layout.
#include "game/board_geometry.hpp"
#include "game/board_layout.hpp"
#include "game/draw_paint.hpp"
#include "resource_manager/resource_manager.hpp"

#include <gtest/gtest.h>
#include <array>
#include <vector>
#include <stdexcept>
#include <vector>

TEST(BoardGeometry, StartUpRuleTable)
{
    struct row {
        int w, h;
        int columns, rows, cell, margin, digit, gate_row, gate_column;
        // clang-format off
    } rows[] = {
        {390, 330, 28, 24, 13, 1, 8, 8, 10},    // the worked example: one enlargement pass
        {330, 330, 22, 26, 12, 0, 8, 9, 7},     // square: no swap, cells of 14 or less never grow
        {308, 364, 22, 26, 14, 0, 9, 9, 7},     // portrait, cells of 14: no growth
        {364, 308, 26, 22, 14, 0, 9, 7, 9},     // landscape: counts exchanged
        {352, 416, 24, 28, 14, 1, 9, 10, 8},    // 16-pixel cells grow once
        {640, 760, 28, 32, 22, 3, 14, 12, 10},  // grows three times and stops
        {440, 520, 28, 32, 15, 3, 10, 12, 10},  // grows in every pass and stays above 14
        {1000, 1000, 28, 32, 31, 3, 20, 12, 10},
        {52, 44, 26, 22, 2, 0, 1, 7, 9},        // the smallest playable cell
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        reset_board_geometry();
        fix_board_geometry_for_area(r.w, r.h);
        EXPECT_EQ(board_state().columns, r.columns);
        EXPECT_EQ(board_state().rows, r.rows);
        EXPECT_EQ(board_state().cell_size, r.cell);
        EXPECT_EQ(board_state().margin, r.margin);
        EXPECT_EQ(board_state().digit_cell_size, r.digit);
        // The board layout follows the counts the rule fixed.
        const game_object::board_layout l;
        EXPECT_EQ(l.rows, r.rows);
        EXPECT_EQ(l.columns, r.columns);
        EXPECT_EQ(l.margin, r.margin);
        EXPECT_EQ(l.gate_row, r.gate_row);
        EXPECT_EQ(l.gate_column, r.gate_column);
    }
    reset_board_geometry();
}

TEST(BoardGeometry, TooSmallAnAreaIsRefusedAndChangesNothing)
{
    reset_board_geometry();
    fix_board_geometry_for_area(390, 330);
    EXPECT_THROW(fix_board_geometry_for_area(40, 40), std::invalid_argument);
    EXPECT_THROW(fix_board_geometry_for_area(0, 0), std::invalid_argument);
    EXPECT_EQ(board_state().cell_size, 13);
    reset_board_geometry();
}

TEST(BoardGeometry, FromItemConfigsSetsOriginHudAndPanel)
{
    const std::vector<ItemConfig> layout = {
        {2, 6, 0, 0, u"", 10, 20, 400, 350},  {2, 11, 0, 0, u"", 30, 25, 60, 40},
        {2, 12, 0, 0, u"", 100, 25, 160, 40}, {2, 13, 0, 0, u"", 200, 25, 260, 40},
        {2, 14, 0, 0, u"", 300, 25, 360, 40}, {2, 15, 0, 0, u"", 400, 20, 480, 350},
    };
    ResourceManager::SetItemConfigs(layout);
    reset_board_geometry();
    fix_board_geometry();
    EXPECT_EQ(board_state().origin_x, 10);
    EXPECT_EQ(board_state().origin_y, 20);
    EXPECT_EQ(board_state().cell_size, 13);
    EXPECT_EQ(board_state().hud_corners[0], std::make_pair(20, 5));
    EXPECT_EQ(board_state().hud_corners[3], std::make_pair(290, 5));
    EXPECT_TRUE(board_state().panel_taller_than_wide);

    // Every one of them is needed, the coming-waves panel too: without it
    // start-up stops.
    for (std::size_t missing = 0; missing < layout.size(); ++missing) {
        std::vector<ItemConfig> lacking = layout;
        lacking.erase(lacking.begin() + static_cast<std::ptrdiff_t>(missing));
        ResourceManager::SetItemConfigs(lacking);
        EXPECT_THROW(fix_board_geometry(), std::invalid_argument) << "without item 2/" << layout[missing].control_id;
    }
    ResourceManager::Unload();
    reset_board_geometry();
}

// A tool or test that sets the board up as the game does and resets it after
// leaves nothing behind for the next one: every field the set-up wrote,
// the wash included, is as before start-up.
TEST(BoardGeometry, SetUpPremultipliesTheWashAndResetUndoesEverything)
{
    const auto channels = [](agg::rgba8 c) { return std::array<int, 4>{c.r, c.g, c.b, c.a}; };
    ResourceManager::SetItemConfigs({
        {2, 6, 0, 0, u"", 10, 20, 400, 350},
        {2, 11, 0, 0, u"", 30, 25, 60, 40},
        {2, 12, 0, 0, u"", 100, 25, 160, 40},
        {2, 13, 0, 0, u"", 200, 25, 260, 40},
        {2, 14, 0, 0, u"", 300, 25, 360, 40},
        {2, 15, 0, 0, u"", 400, 20, 480, 350},
    });
    reset_board_geometry();
    set_up_board();
    // (226, 213, 182) times 229 / 256, truncated.
    EXPECT_EQ(channels(board_state().wash), (std::array<int, 4>{202, 190, 162, 229}));
    EXPECT_EQ(board_state().margin, 1);
    ResourceManager::Unload();

    reset_board_geometry();
    EXPECT_EQ(board_state().rows, 26);
    EXPECT_EQ(board_state().columns, 22);
    EXPECT_EQ(board_state().cell_size, 0);
    EXPECT_EQ(board_state().margin, 0);
    EXPECT_EQ(board_state().origin_x, 0);
    EXPECT_EQ(board_state().origin_y, 0);
    EXPECT_EQ(board_state().digit_cell_size, 0);
    for (const auto& corner : board_state().hud_corners)
        EXPECT_EQ(corner, std::make_pair(0, 0));
    EXPECT_EQ(board_state().panel_left, 0);
    EXPECT_EQ(board_state().panel_top, 0);
    EXPECT_EQ(board_state().panel_right, 0);
    EXPECT_EQ(board_state().panel_bottom, 0);
    EXPECT_FALSE(board_state().panel_taller_than_wide);
    EXPECT_EQ(channels(board_state().wash), (std::array<int, 4>{226, 213, 182, 229}));
}

// A board given outright lands whole, with what start-up derives from it, and
// a second one leaves nothing of the first.
// A board the start-up rule would not give, every field other than the
// defaults; the derived ones hold nonsense that the set-up must not take.
const board_context sample_board{.rows = 30,
                                 .columns = 24,
                                 .cell_size = 17,
                                 .margin = 2,
                                 .origin_x = 10,
                                 .origin_y = 20,
                                 .digit_cell_size = 99,
                                 .hud_corners = {{{48, 0}, {120, 1}, {200, 16}, {300, 400}}},
                                 .panel_left = 400,
                                 .panel_top = 100,
                                 .panel_right = 416,
                                 .panel_bottom = 300,
                                 .panel_taller_than_wide = false,
                                 .wash = agg::rgba8(1, 2, 3, 4)};

TEST(BoardGeometry, AFixedBoardSetsEveryFieldAndDerivesTheRestAsStartUpDoes)
{
    const auto channels = [](agg::rgba8 c) { return std::array<int, 4>{c.r, c.g, c.b, c.a}; };
    set_up_fixed_board(sample_board);
    EXPECT_EQ(std::vector<int>({board_state().rows, board_state().columns, board_state().cell_size,
                                board_state().margin, board_state().origin_x, board_state().origin_y}),
              std::vector<int>({30, 24, 17, 2, 10, 20}));
    EXPECT_EQ(board_state().digit_cell_size, 11);
    EXPECT_EQ(board_state().hud_corners[1], std::make_pair(120, 1));
    EXPECT_EQ(board_state().hud_corners[3], std::make_pair(300, 400));
    EXPECT_EQ(std::vector<int>({board_state().panel_left, board_state().panel_top, board_state().panel_right,
                                board_state().panel_bottom}),
              std::vector<int>({400, 100, 416, 300}));
    EXPECT_TRUE(board_state().panel_taller_than_wide);
    EXPECT_EQ(channels(board_state().wash), (std::array<int, 4>{202, 190, 162, 229}));

    set_up_fixed_board({.cell_size = 14, .panel_right = 50, .panel_bottom = 40});
    EXPECT_EQ(std::vector<int>({board_state().rows, board_state().columns, board_state().cell_size,
                                board_state().margin, board_state().origin_x, board_state().origin_y}),
              std::vector<int>({26, 22, 14, 0, 0, 0}));
    EXPECT_EQ(board_state().digit_cell_size, 9);
    EXPECT_EQ(board_state().hud_corners[3], std::make_pair(0, 0));
    EXPECT_FALSE(board_state().panel_taller_than_wide) << "wider than tall";
    reset_board_geometry();
}
