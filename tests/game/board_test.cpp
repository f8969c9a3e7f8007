#include <algorithm>

#include "game_fixture.hpp"
#include "tests/support/layer_state.hpp"

using game_object::board_layout;
using game_object::cell_list;
using game_object::segment_list;
using path_algorithm::matrix_coord_type;

namespace {

int count_in_row(const cell_list& cells, int row)
{
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [&](const matrix_coord_type& p) { return p.row == row; }));
}
int count_in_column(const cell_list& cells, int column)
{
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [&](const matrix_coord_type& p) { return p.column == column; }));
}

} // namespace

TEST(board_geometry, walls_of_the_default_board)
{
    test_support::layer_state_guard layers;
    set_up_fixed_board({.cell_size = 16});
    board_layout l(26, 22, 0);
    cell_list one;
    segment_list seg1;
    l.build_walls(one, seg1);
    EXPECT_EQ(one.size(), 74u);
    EXPECT_EQ(count_in_column(one, 0), 17);
    EXPECT_EQ(count_in_column(one, 21), 17);
    // 20 between the corners, which belong to the side columns.
    EXPECT_EQ(count_in_row(one, 0), 20 + 2);
    EXPECT_EQ(count_in_row(one, 25), 20 + 2);
    // Margin 0 has no corridor cells but its corridor segments (k = 0) exist.
    EXPECT_EQ(seg1.front(), (game_object::wall_segment{1, 16 * 9 - 1, 15, 16 * 9}));

    l.entrances = 2;
    cell_list two;
    segment_list seg2;
    l.build_walls(two, seg2);
    EXPECT_EQ(two.size(), 58u);
    EXPECT_EQ(count_in_row(two, 0), 12 + 2);
    EXPECT_EQ(count_in_row(two, 25), 12 + 2);
    EXPECT_GT(seg2.size(), 0u);
}

TEST(board_geometry, wall_segments_of_the_default_board)
{
    test_support::layer_state_guard layers;
    // Cell 16, a = 9, b = 7; worked out by hand: yt = 16, yb = 400.
    using seg = game_object::wall_segment;
    set_up_fixed_board({.cell_size = 16});
    board_layout l(26, 22, 0);
    cell_list cells;
    segment_list one = {{9, 9, 9, 9}}; // emptied first
    l.build_walls(cells, one);
    // 4 corridor sides, 8 + 7 ring rows on each side, 21 top and bottom pairs.
    ASSERT_EQ(one.size(), 4u + 2 * 8 + 2 * 7 + 2 * 21);
    EXPECT_EQ(one[2], (seg{16 * 21 + 1, 16 * 9 - 1, 16 * 21 + 15, 16 * 9}));
    EXPECT_EQ(one[4], (seg{15, 16, 16, 30}));                     // left ring side, row 1
    EXPECT_EQ(one[20], (seg{15, 16 * 18 + 2, 16, 16 * 18 + 16})); // below the opening
    // Column 1 is stroked twice, the first time one pixel shorter at the corner.
    EXPECT_EQ(one[34], (seg{17, 15, 30, 16}));
    EXPECT_EQ(one[35], (seg{17, 400, 30, 401}));
    EXPECT_EQ(one[36], (seg{18, 15, 32, 16}));
    EXPECT_EQ(one.back(), (seg{16 * 20 + 2, 400, 16 * 20 + 15, 401}));

    l.entrances = 2;
    cells.clear();
    segment_list two;
    l.build_walls(cells, two);
    // Top and bottom sides only beside the openings: columns 1-6 and 15-20.
    ASSERT_EQ(two.size(), 8u + 2 * 8 + 2 * 7 + 2 * 12);
    EXPECT_EQ(two[4], (seg{16 * 7 - 1, 1, 16 * 7, 15}));
    EXPECT_EQ(two[38], (seg{17, 15, 30, 16}));
    EXPECT_EQ(two[40], (seg{32, 15, 46, 16}));
    EXPECT_EQ(two[50], (seg{16 * 15 + 2, 15, 16 * 15 + 16, 16}));
    EXPECT_EQ(two.back(), (seg{16 * 20 + 2, 400, 16 * 20 + 15, 401}));
}

