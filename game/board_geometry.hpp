#pragma once
// The board's geometry and wash, fixed once at start-up from the layout and
// read by the game world on every tick, by its paints and by the game screens.
// One object (board_state()) that never changes after start-up. set_up_board()
// is that start-up and reset_board_geometry() undoes it, so tools and tests
// that draw a board set it up as the game does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <agg_color_rgba.h>

// The board image's wash: the theme's board colour as stored, which start-up
// (set_up_board) premultiplies to (202, 190, 162, 229).
inline const agg::rgba8 stored_board_wash_colour{226, 213, 182, 229};

// The head-up counters on the board, in the order of their corners in
// board_context::hud_corners (items 2/11 to 2/14).
enum class hud_counter : std::size_t { money, score, time, lives };

// Everything start-up fixes about the board, as it stands before start-up.
// A tool that sets a board up for a while copies the object and puts the copy
// back, so it restores exactly what was there, not the defaults.
struct board_context {
    // Board counts; 22 columns and 26 rows run along a portrait board area,
    // and start-up may grow both (see fix_board_geometry).
    std::int32_t rows = 26;
    std::int32_t columns = 22;
    // Side of one cell in pixels: min(area width / columns, area height / rows).
    std::int32_t cell_size = 0;
    // How many times start-up grew the board (0 to 3).
    std::int32_t margin = 0;
    // Window position of the board's top-left pixel (the board area's left, top).
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    // 2 * cell_size / 3: the height of the digits drawn on the board and panels.
    std::int32_t digit_cell_size = 0;
    // Top-left corners of the money, score, time and lives counters (items
    // 2/11 to 2/14), relative to the board origin: hud_corner() reads one.
    std::array<std::pair<std::int32_t, std::int32_t>, 4> hud_corners{};
    const std::pair<std::int32_t, std::int32_t>& hud_corner(hud_counter c) const
    {
        return hud_corners[static_cast<std::size_t>(c)];
    }
    // The game screen's coming-waves panel (item 2/15), window pixels.
    std::int32_t panel_left = 0;
    std::int32_t panel_top = 0;
    std::int32_t panel_right = 0;
    std::int32_t panel_bottom = 0;
    bool panel_taller_than_wide = false;
    // The colour the board image is washed with, premultiplied by start-up.
    agg::rgba8 wash = stored_board_wash_colour;
};
board_context& board_state();

// The start-up rule that sizes the board from the board area (item 2/6), and
// fixes the origin, digit size, HUD corners (items 2/11 to 2/14) and the
// coming-waves panel (item 2/15). Throws std::invalid_argument when one of
// these items is missing, or when the area is too small for a playable board
// (a cell under 2 pixels would divide by zero in a creature's jitter).
void fix_board_geometry();

// The board's whole start-up as the main run does it: fix_board_geometry()
// and the board's wash premultiplied (board_context::wash). Throws as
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
// only the layout places the board, its counters and its panel. Takes the
// counts, cell size, margin, origin, HUD corners and panel from `board` and
// derives the rest as start-up does, whatever `board` holds there: the digit
// cell size, the panel's orientation and the premultiplied wash. Checks
// nothing: a cell under 2 pixels is the caller's to refuse.
void set_up_fixed_board(const board_context& board);

// Puts the whole board back as before start-up (board_context{}): 26 rows,
// 22 columns, no cell size, margin, origin, digit size, HUD corners or panel,
// and the wash as stored.
void reset_board_geometry();
