/*
 * Spreads labels from a target cell in waves and reads a route back from them. After begin seeds
 * the target, each expand_wave drains one queue while the cells it reaches gather in the other, so
 * a pass covers exactly one distance. The label and expand functions work on the shared state, so
 * begin must come first and its matrix must still be alive.
 */
#include "game/path_algorithm.hpp"

#include <deque>

namespace path_algorithm {

namespace {

struct search_state {
    std::deque<matrix_coord_type> queues[2];
    int current = 0; // index of the queue being expanded
    int label = 1;
    wave_matrix* matrix = nullptr;
};

search_state state;

// Old labels are not cleared: a nonzero cell counts as blocked or reached, so free cells must be 0
// before each flood.
void begin(wave_matrix& m)
{
    state.queues[0].clear();
    state.queues[1].clear();
    m.at(m.target_row, m.target_column) = 1;
    state.queues[0].push_back({m.target_row, m.target_column});
    state.current = 1; // the first pass swaps, so it expands queue 0
    state.matrix = &m;
    state.label = 1;
}

} // namespace

bool label_cell(int row, int column)
{
    int& v = state.matrix->at(row, column);
    if (v != 0)
        return true;
    // Waves run in order of distance, so the first label a cell gets is its smallest; neighbours
    // of the target get 2.
    v = state.label + 1;
    state.queues[state.current ^ 1].push_back({row, column});
    return false;
}

bool expand_orthogonal(const matrix_coord_type& p)
{
    const wave_matrix& m = *state.matrix;
    bool done = true;
    // The call stands left of && so that it still runs once done is false.
    if (p.row - 1 >= 0)
        done = label_cell(p.row - 1, p.column) && done;
    if (p.row + 1 < m.rows)
        done = label_cell(p.row + 1, p.column) && done;
    if (p.column - 1 >= 0)
        done = label_cell(p.row, p.column - 1) && done;
    if (p.column + 1 < m.columns)
        done = label_cell(p.row, p.column + 1) && done;
    return done;
}

// With strict, both cells beside the corner must be labelled: if the one above p holds -1, neither
// upper diagonal is taken.
bool expand_diagonal(const matrix_coord_type& p, bool strict)
{
    const wave_matrix& m = *state.matrix;
    auto side = [&](int r, int c) {
        if (!m.inside(r, c))
            return false;
        return !strict || m.at(r, c) > 0;
    };
    const bool up = side(p.row - 1, p.column);
    const bool down = side(p.row + 1, p.column);
    const bool left = side(p.row, p.column - 1);
    const bool right = side(p.row, p.column + 1);
    bool done = true;
    if (up && left)
        done = label_cell(p.row - 1, p.column - 1) && done;
    if (up && right)
        done = label_cell(p.row - 1, p.column + 1) && done;
    if (down && right)
        done = label_cell(p.row + 1, p.column + 1) && done;
    if (down && left)
        done = label_cell(p.row + 1, p.column - 1) && done;
    return done;
}

bool expand_wave(bool strict)
{
    state.current ^= 1;
    auto& frontier = state.queues[state.current];
    bool done = true;
    while (!frontier.empty()) {
        const matrix_coord_type p = frontier.front();
        // Straight neighbours go first: this labels the free ones, so the strict test in
        // expand_diagonal fails just for sides that are blocked or off the board.
        done = expand_orthogonal(p) && done;
        done = expand_diagonal(p, strict) && done;
        frontier.pop_front();
    }
    frontier.clear();
    ++state.label;
    return done;
}

void flood(wave_matrix& m)
{
    begin(m);
    while (!expand_wave(true)) {
    }
}

void flood_near(wave_matrix& m)
{
    begin(m);
    // Six passes reach label 7 at most, six steps from the target.
    for (int pass = 0; pass < 6; ++pass)
        if (expand_wave(false))
            break;
}

void trace_route(const wave_matrix& m, const matrix_coord_type& start, route_type& route)
{
    route.clear();
    route.push_back(start);
    // A start at 0 or -1 skips the loop and leaves a route of start alone; a start at 3 looks for
    // a 2, then a 1, trying straight steps before diagonal ones.
    int v = m.at(start);
    matrix_coord_type cur = start;
    static const int straight[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    static const int diagonal[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    while (v > 0) {
        bool found = false;
        for (const auto& d : straight) {
            const int r = cur.row + d[0], c = cur.column + d[1];
            if (m.inside(r, c) && m.at(r, c) == v - 1) {
                cur = {r, c};
                found = true;
                break;
            }
        }
        if (!found && m.diagonal) {
            for (const auto& d : diagonal) {
                const int r = cur.row + d[0], c = cur.column + d[1];
                if (m.inside(r, c) && m.at(r, c) == v - 1) {
                    cur = {r, c};
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            break;
        route.push_back(cur);
        --v;
    }
}

} // namespace path_algorithm
