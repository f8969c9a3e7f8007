#include <gtest/gtest.h>

#include <cstring>

#include "game/path_algorithm.hpp"

using path_algorithm::matrix_coord_type;
using path_algorithm::route_type;
using path_algorithm::wave_matrix;

namespace {

wave_matrix board(const char* const* rows, int n, int target_row, int target_col, bool diagonal = true)
{
    const int columns = static_cast<int>(std::strlen(rows[0]));
    wave_matrix m(n, columns, diagonal);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < columns; ++c)
            m.at(r, c) = rows[r][c] == '#' ? -1 : 0;
    m.target_row = target_row;
    m.target_column = target_col;
    return m;
}

std::vector<matrix_coord_type> as_vector(const route_type& r)
{
    return {r.begin(), r.end()};
}

} // namespace

TEST(path_flood, labels_distance_plus_one_and_traces_straight_first)
{
    const char* rows[] = {"....", "....", "...."};
    wave_matrix m = board(rows, 3, 1, 3);
    path_algorithm::flood(m);
    // Diagonal steps count one, so every cell is its Chebyshev distance + 1.
    const std::vector<int> expected = {4, 3, 2, 2, 4, 3, 2, 1, 4, 3, 2, 2};
    EXPECT_EQ(m.cells, expected);
    route_type route;
    path_algorithm::trace_route(m, {0, 0}, route);
    const std::vector<matrix_coord_type> want = {{0, 0}, {0, 1}, {0, 2}, {1, 3}};
    // Up, down, left, right come before the diagonals; from (0, 2) no straight
    // neighbour holds 1, so the last step is diagonal.
    EXPECT_EQ(as_vector(route), want);
}

TEST(path_flood, strict_flood_never_cuts_a_corner)
{
    // The free cell (0, 0) touches the target (1, 1) only diagonally between
    // two walls, so it stays unreached; (0, 2) is reached round the corner.
    const char* rows[] = {".#..", "#...", "...."};
    wave_matrix m = board(rows, 3, 1, 1);
    path_algorithm::flood(m);
    EXPECT_EQ(m.at(0, 0), 0);
    EXPECT_EQ(m.at(0, 2), 3);
    route_type route;
    path_algorithm::trace_route(m, {0, 0}, route);
    EXPECT_EQ(as_vector(route), (std::vector<matrix_coord_type>{{0, 0}}));
}

TEST(path_flood, without_diagonal_moves_the_trace_only_steps_straight)
{
    const char* rows[] = {"....", "....", "...."};
    wave_matrix m = board(rows, 3, 2, 3, false);
    path_algorithm::flood(m); // the flood itself still steps diagonally
    route_type route;
    path_algorithm::trace_route(m, {0, 0}, route);
    // Labels fall by one per step, so a straight-only trace stops where only a
    // diagonal neighbour would continue.
    ASSERT_FALSE(route.empty());
    for (auto a = route.begin(), b = std::next(route.begin()); b != route.end(); ++a, ++b)
        EXPECT_EQ(std::abs(a->row - b->row) + std::abs(a->column - b->column), 1);
    EXPECT_EQ(m.at(route.back()), m.at(route.front()) - static_cast<int>(route.size()) + 1);
}

TEST(path_flood, enclosed_cell_keeps_zero_and_flooding_again_adds_nothing)
{
    const char* rows[] = {"......", ".###..", ".#.#..", ".###..", "......"};
    wave_matrix m = board(rows, 5, 4, 5);
    path_algorithm::flood(m);
    EXPECT_EQ(m.at(2, 2), 0);
    route_type route;
    path_algorithm::trace_route(m, {2, 2}, route);
    EXPECT_EQ(route.size(), 1u);

    const std::vector<int> before = m.cells;
    path_algorithm::flood(m); // only the target is set again (it already holds a label)
    EXPECT_EQ(m.cells, before);
}

TEST(path_flood, near_flood_reaches_six_steps_and_cuts_corners)
{
    wave_matrix m(26, 22, true);
    m.target_row = 12;
    m.target_column = 10;
    path_algorithm::flood_near(m);
    int labelled = 0;
    for (int r = 0; r < 26; ++r)
        for (int c = 0; c < 22; ++c) {
            const int d = std::max(std::abs(r - 12), std::abs(c - 10));
            if (d <= 6) {
                EXPECT_EQ(m.at(r, c), d + 1) << r << "," << c;
                ++labelled;
            } else {
                EXPECT_EQ(m.at(r, c), 0) << r << "," << c;
            }
        }
    EXPECT_EQ(labelled, 13 * 13);

    // Not strict: the diagonal between two walls is taken.
    const char* rows[] = {".#..", "#...", "...."};
    wave_matrix walls = board(rows, 3, 1, 1);
    path_algorithm::flood_near(walls);
    EXPECT_EQ(walls.at(0, 0), 2);
}
