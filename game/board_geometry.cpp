#include "game/board_geometry.hpp"

#include "game/draw_paint.hpp"
#include "graphics/colour.hpp"
#include "resource_manager/resource_manager.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

std::int32_t board_rows = 26;
std::int32_t board_columns = 22;
std::int32_t cell_size = 0;
std::int32_t board_margin = 0;
std::int32_t board_origin_x = 0;
std::int32_t board_origin_y = 0;
std::int32_t digit_cell_size = 0;
std::array<std::pair<std::int32_t, std::int32_t>, 4> hud_corners{};
std::int32_t info_panel_left = 0;
std::int32_t info_panel_top = 0;
std::int32_t info_panel_right = 0;
std::int32_t info_panel_bottom = 0;
bool info_panel_taller_than_wide = false;

namespace {

void set_cells(std::int32_t rows, std::int32_t columns, std::int32_t cell, std::int32_t margin)
{
    board_rows = rows;
    board_columns = columns;
    cell_size = cell;
    board_margin = margin;
    digit_cell_size = 2 * cell / 3;
}

void set_panel(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    info_panel_left = left;
    info_panel_top = top;
    info_panel_right = right;
    info_panel_bottom = bottom;
    info_panel_taller_than_wide = (right - left) < (bottom - top);
}

} // namespace

board_snapshot take_board_snapshot()
{
    return {board_rows,
            board_columns,
            cell_size,
            board_margin,
            board_origin_x,
            board_origin_y,
            digit_cell_size,
            hud_corners,
            info_panel_left,
            info_panel_top,
            info_panel_right,
            info_panel_bottom,
            info_panel_taller_than_wide,
            {board_wash_colour.r, board_wash_colour.g, board_wash_colour.b, board_wash_colour.a}};
}

void restore_board(const board_snapshot& s)
{
    board_rows = s.rows;
    board_columns = s.columns;
    cell_size = s.cell;
    board_margin = s.margin;
    board_origin_x = s.origin_x;
    board_origin_y = s.origin_y;
    digit_cell_size = s.digit_cell;
    hud_corners = s.hud_corners;
    info_panel_left = s.panel_left;
    info_panel_top = s.panel_top;
    info_panel_right = s.panel_right;
    info_panel_bottom = s.panel_bottom;
    info_panel_taller_than_wide = s.panel_taller_than_wide;
    board_wash_colour = agg::rgba8(s.wash[0], s.wash[1], s.wash[2], s.wash[3]);
}

void reset_board_geometry()
{
    // The board as it stands before start-up.
    restore_board({.rows = 26,
                   .columns = 22,
                   .cell = 0,
                   .margin = 0,
                   .origin_x = 0,
                   .origin_y = 0,
                   .digit_cell = 0,
                   .hud_corners = {},
                   .panel_left = 0,
                   .panel_top = 0,
                   .panel_right = 0,
                   .panel_bottom = 0,
                   .panel_taller_than_wide = false,
                   .wash = {stored_board_wash_colour.r, stored_board_wash_colour.g, stored_board_wash_colour.b,
                            stored_board_wash_colour.a}});
}

void set_up_board()
{
    fix_board_geometry();
    board_wash_colour = premultiply_colour(stored_board_wash_colour);
}

void set_up_board_for_area(std::int32_t width, std::int32_t height)
{
    fix_board_geometry_for_area(width, height);
    board_wash_colour = premultiply_colour(stored_board_wash_colour);
}

void fix_board_geometry_for_area(std::int32_t width, std::int32_t height)
{
    std::int32_t columns = 22;
    std::int32_t rows = 26;
    // 26 cells run along the longer side.
    if (width > height)
        std::swap(columns, rows);
    auto size_for = [&] { return std::min(width / columns, height / rows); };
    std::int32_t size = size_for();
    std::int32_t margin = 0;
    for (int pass = 0; pass < 3; ++pass) {
        if (size > 14) {
            columns += 2;
            rows += 2;
            size = size_for();
            ++margin;
        }
    }
    if (size < 2)
        throw std::invalid_argument("The board area (" + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels) is too small for the board: choose a larger window size in screen.txt.");
    set_cells(rows, columns, size, margin);
}

void set_up_fixed_board(const fixed_board& board)
{
    set_cells(board.rows, board.columns, board.cell, board.margin);
    board_origin_x = board.origin_x;
    board_origin_y = board.origin_y;
    hud_corners = board.hud_corners;
    set_panel(board.panel_left, board.panel_top, board.panel_right, board.panel_bottom);
    board_wash_colour = premultiply_colour(stored_board_wash_colour);
}

void fix_board_geometry()
{
    const ItemConfig& area = ResourceManager::GetItemConfig(res::item::game_board);
    fix_board_geometry_for_area(area.right - area.left, area.bottom - area.top);
    board_origin_x = area.left;
    board_origin_y = area.top;
    for (int i = 0; i < 4; ++i) {
        const ItemConfig& hud = ResourceManager::GetItemConfig(res::form::game, res::item::game_money.item + i);
        hud_corners[static_cast<std::size_t>(i)] = {hud.left - board_origin_x, hud.top - board_origin_y};
    }
    const ItemConfig& panel = ResourceManager::GetItemConfig(res::item::game_coming_waves);
    set_panel(panel.left, panel.top, panel.right, panel.bottom);
}
