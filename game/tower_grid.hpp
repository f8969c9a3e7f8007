#pragma once
// Which tower stands on which board cell, and the placed towers in order.
#include <list>
#include <memory>
#include <vector>

#include "game/board_layout.hpp"

namespace game_object {

class tower_base;
using tower_ptr = std::shared_ptr<tower_base>;

struct tower_record {
    int row, col, type, upgrade;
    friend bool operator==(const tower_record&, const tower_record&) = default;
};

class tower_grid {
public:
    tower_grid(int rows_, int columns_);

    void clear();
    void place(const tower_ptr& t);
    // Cells off the grid hold no tower.
    tower_ptr find_first(const cell_list& cells) const;
    void remove(const tower_base& t);
    void tick();
    void disable_towers(const cell_list& cells);
    void enable_towers(const cell_list& cells);
    void neighbour_cells(const matrix_coord_type& cell, cell_list& out) const;
    // The final towers of a game, in the order they were placed.
    void collect_entries(std::vector<tower_record>& out) const;

    bool inside(const matrix_coord_type& p) const
    {
        return p.row >= 0 && p.row < rows && p.column >= 0 && p.column < columns;
    }
    const tower_ptr& at(const matrix_coord_type& p) const
    {
        return cells[static_cast<std::size_t>(p.row * columns + p.column)];
    }

    std::vector<tower_ptr> cells;
    std::list<tower_ptr> towers;
    int rows;
    int columns;
};

} // namespace game_object
