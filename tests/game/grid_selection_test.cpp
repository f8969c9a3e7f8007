/*
 * Checks how towers are stored and looked up by cell, how jamming of their cells switches them
 * off, and how the selection frame follows the pointer and judges the block under it. The grid
 * tests mostly put towers straight into the tower store, bypassing the build action, and then
 * count jammed cells by direct calls or by moving creatures. The cursor tests set a cell, a kind
 * and money, then let tick refresh the validity flag or ask can_place_tower directly. A tower or
 * frame block is two cells by two, named by its top-left cell.
 */
#include "game/towers.hpp"
#include "game_fixture.hpp"

using game_object::cell_list;
using path_algorithm::matrix_coord_type;

class grid : public game_test::game_fixture {
protected:
    game_object::tower_ptr tower_at(int row, int column, int kind = 0)
    {
        // Goes in empty and is filled by make_tower; the tower gets its picture through
        // set_drawable, and the jamming tests read it from there.
        std::shared_ptr<draw::tower_base> picture;
        auto t = game_object::make_tower(kind, {row, column}, &game().models[static_cast<std::size_t>(kind)], picture);
        t->set_drawable(picture);
        return t;
    }
};

TEST_F(grid, place_find_remove_and_entries_in_placement_order)
{
    auto& towers = game().towers;
    auto a = tower_at(5, 5), b = tower_at(8, 8, 2), c = tower_at(12, 3, 6);
    for (auto& t : {a, b, c})
        towers.place(t);
    // Each covered cell, not just the top-left one, must lead back to the same tower.
    for (const auto& p : a->footprint)
        EXPECT_EQ(towers.find_first({p}), a);
    // The order of the asked cells decides, not the order of placement: (1, 1) is empty, (9, 9) is
    // the last cell of b's block, and a's (5, 5) comes too late.
    EXPECT_EQ(towers.find_first({{1, 1}, {9, 9}, {5, 5}}), b);
    // Cells off the board (a damaged replay) hold no tower.
    EXPECT_EQ(towers.find_first({{-1, 5}, {5, 400}, {26, 0}}), nullptr);
    towers.remove(*b);
    EXPECT_EQ(towers.find_first({{9, 9}}), nullptr);
    std::vector<game_object::tower_record> entries;
    towers.collect_entries(entries);
    EXPECT_EQ(entries, (std::vector<game_object::tower_record>{{5, 5, 0, 0}, {12, 3, 6, 0}}));
}

TEST_F(grid, jamming_counts_per_covered_cell)
{
    auto& towers = game().towers;
    auto t = tower_at(5, 5);
    towers.place(t);
    cell_list around;
    towers.neighbour_cells({5, 4}, around); // touches (5, 5) and (6, 5)
    towers.disable_towers(around);
    // The count is one per jammed cell, so one call over two cells of the same block gives 2.
    EXPECT_EQ(t->disabled, 2);
    EXPECT_TRUE(t->drawable->disabled);
    EXPECT_EQ(t->drawable->frame, t->drawable->frame_count - 1);
    cell_list other;
    towers.neighbour_cells({4, 7}, other); // touches (5, 6) only
    towers.disable_towers(other);
    // The count was 3; giving back two cells leaves the one from the other list, so the tower
    // stays off.
    towers.enable_towers(around);
    EXPECT_EQ(t->disabled, 1);
    EXPECT_TRUE(t->drawable->disabled);
    towers.enable_towers(other);
    towers.enable_towers(other); // never below 0
    EXPECT_EQ(t->disabled, 0);
    EXPECT_FALSE(t->drawable->disabled);
}

TEST_F(grid, jamming_creatures_switch_towers_off_as_they_walk)
{
    auto& g = game();
    auto t = tower_at(5, 5); // covers (5, 5), (5, 6), (6, 6), (6, 5)
    g.towers.place(t);
    auto walker = [&](matrix_coord_type from) {
        auto c = add_creature(from);
        c->jamming = true;
        c->gate_state = 1;
        return c;
    };
    auto step = [&](const game_object::creature_ptr& c, matrix_coord_type to) {
        c->route->push_back(to);
        game_object::move_creature_to_cell(c, to.row, to.column);
    };
    // Neither start cell touches the block: the neighbours of (4, 3) and (7, 3) reach no further
    // right than column 4.
    auto a = walker({4, 3}), b = walker({7, 3});
    EXPECT_EQ(t->disabled, 0) << "being registered alone jams nothing";
    step(a, {4, 4}); // (5, 5) is its down-right neighbour
    step(b, {7, 4}); // (6, 5) is its up-right neighbour
    EXPECT_EQ(t->disabled, 2);
    // Going back releases only what this creature had jammed; the cell held by b still counts.
    step(a, {4, 3});
    EXPECT_EQ(t->disabled, 1);
    EXPECT_TRUE(t->drawable->disabled);
    step(b, {7, 3});
    EXPECT_EQ(t->disabled, 0);
    EXPECT_FALSE(t->drawable->disabled);

    // Beside the block a creature touches two of its cells: counted twice,
    // and leaving the board gives both back.
    step(a, {5, 4});
    EXPECT_EQ(t->disabled, 2);
    game_object::creature_leaves(a);
    EXPECT_EQ(t->disabled, 0);
    EXPECT_FALSE(t->drawable->disabled);
}

