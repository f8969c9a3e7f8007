#include "game/bullets.hpp"
#include "game_fixture.hpp"

using game_object::creature_ptr;
using path_algorithm::matrix_coord_type;

class creature_move : public game_test::game_fixture {
protected:
    // A creature whose picture stands `dx` pixels from the centre of its cell.
    creature_ptr walker(double speed, double dx, double dy)
    {
        auto c = add_creature({10, 5}, 100, false, speed);
        c->picture->x += dx;
        c->picture->y += dy;
        c->gate_state = 1;
        return c;
    }
};

TEST_F(creature_move, snaps_to_the_centre_when_within_one_step)
{
    auto c = walker(1.5, -3.2, 0.0);
    const double cx = 5 * 16 + 8;
    EXPECT_FALSE(c->advance());
    EXPECT_DOUBLE_EQ(c->picture->x, cx - 1.7);
    EXPECT_FALSE(c->advance());
    EXPECT_DOUBLE_EQ(c->picture->x, cx - 0.2);
    EXPECT_TRUE(c->advance());
    EXPECT_EQ(c->picture->x, cx);
}

TEST_F(creature_move, slowed_creature_moves_at_half_speed_while_the_countdown_runs)
{
    auto c = walker(3.0, -100.0, 0.0);
    c->slow_countdown = 2;
    const double x0 = c->picture->x;
    c->advance();
    c->advance();
    EXPECT_DOUBLE_EQ(c->picture->x, x0 + 3.0);
    EXPECT_EQ(c->slow_countdown, 0);
    c->advance();
    EXPECT_DOUBLE_EQ(c->picture->x, x0 + 6.0);
}

TEST_F(creature_move, moves_diagonally_and_direct_moves_close_a_third)
{
    auto c = walker(1.0, -10.0, -0.5);
    c->advance();
    // x moves 1; y is within one step and snaps at once.
    EXPECT_EQ(c->picture->y, 10 * 16 + 8);

    auto d = walker(2.0, -30.0, 0.0);
    d->direct = true;
    d->advance();
    EXPECT_DOUBLE_EQ(d->picture->x, 5 * 16 + 8 - 30.0 + 12.0);
}

TEST_F(creature_move, facing_turns_one_step_a_tick_the_short_way)
{
    auto c = walker(1.0, 0.0, 0.0);
    struct row {
        int from;
        double tx, ty; // target relative to the old position
        std::vector<int> facings;
    };
    // clang-format off
    const row table[] = {
        {0, 0.0, 10.0, {1, 2, 3, 4, 5, 6, 6}},   // east to south in six ticks
        {2, 10.0, -10.0, {1, 0, 23, 22, 21, 21}}, // to north-east, through 0
        {21, 10.0, 0.0, {22, 23, 0, 0}},          // back to east, wrapping up
        {12, 0.0, 0.0, {11, 10}},                 // no move counts as east
    };
    // clang-format on
    for (const row& t : table) {
        c->picture->facing = t.from;
        std::vector<int> seen;
        for (std::size_t i = 0; i < t.facings.size(); ++i) {
            c->turn(0.0, t.tx, 0.0, t.ty);
            seen.push_back(c->picture->facing);
        }
        EXPECT_EQ(seen, t.facings) << t.from;
    }
}

TEST_F(creature_move, reveal_countdown_brings_the_invisible_sprite_back)
{
    auto c = walker(1.0, -200.0, 0.0);
    c->visible = false;
    c->show_invisible_strip();
    c->reveal_countdown = 34;
    c->show_type_strip();
    for (int i = 0; i < 34; ++i) {
        c->step();
        EXPECT_NE(c->picture->strip, draw::creature::invisible_strip) << i;
    }
    EXPECT_EQ(c->reveal_countdown, 0);
    c->step();
    EXPECT_EQ(c->reveal_countdown, -1);
    EXPECT_EQ(c->picture->strip, draw::creature::invisible_strip);
}

