#pragma once
// The board's geometry and wash, fixed once at start-up from the layout and
// read by the game world on every tick, by its paints and by the game screens.
// Plain globals on purpose: they never change after start-up. set_up_board()
// is that start-up and reset_board_geometry() undoes it, so tools and tests
// that draw a board set it up as the game does.
#include <array>
#include <cstdint>
#include <utility>

// Board counts; 22 columns and 26 rows run along a portrait board area, and
// start-up may grow both (see fix_board_geometry).
extern std::int32_t board_rows;
extern std::int32_t board_columns;
// Side of one cell in pixels: min(area width / columns, area height / rows).
extern std::int32_t cell_size;
// How many times start-up grew the board (0 to 3).
extern std::int32_t board_margin;
// Window position of the board's top-left pixel (the board area's left, top).
extern std::int32_t board_origin_x;
extern std::int32_t board_origin_y;
// 2 * cell_size / 3: the height of the digits drawn on the board and panels.
extern std::int32_t digit_cell_size;

// Top-left corners of the money, score, time and lives counters (items 2/11 to
// 2/14), relative to the board origin.
extern std::array<std::pair<std::int32_t, std::int32_t>, 4> hud_corners;
// The game screen's coming-waves panel (item 2/15), window pixels.
extern std::int32_t info_panel_left;
extern std::int32_t info_panel_top;
extern std::int32_t info_panel_right;
extern std::int32_t info_panel_bottom;
extern bool info_panel_taller_than_wide;

// The start-up rule that sizes the board from the board area (item 2/6), and
// fixes the origin, digit size, HUD corners (items 2/11 to 2/14) and the
// coming-waves panel (item 2/15). Throws std::invalid_argument when one of
// these items is missing, or when the area is too small for a playable board
// (a cell under 2 pixels would divide by zero in a creature's jitter).
void fix_board_geometry();

// The board's whole start-up as the main run does it: fix_board_geometry()
// and the board's wash premultiplied (board_wash_colour). Throws as
// fix_board_geometry() does.
void set_up_board();

// The same on a bare area, for tools without the layout: the rule of
// fix_board_geometry_for_area() and the premultiplied wash; the origin, HUD
// corners and panel keep what they hold.
void set_up_board_for_area(std::int32_t width, std::int32_t height);

// The same rule on a bare area, for tools and tests: returns nothing, sets the
// board counts, cell size, margin and digit cell size.
void fix_board_geometry_for_area(std::int32_t width, std::int32_t height);

// A board given outright, for tests and tools that need one the start-up rule
// does not give: the rule grows every board whose cells exceed 14 pixels, and
// only the layout places the board, its counters and its panel.
struct fixed_board {
    std::int32_t rows = 26;
    std::int32_t columns = 22;
    std::int32_t cell = 0;
    std::int32_t margin = 0;
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    std::array<std::pair<std::int32_t, std::int32_t>, 4> hud_corners{};
    std::int32_t panel_left = 0;
    std::int32_t panel_top = 0;
    std::int32_t panel_right = 0;
    std::int32_t panel_bottom = 0;
};

// Sets every global above from `board` and derives the rest as start-up
// does: the digit cell size, the panel's orientation and the premultiplied
// wash. Checks nothing: a cell under 2 pixels is the caller's to refuse.
void set_up_fixed_board(const fixed_board& board);

// Every global above and the board's wash as they stand, so that a tool that
// sets a board up for a while (the headless game inside a test) puts back
// exactly what was there, not the defaults.
struct board_snapshot {
    std::int32_t rows, columns, cell, margin, origin_x, origin_y, digit_cell;
    std::array<std::pair<std::int32_t, std::int32_t>, 4> hud_corners;
    std::int32_t panel_left, panel_top, panel_right, panel_bottom;
    bool panel_taller_than_wide;
    std::uint8_t wash[4];
};
board_snapshot take_board_snapshot();
void restore_board(const board_snapshot& snapshot);

// Puts every global above and the board's wash back as they are before
// start-up: 26 rows, 22 columns, no cell size, margin, origin, digit size,
// HUD corners or panel, and the wash as stored.
void reset_board_geometry();
