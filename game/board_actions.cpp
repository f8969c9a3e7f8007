// The player's actions on the board: choose a kind, click, build, upgrade, sell.
#include "game/board_geometry.hpp"
#include "game/game.hpp"
#include "game/towers.hpp"

namespace game_object {

void game::select_tower_type(int kind)
{
    if (kind < 0 || kind >= tower_kind_count)
        return;
    const tower_data& m = *models.at(static_cast<std::size_t>(kind)).at(0);
    cursor.chosen_kind = kind;
    cursor.price = m.price;
    cursor.damage = m.damage;
    cursor.picture->range_radius = (m.range / 2) * board_state().cell_size;
}

void game::board_click(const matrix_coord_type& p)
{
    hooks().post_code(screen_code::board_click);
    // The clicked cell belongs to the block: testing it first keeps a cell
    // from a replay file near the int limits from being stepped past them.
    if (layout.outside_build_area(p))
        return;
    cell_list clicked;
    if (cursor.shown)
        clicked = {{p.row, p.column}, {p.row, p.column + 1}, {p.row + 1, p.column + 1}, {p.row + 1, p.column}};
    else
        clicked = {p};
    if (layout.outside_build_area(clicked))
        return;
    cursor.clear_tower();
    cursor.clear_creature();
    if (tower_ptr t = towers.find_first(clicked)) {
        if (t->state == 0) {
            cursor.show(false);
            cursor.select_tower(t);
            hooks().post_code(screen_code::tower_selected);
        }
        return;
    }
    std::vector<creature_ptr> found;
    collect_creatures(clicked, found);
    if (!found.empty()) {
        cursor.show(false);
        cursor.select_creature(found.front());
        hooks().post_code(screen_code::creature_selected);
        return;
    }
    if (cursor.shown) {
        hooks().record_build(p.row, p.column, cursor.chosen_kind);
        build_tower(p.row, p.column, cursor.chosen_kind);
    }
}

void game::build_tower(int row, int column, int kind)
{
    // A kind from outside the game (a damaged replay) is refused before the
    // tower's random draw, so the rest of the game replays unchanged.
    if (kind < 0 || kind >= tower_kind_count)
        return;
    // Likewise for the top-left cell before the block beside it is worked out.
    if (layout.outside_build_area(matrix_coord_type{row, column}))
        return;
    if (!can_place_tower(commands::check_tower_place(row, column)))
        return;
    const tower_levels& levels = models.at(static_cast<std::size_t>(kind));
    if (money - levels.at(0)->price < 0)
        return;
    std::shared_ptr<draw::tower_base> picture;
    tower_ptr t = make_tower(kind, {row, column}, &levels, picture);
    t->set_drawable(picture);

    block_cells(board_matrix, t->footprint);
    flood_routes();

    bool open = true;
    cell_list entries;
    layout.entry_endpoints(entries);
    for (int i = 0; i < layout.entrances && open; ++i)
        if (routes.at(static_cast<std::size_t>(i)).at(entries.at(static_cast<std::size_t>(2 * i))) <= 0)
            open = false;
    if (open)
        for (const auto& r : creatures.cells)
            for (const auto& c : r.creatures)
                if (!c->flying && route_of_entrance(c->gate).at(c->cell) <= 0)
                    open = false;
    if (!open) {
        free_cells(board_matrix, t->footprint);
        flood_routes();
        if (!replay_playing)
            hooks().show_blocked_notice();
        return; // the tower's destructor takes its picture away
    }
    reroute_creatures();
    towers.place(t);
    money -= levels.at(0)->price;
    hooks().play_effect(sound::create_tower);
}

void game::upgrade_tower(const matrix_coord_type& p)
{
    tower_ptr t = towers.find_first({p});
    if (!t)
        return;
    const int price = t->upgrade_price();
    if (money - price < 0)
        return;
    const int ticks = first_wave_started ? 0 : 5;
    if (t->start_upgrade(ticks))
        money -= price;
    if (t->upgrade_price() == 0 && !replay_playing)
        hooks().hide_upgrade_button();
    hooks().play_effect(sound::upgrade_tower);
}

void game::start_sell_tower(const matrix_coord_type& p)
{
    tower_ptr t = towers.find_first({p});
    if (!t)
        return;
    const int ticks = first_wave_started ? 0 : 5;
    t->start_sell(ticks);
    if (replay_playing && cursor.selected_tower() == t)
        hooks().post_code(screen_code::selected_tower_sale_played_back);
    hooks().play_effect(sound::sell_tower);
}

} // namespace game_object