TEST_F(grid, neighbour_cells_order_and_edges)
{
    cell_list out;
    game().towers.neighbour_cells({0, 0}, out);
    EXPECT_EQ(out, (cell_list{{1, 0}, {0, 1}, {1, 1}}));
    // The list is reused and must hold the new cells alone. Straight neighbours come first, then
    // the diagonals; at (0, 0) five of the eight fall off the board.
    game().towers.neighbour_cells({5, 5}, out);
    EXPECT_EQ(out, (cell_list{{4, 5}, {6, 5}, {5, 4}, {5, 6}, {4, 4}, {6, 4}, {4, 6}, {6, 6}}));
}

class cursor : public game_test::game_fixture {};

TEST_F(cursor, points_to_cells_and_block_rectangle)
{
    auto& s = game().cursor;
    // Points are shifted by 6 and divided by the cell size 16: (22 - 6) / 16 is 1, while (21 - 6)
    // / 16 is still 0.
    EXPECT_EQ(s.cell_from_point(22, 22), (matrix_coord_type{1, 1}));
    EXPECT_EQ(s.cell_from_point(21, 21), (matrix_coord_type{0, 0}));
    s.set_cell({3, 4});
    // The picture sits on the middle of the block, one cell right of and below its top-left
    // corner: the rectangle from 64 to 96 has its middle at 80.
    EXPECT_EQ(s.picture->x, 16.0 * 5);
    EXPECT_EQ(s.picture->y, 16.0 * 4);
    const auto r = s.cell_rect();
    EXPECT_EQ(r.left, 64);
    EXPECT_EQ(r.top, 48);
    EXPECT_EQ(r.right, 96);
    EXPECT_EQ(r.bottom, 80);
    // Following the pointer moves the frame only while it is shown.
    s.follow_point(200, 200);
    EXPECT_EQ(s.picture->x, 16.0 * 5);
    s.show(true);
    s.follow_point(200, 200);
    EXPECT_EQ(s.row, (200 - 6) / 16);
    EXPECT_EQ(s.picture->x, 16.0 * (s.column + 1));
    EXPECT_TRUE(draw::contains(s.picture));
}

TEST_F(cursor, validity_needs_free_inside_cells_no_creature_and_money)
{
    auto& g = game();
    // The flag is refreshed inside tick and only while the game runs, so each change below needs a
    // tick before it is read.
    g.paused = false;
    g.cursor.set_cell({5, 5});
    g.tick();
    EXPECT_FALSE(g.cursor.picture->valid) << "no kind chosen: the price is 1,000,000";
    g.select_tower_type(0);
    g.tick();
    EXPECT_TRUE(g.cursor.picture->valid);
    g.money = 10; // exactly the price
    g.tick();
    EXPECT_TRUE(g.cursor.picture->valid);
    g.money = 9;
    g.tick();
    EXPECT_FALSE(g.cursor.picture->valid);
    g.money = 100;

    struct row {
        matrix_coord_type cell;
        bool valid;
    };
    // The block reaches one cell further down and right. From column 19 it covers 19 and 20 and
    // fits; from column 20 it would need 21, the edge. Row 23 against 24 is the same case.
    for (const row& t : {row{{1, 1}, true}, row{{0, 5}, false}, row{{5, 20}, false}, row{{5, 19}, true},
                         row{{24, 5}, false}, row{{23, 5}, true}}) {
        EXPECT_EQ(game_object::can_place_tower({t.cell.row, t.cell.column}), t.valid)
            << t.cell.row << "," << t.cell.column;
    }
    // The creature stands on the block's last cell, not on the cell that names the block, and
    // still forbids building.
    auto c = add_creature({6, 6});
    EXPECT_FALSE(game_object::can_place_tower({5, 5}));
    g.creatures.remove_creature(*c);
    EXPECT_TRUE(game_object::can_place_tower({5, 5}));
}

TEST_F(cursor, showing_the_frame_forgets_the_selected_tower)
{
    auto& g = game();
    std::shared_ptr<draw::tower_base> picture;
    auto t = game_object::make_tower(0, {5, 5}, &g.models[0], picture);
    t->set_drawable(picture);
    g.cursor.select_tower(t);
    EXPECT_TRUE(draw::contains(t->area.picture));
    g.cursor.select_creature(add_creature({9, 9}));
    // Showing the frame must drop both selections and also take the tower's range picture off the
    // screen.
    g.cursor.show(true);
    EXPECT_FALSE(draw::contains(t->area.picture));
    EXPECT_EQ(g.cursor.selected_tower(), nullptr);
    EXPECT_EQ(g.cursor.selected_creature(), nullptr);
}

TEST_F(cursor, block_becomes_valid_in_the_tick_its_creature_moves_off)
{
    // Creatures step before the frame is refreshed, so the frame is valid in
    // the very tick in which the last creature goes on to a cell outside it.
    auto& g = game();
    g.paused = false;
    g.select_tower_type(0);
    g.cursor.set_cell({5, 5});
    auto c = add_creature({6, 6});
    c->gate_state = 1;
    c->route->push_back({6, 7});
    c->picture->x -= 1.5; // two ticks from its cell centre at speed 1
    g.tick();
    EXPECT_FALSE(g.cursor.picture->valid);
    EXPECT_EQ(c->cell, (matrix_coord_type{6, 6}));
    g.tick();
    EXPECT_EQ(c->cell, (matrix_coord_type{6, 7}));
    EXPECT_TRUE(g.cursor.picture->valid);
    // While paused the flag keeps its last value.
    g.paused = true;
    // Without money a running tick would clear the flag, so a flag still true proves that the
    // refresh was skipped.
    g.money = 0;
    g.tick();
    EXPECT_TRUE(g.cursor.picture->valid);
}
