/*
 * Turns two layout items and the board's cell size into the box sizes that the game's fonts are
 * loaded for.
 */
#include "app/game_fonts.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"

font_boxes game_font_boxes()
{
    const ItemConfig& label = ResourceManager::GetItemConfig(res::item::menu_new_game);
    const ItemConfig& name = ResourceManager::GetItemConfig(res::item::game_names);
    return {label.bottom - label.top, name.right - name.left, name.bottom - name.top, board_state().cell_size};
}
