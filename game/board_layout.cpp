/*
 * Works out where walls, gates and straight gate routes lie from the board size, the margin and
 * the number of entrances. Entrance 0 runs from the left edge to the right one; the other runs
 * from top to bottom and counts only while entrances is 2, a field the constructors leave at 1.
 * The methods read the layout without changing it and mostly answer through the caller's
 * containers, some of which they clear and some of which they append to. Cells are board indices,
 * while wall segments and entry offsets are pixel distances scaled by cell_size.
 */
#include "game/board_layout.hpp"

#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"

namespace game_object {

board_layout::board_layout() : board_layout(board_state().rows, board_state().columns, board_state().margin) {}

// Integer division centres the openings, which span nine rows and eight columns: 29 rows give
// gate_row 10, so the gate takes rows 10 to 18 and leaves ten rows on either side.
board_layout::board_layout(int rows_, int columns_, int margin_)
    : rows(rows_)
    , columns(columns_)
    , gate_row((rows_ - 8) / 2)
    , gate_column((columns_ - 7) / 2)
    , margin(margin_)
{}

// Cells are appended to whatever the caller already holds, while segments are replaced.
void board_layout::build_walls(cell_list& cells, segment_list& segments) const
{
    const int H = rows, W = columns, m = margin, a = gate_row, b = gate_column, s = board_state().cell_size;
    const bool two = entrances == 2;
    segments.clear();

    // The corridor walls stop before depth m because the loops over the ring add the cells at that
    // depth.
    for (int k = 0; k < m; ++k) {
        cells.push_back({a - 1, k});
        cells.push_back({a + 9, k});
        cells.push_back({a - 1, W - 1 - k});
        cells.push_back({a + 9, W - 1 - k});
    }
    if (two)
        for (int k = 0; k < m; ++k) {
            cells.push_back({k, b - 1});
            cells.push_back({k, b + 8});
            cells.push_back({H - 1 - k, b - 1});
            cells.push_back({H - 1 - k, b + 8});
        }
    // The side columns include the four corners, so the top and bottom rows start at m + 1 and
    // stop at W - m - 2 to avoid listing a corner twice.
    for (int r = m; r <= H - m - 1; ++r) {
        const bool opening = r >= a && r <= a + 8;
        if (!opening)
            cells.push_back({r, m});
        if (!opening)
            cells.push_back({r, W - m - 1});
    }
    for (int c = m + 1; c <= W - m - 2; ++c) {
        const bool opening = two && c >= b && c <= b + 7;
        if (!opening)
            cells.push_back({m, c});
        if (!opening)
            cells.push_back({H - m - 1, c});
    }

    // Runs to k == m, one further than the cells, so that the line also passes through the
    // thickness of the ring. With s = 20 and a = 10 the first piece is 1, 199, 19, 200, on the
    // border between rows 9 and 10.
    for (int k = 0; k <= m; ++k) {
        segments.push_back({s * k + 1, s * a - 1, s * k + s - 1, s * a});
        segments.push_back({s * k + 1, s * (a + 9), s * k + s - 1, s * (a + 9) + 1});
        const int x = s * (W - k - 1);
        segments.push_back({x + 1, s * a - 1, x + s - 1, s * a});
        segments.push_back({x + 1, s * (a + 9), x + s - 1, s * (a + 9) + 1});
    }
    if (two)
        for (int k = 0; k <= m; ++k) {
            segments.push_back({s * b - 1, s * k + 1, s * b, s * k + s - 1});
            segments.push_back({s * (b + 8), s * k + 1, s * (b + 8) + 1, s * k + s - 1});
            const int y = s * (H - k - 1);
            segments.push_back({s * b - 1, y + 1, s * b, y + s - 1});
            segments.push_back({s * (b + 8), y + 1, s * (b + 8) + 1, y + s - 1});
        }
    for (int r = m + 1; r <= a - 1; ++r) {
        segments.push_back({s * (m + 1) - 1, s * r, s * (m + 1), s * r + s - 2});
        segments.push_back({s * (W - m - 1), s * r, s * (W - m - 1) + 1, s * r + s - 2});
    }
    // Above the gate a piece gives up its last two pixels, below it the first two. Either way the
    // gap next to the gate leaves room for the corridor line there.
    for (int r = a + 9; r <= H - m - 2; ++r) {
        segments.push_back({s * (m + 1) - 1, s * r + 2, s * (m + 1), s * r + s});
        segments.push_back({s * (W - m - 1), s * r + 2, s * (W - m - 1) + 1, s * r + s});
    }
    // The inner edges of the top and bottom ring rows; side() adds the same stretch to both, which
    // keeps them symmetrical.
    const int yt = s * (m + 1), yb = s * (H - m - 1);
    auto side = [&](int x1, int x2) {
        segments.push_back({x1, yt - 1, x2, yt});
        segments.push_back({x1, yb, x2, yb + 1});
    };
    if (two) {
        for (int c = m + 1; c <= b - 1; ++c) {
            int x1 = s * c, x2 = x1 + s - 2;
            // Starts one pixel later so as not to cover the vertical ring line: with s = 20 and m
            // = 1 that line ends at x 40 and this piece runs from 41 to 58.
            if (c == m + 1) {
                x1 = s * c + 1;
                x2 = x1 + s - 3;
            }
            side(x1, x2);
        }
        for (int c = b + 8; c <= W - m - 2; ++c) {
            const int x1 = s * c + 2;
            // The last piece ends one pixel short for the same reason, at the right ring line.
            const int x2 = c == W - m - 2 ? x1 + s - 3 : x1 + s - 2;
            side(x1, x2);
        }
    } else {
        // Pieces in the loop start at s * c + 2, so this extra one begins a pixel earlier to meet
        // the left ring line.
        const int first = s * (m + 1) + 1;
        side(first, first + s - 3);
        for (int c = m + 1; c <= W - m - 2; ++c) {
            const int x1 = s * c + 2;
            const int x2 = c == W - m - 2 ? x1 + s - 3 : x1 + s - 2;
            side(x1, x2);
        }
    }
}

// Appends without clearing, two end cells per open exit, on the outer edge of the board.
void board_layout::exit_endpoints(cell_list& out) const
{
    out.push_back({gate_row, columns - 1});
    out.push_back({gate_row + 8, columns - 1});
    if (entrances == 2) {
        out.push_back({rows - 1, gate_column});
        out.push_back({rows - 1, gate_column + 7});
    }
}

void board_layout::entry_endpoints(cell_list& out) const
{
    out.push_back({gate_row, 0});
    out.push_back({gate_row + 8, 0});
    if (entrances == 2) {
        out.push_back({0, gate_column});
        out.push_back({0, gate_column + 7});
    }
}

void board_layout::in_gate_cells(int entrance, cell_list& out) const
{
    out.clear();
    if (entrance == 0)
        for (int k = 0; k <= 8; ++k)
            out.push_back({gate_row + k, margin});
    else
        for (int k = 0; k <= 7; ++k)
            out.push_back({margin, gate_column + k});
}

// Two strips in a fixed order: first the line of cells just inside the ring, then the line on the
// board's edge.
void board_layout::out_gate_cells(int entrance, cell_list& out) const
{
    out.clear();
    if (entrance == 0) {
        for (int k = 0; k <= 8; ++k)
            out.push_back({gate_row + k, columns - margin - 2});
        for (int k = 0; k <= 8; ++k)
            out.push_back({gate_row + k, columns - 1});
    } else {
        for (int k = 0; k <= 7; ++k)
            out.push_back({rows - margin - 2, gate_column + k});
        for (int k = 0; k <= 7; ++k)
            out.push_back({rows - 1, gate_column + k});
    }
}

// With 33 columns and a margin of 2, columns 3 to 29 are inside; the ring stands in columns 2 and
// 30.
bool board_layout::outside_build_area(const matrix_coord_type& p) const
{
    return p.column <= margin || p.row <= margin || p.column > columns - margin - 2 || p.row > rows - margin - 2;
}

bool board_layout::outside_build_area(const cell_list& cells) const
{
    for (const auto& p : cells)
        if (outside_build_area(p))
            return true;
    return false;
}

// Leaves out the starting cell and includes the edge cell, so a start already on the edge gives an
// empty route.
void board_layout::exit_route(const matrix_coord_type& from, int entrance, path_algorithm::route_type& route) const
{
    route.clear();
    if (entrance == 0)
        for (int c = from.column + 1; c <= columns - 1; ++c)
            route.push_back({from.row, c});
    else
        for (int r = from.row + 1; r <= rows - 1; ++r)
            route.push_back({r, from.column});
}

// entrance is also an output: it is drawn when random is set, otherwise lowered to the last open
// one. The gate row or column is drawn even without random. Keep the order of the draws, since it
// decides which number each choice gets from a given seed.
entry_spot board_layout::entry_route(int& entrance, bool flying, bool random) const
{
    entry_spot spot;
    spot.route = std::make_shared<path_algorithm::route_type>();
    const int s = board_state().cell_size;
    // Walkers get only the cells from the edge through the ring opening; flyers get a straight
    // line across the whole board.
    int n = margin + 1;
    if (random)
        entrance = game_random::rand() % entrances;
    else if (entrance >= entrances)
        entrance = entrances - 1;
    if (entrance == 0) {
        spot.x_offset = -s;
        // Spreads creatures out behind the edge: with s = 20 the offset lies between -20 and -319.
        if (random)
            spot.x_offset -= game_random::rand() % (15 * s);
        const int row = gate_row + game_random::rand() % 9;
        if (flying)
            n = columns;
        for (int c = 0; c < n; ++c)
            spot.route->push_back({row, c});
        spot.far_cell = {row, columns - 1};
    } else {
        spot.y_offset = -s;
        if (random)
            spot.y_offset -= game_random::rand() % (15 * s);
        const int column = gate_column + game_random::rand() % 8;
        if (flying)
            n = rows;
        for (int r = 0; r < n; ++r)
            spot.route->push_back({r, column});
        spot.far_cell = {rows - 1, column};
    }
    return spot;
}

} // namespace game_object
