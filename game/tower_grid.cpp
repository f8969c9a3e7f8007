/*
 * Keeps two views of the placed towers: an array of cells, row by row, for lookups by position,
 * and a list in order of placing for stepping and for the final record. A tower sits in the list
 * once and in the array once per cell of its footprint, so place() and remove() must change both.
 * Both views hold shared pointers and so keep the tower alive.
 */
#include "game/tower_grid.hpp"

#include "game/towers.hpp"

namespace game_object {

tower_grid::tower_grid(int rows_, int columns_)
    : cells(static_cast<std::size_t>(rows_ * columns_))
    , rows(rows_)
    , columns(columns_)
{}

void tower_grid::clear()
{
    for (auto& c : cells)
        c.reset();
    towers.clear();
}

void tower_grid::place(const tower_ptr& t)
{
    // Unlike remove(), this does not test the cells, so the whole footprint must lie on the grid.
    for (const auto& p : t->footprint)
        cells[static_cast<std::size_t>(p.row * columns + p.column)] = t;
    towers.push_back(t);
}

tower_ptr tower_grid::find_first(const cell_list& list) const
{
    for (const auto& p : list)
        if (inside(p) && at(p))
            return at(p);
    return {};
}

void tower_grid::remove(const tower_base& t)
{
    for (const auto& p : t.footprint)
        if (inside(p))
            cells[static_cast<std::size_t>(p.row * columns + p.column)].reset();
    // Compares addresses, not contents. The erase may drop the last reference, so a caller that
    // still needs the tower must hold its own.
    for (auto it = towers.begin(); it != towers.end(); ++it)
        if (it->get() == &t) {
            towers.erase(it);
            break;
        }
}

void tower_grid::tick()
{
    for (auto it = towers.begin(); it != towers.end();) {
        tower_ptr t = *it; // the tower may leave the list during its own step
        // Moving on before the step keeps the iterator valid when the tower erases itself; a step
        // must not remove the tower that follows it.
        ++it;
        t->tick();
    }
}

void tower_grid::disable_towers(const cell_list& list)
{
    for (const auto& p : list) {
        const tower_ptr& t = at(p);
        if (!t)
            continue;
        // Counted per listed cell: a tower under two of them gets 2, and enable_towers with the
        // same list takes both back. The cells must be on the grid.
        t->disabled += 1;
        if (t->drawable) {
            t->drawable->disabled = true;
            // A disabled tower does not run update(), so this last frame stays in the picture
            // meanwhile.
            t->drawable->frame = t->drawable->frame_count - 1;
        }
    }
}

void tower_grid::enable_towers(const cell_list& list)
{
    for (const auto& p : list) {
        const tower_ptr& t = at(p);
        if (!t)
            continue;
        if (t->disabled > 0)
            t->disabled -= 1;
        if (t->drawable)
            t->drawable->disabled = t->disabled > 0;
    }
}

void tower_grid::neighbour_cells(const matrix_coord_type& p, cell_list& out) const
{
    // Straight neighbours come before diagonal ones, an order that find_first follows. The corner
    // (0, 0) yields (1, 0), (0, 1), (1, 1).
    out.clear();
    const bool up = p.row - 1 >= 0, down = p.row + 1 < rows;
    const bool left = p.column - 1 >= 0, right = p.column + 1 < columns;
    if (up)
        out.push_back({p.row - 1, p.column});
    if (down)
        out.push_back({p.row + 1, p.column});
    if (left)
        out.push_back({p.row, p.column - 1});
    if (right)
        out.push_back({p.row, p.column + 1});
    if (up && left)
        out.push_back({p.row - 1, p.column - 1});
    if (down && left)
        out.push_back({p.row + 1, p.column - 1});
    if (up && right)
        out.push_back({p.row - 1, p.column + 1});
    if (down && right)
        out.push_back({p.row + 1, p.column + 1});
}

void tower_grid::collect_entries(std::vector<tower_record>& out) const
{
    for (const auto& t : towers)
        out.push_back({t->cell.row, t->cell.column, t->kind(), t->level});
}

} // namespace game_object
