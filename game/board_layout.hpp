#pragma once
// The board's fixed geometry: gate positions, the wall ring with its margin
// corridors, the area where towers may stand and the creatures' entry and
// exit routes.
#include "game/path_algorithm.hpp"

#include <memory>
#include <vector>

namespace game_object {

using path_algorithm::matrix_coord_type;
using cell_list = std::vector<matrix_coord_type>;

struct wall_segment {
    int x1, y1, x2, y2;
    friend bool operator==(const wall_segment&, const wall_segment&) = default;
};
using segment_list = std::vector<wall_segment>;

struct entry_spot {
    std::shared_ptr<path_algorithm::route_type> route;
    matrix_coord_type far_cell;
    double x_offset = 0.0;
    double y_offset = 0.0;
};

struct board_layout {
    int rows;
    int columns;
    int gate_row;    // first row of the left and right openings
    int gate_column; // first column of the top and bottom openings
    int gate_row_span = 8;
    int gate_column_span = 7;
    int entrances = 1;
    int margin;

    board_layout(); // from board_state()
    board_layout(int rows_, int columns_, int margin_);

    void build_walls(cell_list& cells, segment_list& segments) const;
    void exit_endpoints(cell_list& out) const;
    void entry_endpoints(cell_list& out) const;
    void in_gate_cells(int entrance, cell_list& out) const;
    void out_gate_cells(int entrance, cell_list& out) const;
    bool outside_build_area(const cell_list& cells) const;
    bool outside_build_area(const matrix_coord_type& cell) const;
    void exit_route(const matrix_coord_type& from, int entrance, path_algorithm::route_type& route) const;
    // Draws from the game's random generator (see the wave launch).
    entry_spot entry_route(int& entrance, bool flying, bool random) const;
};

} // namespace game_object
