#pragma once
// The board cursor: the selected 2 x 2 block, the placement frame, and the
// selected tower or creature.
#include <memory>

#include "game/creatures.hpp"
#include "game/draw_list.hpp"
#include "game/tower_grid.hpp"

namespace commands {
struct check_tower_place {
    check_tower_place(int row_, int column_) : row(row_), column(column_) {}
    virtual ~check_tower_place() = default;
    int row, column;
};
} // namespace commands

namespace game_object {

struct cell_rect_type {
    int left, top, right, bottom;
};

class selection {
public:
    selection();
    ~selection();

    void set_cell(const matrix_coord_type& cell);
    static matrix_coord_type cell_from_point(int x, int y);
    void follow_point(int x, int y);
    void show(bool flag);
    void select_tower(const tower_ptr& t);
    void select_creature(const creature_ptr& c);
    void clear_tower();
    void clear_creature();
    cell_rect_type cell_rect() const;
    void update_validity();
    // As a new game's cursor: hidden, nothing selected or chosen, and no cell
    // pointed at, so the build cursor waits for this game's player to point.
    void reset();
    const tower_ptr& selected_tower() const { return tower; }
    const creature_ptr& selected_creature() const { return creature; }

    bool focused = false;
    std::shared_ptr<draw::selection> picture;
    int row = 0;
    int column = 0;
    // The player has pointed at a cell (the mouse over the board, or the
    // arrow keys). Until then the build cursor stays off the board: row and
    // column 0 are nobody's choice, and the counters stand there.
    bool pointed = false;
    tower_ptr tower;
    creature_ptr creature;
    bool shown = false;
    int chosen_kind = 0;
    // Until a kind is chosen, more than any player has.
    static constexpr int unchosen_price = 1000000;
    int price = unchosen_price;
    int damage = 0;

private:
    void centre_on_block();
};

// The block lies inside the walls, on free cells, with no creature on it.
bool can_place_tower(const commands::check_tower_place& place);

} // namespace game_object
