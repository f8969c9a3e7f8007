/*
 * Holds the board's layout values and the item and string tables. The item table has to be filled
 * first; fix_board_geometry then looks up the board area, the four HUD items and the info panel by
 * form and control id and writes the results into the globals. A missing item or too small an area
 * ends this with std::invalid_argument. Colour premultiplying and the support address stand apart
 * from that path.
 */
#include "app/shell/shell_globals.hpp"

#include "foundation/utf.hpp"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

std::int32_t board_rows = 26;
std::int32_t board_columns = 22;
std::int32_t cell_size = 0;
std::int32_t board_margin = 0;
std::int32_t board_origin_x = 0;
std::int32_t board_origin_y = 0;
std::int32_t digit_cell_size = 0;
shell_colour board_wash_colour{226, 213, 182, 229};
std::array<std::pair<std::int32_t, std::int32_t>, 4> hud_corners{};
std::int32_t info_panel_left = 0;
std::int32_t info_panel_top = 0;
std::int32_t info_panel_right = 0;
std::int32_t info_panel_bottom = 0;
bool info_panel_taller_than_wide = false;

std::vector<ItemConfig>& ResourceManager::item_configs()
{
    static std::vector<ItemConfig> items;
    return items;
}

std::map<std::int32_t, std::u16string>& ResourceManager::strings()
{
    static std::map<std::int32_t, std::u16string> table;
    return table;
}

const ItemConfig& ResourceManager::GetItemConfig(std::int32_t form_id, std::int32_t control_id)
{
    // The first match wins when a pair of ids occurs twice. The reference points into the vector,
    // so adding or replacing items can leave it dangling.
    for (const auto& item : item_configs())
        if (item.form_id == form_id && item.control_id == control_id)
            return item;
    throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( " + std::to_string(form_id) + "," +
                                std::to_string(control_id) + ")");
}

const std::u16string& ResourceManager::GetString(std::int32_t number)
{
    // An unknown number gets an empty string, which operator[] also stores in the table.
    return strings()[number];
}

void ResourceManager::SetItemConfigs(std::vector<ItemConfig> items)
{
    item_configs() = std::move(items);
}

void ResourceManager::AddItemConfig(const ItemConfig& item)
{
    item_configs().push_back(item);
}

void ResourceManager::SetStrings(std::map<std::int32_t, std::u16string> table)
{
    strings() = std::move(table);
}

void ResourceManager::Unload()
{
    // Swapping with an empty temporary gives the vector's memory back; clear() would keep its
    // capacity.
    std::vector<ItemConfig>().swap(item_configs());
    std::map<std::int32_t, std::u16string>().swap(strings());
}

void reset_board_geometry()
{
    board_rows = 26;
    board_columns = 22;
    cell_size = 0;
    board_margin = 0;
    board_origin_x = 0;
    board_origin_y = 0;
    digit_cell_size = 0;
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
    // A pass that finds cells above 14 pixels adds a margin of one cell on each side and measures
    // again. For 800 x 600 the grid starts at 26 x 22 with 27-pixel cells and goes through 25 and
    // 23 to 21, ending at 32 x 28 with margin 3.
    for (int pass = 0; pass < 3; ++pass) {
        if (size > 14) {
            columns += 2;
            rows += 2;
            size = size_for();
            ++margin;
        }
    }
    // Checked before the globals are written, so a refused area leaves the earlier geometry in
    // place.
    if (size < 2)
        throw std::invalid_argument("The board area (" + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels) is too small for the board: choose a larger window size in screen.txt.");
    board_columns = columns;
    board_rows = rows;
    cell_size = size;
    board_margin = margin;
    digit_cell_size = 2 * size / 3;
}

void fix_board_geometry()
{
    const ItemConfig& area = ResourceManager::GetItemConfig(2, 6);
    fix_board_geometry_for_area(area.right - area.left, area.bottom - area.top);
    board_origin_x = area.left;
    board_origin_y = area.top;
    for (int i = 0; i < 4; ++i) {
        const ItemConfig& hud = ResourceManager::GetItemConfig(2, 11 + i);
        // Relative to the board's origin, which therefore has to be set first; the info panel's
        // edges stay in the items' own coordinates.
        hud_corners[static_cast<std::size_t>(i)] = {hud.left - board_origin_x, hud.top - board_origin_y};
    }
    const ItemConfig& panel = ResourceManager::GetItemConfig(2, 15);
    info_panel_left = panel.left;
    info_panel_top = panel.top;
    info_panel_right = panel.right;
    info_panel_bottom = panel.bottom;
    info_panel_taller_than_wide = (panel.right - panel.left) < (panel.bottom - panel.top);
}

shell_colour premultiply_theme_colour(shell_colour c)
{
    if (c.a == 255)
        return c;
    if (c.a == 0)
        return {0, 0, 0, 0};
    // The shift divides by 256, so 200 at alpha 128 gives 100. Full alpha returns early because
    // 255 would come out as 254.
    auto mul = [&](std::uint8_t v) { return static_cast<std::uint8_t>((v * c.a) >> 8); };
    return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

namespace {
std::optional<std::u16string> support;
} // namespace

const std::u16string& support_address()
{
    // The environment is read on the first call only, and not at all when set_support_address came
    // before it.
    if (!support) {
        support = u"support@example.org";
        if (const char* env = std::getenv("VARNHOLT_SUPPORT_ADDRESS"); env && *env) {
            try {
                support = utf8_to_wstring(env);
            } catch (const std::invalid_argument&) {
                // Not UTF-8: the default stays.
            }
        }
    }
    return *support;
}

void set_support_address(const std::u16string& address)
{
    support = address;
}
