/*
 * Keeps the build cursor's cell and picture beside the selected tower and creature, and tests
 * whether a two by two block can take a tower. Pointing sets the cell, centre_on_block turns it
 * into a picture position, and update_validity marks the picture by place and money. Showing the
 * cursor drops the tower and creature selection.
 */
#include "game/selection.hpp"

#include "game/board_geometry.hpp"
#include "game/game.hpp"
#include "game/towers.hpp"

namespace game_object {

namespace {
// Off the board, where a build cursor nobody has pointed with stands.
void park(draw::selection& picture)
{
    picture.x = -65000.0;
    picture.y = -65000.0;
}
} // namespace

selection::selection() : picture(std::make_shared<draw::selection>())
{
    park(*picture);
}

selection::~selection()
{
    draw::remove(picture);
}

void selection::centre_on_block()
{
    if (!pointed)
        return;
    // The cell is the block's top left, so the centre lies one cell further: with size 20, origin
    // 0 and column 3, x is 80, midway between 60 and 100.
    picture->x = board_state().cell_size * (column + 1) + board_state().origin_x;
    picture->y = board_state().cell_size * (row + 1) + board_state().origin_y;
}

void selection::set_cell(const matrix_coord_type& p)
{
    row = p.row;
    column = p.column;
    pointed = true;
    centre_on_block();
}

matrix_coord_type selection::cell_from_point(int x, int y)
{
    const int q = board_state().rows / 4;
    // Integer division rounds toward zero, so an offset of -5 with size 20 gives cell 0, not -1.
    return {(y - q - board_state().origin_y) / board_state().cell_size,
            (x - q - board_state().origin_x) / board_state().cell_size};
}

void selection::follow_point(int x, int y)
{
    const matrix_coord_type p = cell_from_point(x, y);
    row = p.row;
    column = p.column;
    pointed = true;
    // A hidden cursor just remembers the cell; show places the picture later.
    if (shown)
        centre_on_block();
}

void selection::show(bool flag)
{
    draw::remove(picture);
    shown = flag;
    if (flag) {
        draw::insert(picture);
        clear_tower();
        clear_creature();
    }
    centre_on_block();
}

void selection::reset()
{
    focused = false;
    clear_tower();
    clear_creature();
    show(false);
    row = 0;
    column = 0;
    pointed = false;
    // Parked after show(false), which moves the picture to the old cell if pointed is still true.
    park(*picture);
    picture->valid = false;
    chosen_kind = 0;
    price = unchosen_price;
    damage = 0;
}

void selection::select_tower(const tower_ptr& t)
{
    // Selecting the same tower again must not insert its area picture a second time.
    if (t == tower)
        return;
    tower = t;
    if (tower)
        draw::insert(tower->area.picture);
}

void selection::select_creature(const creature_ptr& c)
{
    creature = c;
}

void selection::clear_tower()
{
    if (tower)
        draw::remove(tower->area.picture);
    tower.reset();
}

void selection::clear_creature()
{
    creature.reset();
}

cell_rect_type selection::cell_rect() const
{
    const int left = board_state().cell_size * column + board_state().origin_x;
    const int top = board_state().cell_size * row + board_state().origin_y;
    return {left, top, left + 2 * board_state().cell_size, top + 2 * board_state().cell_size};
}

void selection::update_validity()
{
    const commands::check_tower_place place(row, column);
    picture->valid = can_place_tower(place);
    // Money equal to the price is enough: 50 - 50 >= 0.
    picture->valid = picture->valid && game::current().money - price >= 0;
}

bool can_place_tower(const commands::check_tower_place& place)
{
    const game& g = game::current();
    const int r = place.row, c = place.column;
    const cell_list block = {{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}};
    // Tested first, so the matrix is read just for a block that passed the area test.
    if (g.layout.outside_build_area(block))
        return false;
    for (const auto& p : block)
        if (g.board_matrix.at(p) <= -1)
            return false;
    return g.creatures.cells_free(block);
}

} // namespace game_object