TEST_F(creature_move, leaving_costs_a_life_and_shows_minus_one)
{
    auto& g = game();
    auto ground = add_creature({13, 21}, 5, false);
    ground->gate_state = 1;
    ground->step(); // arrived, empty route, still in the maze: waits
    EXPECT_EQ(g.creatures.live_count, 1);
    ground->gate_state = 2;
    ground->step();
    EXPECT_EQ(g.creatures.live_count, 0);
    EXPECT_EQ(g.lives, 49);
    EXPECT_EQ(g.points.total, 0);
    ASSERT_EQ(g.points.popups.size(), 1u);
    EXPECT_EQ(g.points.popups.front()->picture->value, -1);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::creature_rich_dest);
    EXPECT_LT(ground->life, 0);
    EXPECT_FALSE(draw::contains(ground->picture));
    EXPECT_EQ(game_object::creature_pool().back(), ground);
}

TEST_F(creature_move, pool_hands_out_only_creatures_nothing_else_holds)
{
    auto& pool = game_object::creature_pool();
    pool.clear();
    auto a = std::make_shared<game_object::creature>();
    auto b = std::make_shared<game_object::creature>();
    game_object::put_creature(a);
    game_object::put_creature(b);
    game_object::creature* b_raw = b.get();
    b.reset(); // a is still held (say by a bullet), b is not
    auto got = game_object::take_creature();
    EXPECT_EQ(got.get(), b_raw);
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool.front(), a);
    auto fresh = game_object::take_creature();
    EXPECT_NE(fresh, a);
    EXPECT_EQ(pool.size(), 1u);
}

class gates : public game_test::game_fixture {};

TEST_F(gates, in_gate_hands_over_the_maze_route_and_out_gate_the_exit)
{
    auto& g = game();
    auto c = add_creature({9, 0});
    // Registered on the in-gate cell of entrance 0: state 1 and the maze route
    // without its own cell.
    EXPECT_EQ(c->gate_state, 1);
    ASSERT_EQ(c->route->size(), 21u);
    EXPECT_EQ(c->route->front(), (matrix_coord_type{9, 1}));

    // An out-gate of its entrance turns it to the straight exit.
    g.creatures.remove_creature(*c);
    c->cell = {12, 20};
    g.creatures.add_creature(c->cell, c);
    EXPECT_EQ(c->gate_state, 2);
    EXPECT_EQ(*c->route, (path_algorithm::route_type{{12, 21}}));

    // In state 2 an in-gate does nothing.
    g.creatures.remove_creature(*c);
    c->cell = {10, 0};
    g.creatures.add_creature(c->cell, c);
    EXPECT_EQ(c->gate_state, 2);
}

TEST_F(gates, flying_and_other_entrance_creatures_are_not_touched)
{
    auto flyer = add_creature({9, 0}, 10, true);
    EXPECT_EQ(flyer->gate_state, 0);
    EXPECT_TRUE(flyer->route->empty());
    auto other = add_creature({11, 0}, 10, false, 1.0, 1);
    EXPECT_EQ(other->gate_state, 0);
    EXPECT_TRUE(other->route->empty());
}

TEST_F(gates, tick_steps_creatures_in_row_major_then_arrival_order)
{
    auto& g = game();
    auto a = add_creature({4, 5});
    auto b = add_creature({3, 7});
    auto c = add_creature({3, 7});
    for (auto& x : {a, b, c}) {
        x->gate_state = 1;
        x->route->push_back({x->cell.row, x->cell.column + 1});
    }
    // Each step consumes one draw from nothing; watch the order through the
    // container instead: after the tick every creature moved on by one cell.
    std::vector<game_object::creature*> order;
    for (const auto& r : g.creatures.cells)
        for (const auto& x : r.creatures)
            order.push_back(x.get());
    EXPECT_EQ(order, (std::vector<game_object::creature*>{b.get(), c.get(), a.get()}));
    g.creatures.tick();
    EXPECT_EQ(b->cell, (matrix_coord_type{3, 8}));
    EXPECT_EQ(g.creatures.at({3, 8}).front(), b);
    EXPECT_EQ(g.creatures.at({3, 8}).back(), c);
    EXPECT_EQ(g.creatures.live_count, 3);
}

TEST_F(gates, reset_empties_and_duplicate_registration_is_removed_once)
{
    auto& g = game();
    auto c = add_creature({5, 5});
    g.creatures.add_creature({5, 5}, c);
    g.creatures.remove_creature(*c);
    EXPECT_EQ(g.creatures.at({5, 5}).size(), 1u);
    g.creatures.reset();
    EXPECT_EQ(g.creatures.live_count, 0);
    EXPECT_TRUE(g.creatures.cells_free({{5, 5}}));
}
