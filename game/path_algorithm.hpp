#pragma once
// Wave (Lee) search over the board: the matrix is labelled outward from a
// target cell with the distance in steps plus one, and a route is read off by
// walking down the labels. The frontier is shared process-wide state, so one
// flood runs at a time, on the main thread.
#include <list>
#include <vector>

namespace path_algorithm {

struct matrix_coord_type {
    int row = 0;
    int column = 0;
    friend bool operator==(const matrix_coord_type&, const matrix_coord_type&) = default;
};

using route_type = std::list<matrix_coord_type>;

struct wave_matrix {
    int start_row = 0;
    int start_column = 0;
    int target_row = 0;
    int target_column = 0;
    int columns = 0;
    int rows = 0;
    std::vector<int> cells; // -1 blocked, 0 free, k >= 1 reached in k - 1 steps
    bool diagonal = true;

    wave_matrix() = default;
    wave_matrix(int rows_, int columns_, bool diagonal_ = true)
        : columns(columns_)
        , rows(rows_)
        , cells(static_cast<std::size_t>(rows_ * columns_), 0)
        , diagonal(diagonal_)
    {}

    bool inside(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < columns; }
    int& at(int r, int c) { return cells[static_cast<std::size_t>(r * columns + c)]; }
    int at(int r, int c) const { return cells[static_cast<std::size_t>(r * columns + c)]; }
    int at(const matrix_coord_type& p) const { return at(p.row, p.column); }
};

// Labels every cell the target reaches; corners of blocked cells are not cut.
void flood(wave_matrix& m);
// At most six waves, diagonal steps limited by the bounds only (blast reach).
void flood_near(wave_matrix& m);
// From start down the labels to the target, both included.
void trace_route(const wave_matrix& m, const matrix_coord_type& start, route_type& route);

// The steps of a flood; each returns true when it labelled nothing.
bool expand_wave(bool strict);
bool label_cell(int row, int column);
bool expand_orthogonal(const matrix_coord_type& cell);
bool expand_diagonal(const matrix_coord_type& cell, bool strict);

} // namespace path_algorithm