TEST(board_geometry, margin_corridors_gates_and_build_area)
{
    test_support::layer_state_guard layers;
    set_up_fixed_board({.cell_size = 14});
    board_layout l(32, 28, 3); // a = 12, b = 10
    l.entrances = 2;
    cell_list walls;
    segment_list segments;
    l.build_walls(walls, segments);
    // Corridor sides first: (a - 1, k), (a + 9, k) and their mirrors.
    EXPECT_EQ(walls[0], (matrix_coord_type{11, 0}));
    EXPECT_EQ(walls[1], (matrix_coord_type{21, 0}));
    EXPECT_EQ(walls[2], (matrix_coord_type{11, 27}));
    EXPECT_EQ(walls[3], (matrix_coord_type{21, 27}));

    cell_list in, out;
    l.in_gate_cells(0, in);
    ASSERT_EQ(in.size(), 9u);
    EXPECT_EQ(in.front(), (matrix_coord_type{12, 3}));
    l.out_gate_cells(1, out);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(out.front(), (matrix_coord_type{27, 10}));
    EXPECT_EQ(out.back(), (matrix_coord_type{31, 17}));

    // The top-left block cell may lie in row and column m + 1, not on the ring.
    EXPECT_FALSE(l.outside_build_area(cell_list{{4, 4}, {4, 5}, {5, 5}, {5, 4}}));
    EXPECT_TRUE(l.outside_build_area(cell_list{{3, 4}}));
    EXPECT_TRUE(l.outside_build_area(cell_list{{10, 24}}));  // column W - m - 1
    EXPECT_FALSE(l.outside_build_area(cell_list{{10, 23}})); // last column inside
    EXPECT_TRUE(l.outside_build_area(cell_list{{-5, 10}}));
    EXPECT_TRUE(l.outside_build_area(cell_list{{1000, 10}}));
}

TEST(board_geometry, exit_and_entry_routes)
{
    test_support::layer_state_guard layers;
    set_up_fixed_board({.cell_size = 16});
    board_layout l(26, 22, 0);
    path_algorithm::route_type route = {{1, 1}};
    l.exit_route({13, 20}, 0, route);
    EXPECT_EQ(route, (path_algorithm::route_type{{13, 21}}));
    l.exit_route({13, 21}, 0, route);
    EXPECT_TRUE(route.empty());
    l.exit_route({24, 9}, 1, route);
    EXPECT_EQ(route, (path_algorithm::route_type{{25, 9}}));

    // Without the random flag one draw picks the gate row; the start is one
    // cell left of the board. An entrance above the count becomes the last.
    game_random::srand(1); // 41, 18467, 6334, ...
    int entrance = 1;
    auto spot = l.entry_route(entrance, false, false);
    EXPECT_EQ(entrance, 0);
    EXPECT_EQ(*spot.route, (path_algorithm::route_type{{9 + 41 % 9, 0}}));
    EXPECT_EQ(spot.far_cell, (matrix_coord_type{9 + 41 % 9, 21}));
    EXPECT_EQ(spot.x_offset, -16.0);
    EXPECT_EQ(spot.y_offset, 0.0);

    // With it: entrance, then distance, then the gate column; flying crosses the board.
    l.entrances = 2;
    game_random::srand(2);
    game_random::lcg draws(2);
    const int e = draws.next() % 2, far = draws.next() % (15 * 16), pick = draws.next();
    entrance = 0;
    spot = l.entry_route(entrance, true, true);
    EXPECT_EQ(entrance, e);
    if (e == 1) {
        EXPECT_EQ(spot.y_offset, -16.0 - far);
        EXPECT_EQ(spot.route->size(), 26u);
        EXPECT_EQ(spot.route->front(), (matrix_coord_type{0, 7 + pick % 8}));
    } else {
        EXPECT_EQ(spot.x_offset, -16.0 - far);
        EXPECT_EQ(spot.route->size(), 22u);
        EXPECT_EQ(spot.route->front(), (matrix_coord_type{9 + pick % 9, 0}));
    }
}

class board_game : public game_test::game_fixture {};

TEST_F(board_game, default_route_runs_along_the_row_and_turns_late)
{
    const auto& m = game().route_of_entrance(0);
    EXPECT_EQ(m.target_row, 13);
    EXPECT_EQ(m.target_column, 21);
    EXPECT_EQ(m.at(13, 21), 1);
    path_algorithm::route_type route;
    path_algorithm::trace_route(m, {9, 0}, route);
    ASSERT_EQ(route.size(), 22u);
    int column = 0;
    for (const auto& p : route) {
        const int expected_row = column < 17 ? 9 : 9 + (column - 17);
        EXPECT_EQ(p, (matrix_coord_type{expected_row, column}));
        ++column;
    }
}

TEST_F(board_game, two_entrance_routes_target_the_gate_middles)
{
    game().select_wave_block(1);
    ASSERT_EQ(game().routes.size(), 2u);
    EXPECT_EQ(game().routes[1].target_row, 25);
    EXPECT_EQ(game().routes[1].target_column, 10);
    EXPECT_EQ(game().wall_cells.size(), 58u);
    // Reset rendered the board image and stroked the new walls.
    EXPECT_GE(game().board_drawable->renders, 2);
    EXPECT_GE(game().board_drawable->strokes, 2);
}
