#pragma once
// Globals fixed by the main run at start-up and read by the graphics layer,
// the game world and the screens. They are plain globals on purpose: the game
// world reads them on every tick and they never change after start-up.
#include "gui/item_config.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

struct shell_colour {
    std::uint8_t r, g, b, a;
};
// The board image's wash: (226, 213, 182, 229) straight, premultiplied at
// start-up to (202, 190, 162, 229).
extern shell_colour board_wash_colour;

// Top-left corners of the money, score, time and lives counters (items 2/11 to
// 2/14), relative to the board origin.
extern std::array<std::pair<std::int32_t, std::int32_t>, 4> hud_corners;
// The game screen's info panel (item 2/15), window pixels.
extern std::int32_t info_panel_left;
extern std::int32_t info_panel_top;
extern std::int32_t info_panel_right;
extern std::int32_t info_panel_bottom;
extern bool info_panel_taller_than_wide;

class ResourceManager {
public:
    // The first item config with that pair; std::invalid_argument
    // "ResourceManager::GetItemConfig no such ItemConfig ( <form>,<control>)".
    static const ItemConfig& GetItemConfig(std::int32_t form_id, std::int32_t control_id);
    // The text of that number; an unknown number gives (and keeps) an empty text.
    static const std::u16string& GetString(std::int32_t number);

    // Filled by the resource loader, or directly by tests and tools.
    static void SetItemConfigs(std::vector<ItemConfig> items);
    static void AddItemConfig(const ItemConfig& item);
    static void SetStrings(std::map<std::int32_t, std::u16string> strings);
    static void Unload();

    // Reads the layouts and texts of one language for a screen of W x H from
    // the resource document, through the settings folder's cache (see
    // resources.cpp). The tables are replaced only when everything was read;
    // false leaves them as they were and LoadError() says why.
    static bool Load(const std::u16string& language, std::int32_t width, std::int32_t height);
    static bool Load(const std::u16string& language, std::int32_t width, std::int32_t height,
                     const std::u16string& source_path, const std::u16string& cache_path);
    static const std::string& LoadError();
    // The language codes of the document last loaded, in document order.
    static bool GetLanguages(std::vector<std::u16string>& languages);

    static std::vector<ItemConfig>& item_configs();
    static std::map<std::int32_t, std::u16string>& strings();
};

// The start-up rule that sizes the board from the board area (item 2/6), and
// fixes the origin, digit size, HUD corners (items 2/11 to 2/14) and the info
// panel (item 2/15; optional). Throws std::invalid_argument when the area is
// too small for a playable board (a cell under 2 pixels would divide by zero
// in a creature's jitter).
void fix_board_geometry();

// The same rule on a bare area, for tools and tests: returns nothing, sets the
// board counts, cell size, margin and digit cell size.
void fix_board_geometry_for_area(std::int32_t width, std::int32_t height);

// Puts the globals back to their defaults (26 rows, 22 columns, no cell size).
void reset_board_geometry();

// The maker's support e-mail address, shown by the about screen. A setting of
// the program: VARNHOLT_SUPPORT_ADDRESS when that is set to clean UTF-8 (read on
// first use), else a neutral address that reaches no one.
const std::u16string& support_address();
void set_support_address(const std::u16string& address);

// Premultiplies a straight colour the way the shell does for its theme colours.
shell_colour premultiply_theme_colour(shell_colour c);
