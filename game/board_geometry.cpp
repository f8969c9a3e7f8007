/*
 * Works out how many cells the board has and how large they are from a pixel area, and keeps the
 * result in one shared object that board_state() hands out by reference. The full start-up reads
 * the area from the layout, sizes the cells, then places the origin, counters and panel. The
 * bare-area and fixed-board entries skip the layout but go through the same setters, so the
 * derived values follow one rule.
 */
#include "game/board_geometry.hpp"

#include "game/draw_paint.hpp"
#include "graphics/colour.hpp"
#include "resource_manager/resource_manager.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

board_context the_board;

void set_cells(std::int32_t rows, std::int32_t columns, std::int32_t cell, std::int32_t margin)
{
    the_board.rows = rows;
    the_board.columns = columns;
    the_board.cell_size = cell;
    the_board.margin = margin;
    // Multiplying before dividing keeps the precision: a cell of 2 gives 1, where 2 / 3 taken
    // first would give 0.
    the_board.digit_cell_size = 2 * cell / 3;
}

void set_panel(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    the_board.panel_left = left;
    the_board.panel_top = top;
    the_board.panel_right = right;
    the_board.panel_bottom = bottom;
    the_board.panel_taller_than_wide = (right - left) < (bottom - top);
}

} // namespace

board_context& board_state()
{
    return the_board;
}

void reset_board_geometry()
{
    the_board = board_context{};
}

void set_up_board()
{
    fix_board_geometry();
    // Starts from the stored constant, not from the current wash, so a repeated set-up does not
    // premultiply twice.
    the_board.wash = premultiply_colour(stored_board_wash_colour);
}

void set_up_board_for_area(std::int32_t width, std::int32_t height)
{
    fix_board_geometry_for_area(width, height);
    the_board.wash = premultiply_colour(stored_board_wash_colour);
}

void fix_board_geometry_for_area(std::int32_t width, std::int32_t height)
{
    std::int32_t columns = 22;
    std::int32_t rows = 26;
    // 26 cells run along the longer side.
    if (width > height)
        std::swap(columns, rows);
    // Captures by reference, so each call sees the grown counts; rounding down keeps the whole
    // board inside the area.
    auto size_for = [&] { return std::min(width / columns, height / rows); };
    std::int32_t size = size_for();
    std::int32_t margin = 0;
    // Each pass adds a cell on every side while cells exceed 14 pixels. A 480 x 480 area starts at
    // 22 x 26 with cells of 18, then goes through 17 and 16 to 15, ending at 28 columns, 32 rows
    // and margin 3.
    for (int pass = 0; pass < 3; ++pass) {
        if (size > 14) {
            columns += 2;
            rows += 2;
            size = size_for();
            ++margin;
        }
    }
    // Thrown before set_cells, so a refused area leaves the board as it was.
    if (size < 2)
        throw std::invalid_argument("The board area (" + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels) is too small for the board: choose a larger window size in screen.txt.");
    set_cells(rows, columns, size, margin);
}

void set_up_fixed_board(const board_context& board)
{
    // The copy brings the origin and counter corners; the calls after it overwrite the derived
    // fields.
    the_board = board;
    set_cells(board.rows, board.columns, board.cell_size, board.margin);
    set_panel(board.panel_left, board.panel_top, board.panel_right, board.panel_bottom);
    the_board.wash = premultiply_colour(stored_board_wash_colour);
}

void fix_board_geometry()
{
    const ItemConfig& area = ResourceManager::GetItemConfig(res::item::game_board);
    fix_board_geometry_for_area(area.right - area.left, area.bottom - area.top);
    the_board.origin_x = area.left;
    the_board.origin_y = area.top;
    // In the order of hud_corners.
    constexpr res::item_ref counters[] = {res::item::game_money, res::item::game_score, res::item::game_countdown,
                                          res::item::game_lives};
    static_assert(std::size(counters) == std::tuple_size_v<decltype(the_board.hud_corners)>);
    for (std::size_t i = 0; i < std::size(counters); ++i) {
        const ItemConfig& hud = ResourceManager::GetItemConfig(counters[i]);
        // Needs the origin set above, as corners are stored relative to it.
        the_board.hud_corners[i] = {hud.left - the_board.origin_x, hud.top - the_board.origin_y};
    }
    const ItemConfig& panel = ResourceManager::GetItemConfig(res::item::game_coming_waves);
    set_panel(panel.left, panel.top, panel.right, panel.bottom);
}
