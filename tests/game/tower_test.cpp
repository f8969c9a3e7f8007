/*
 * Follows towers through building, upgrading, selling, aiming and firing, and then checks what
 * bullets, blasts and effects do to creatures. Most tests put motionless creatures of known life
 * and route length near a tower and read the result from the game object. Some call update on one
 * tower or bullet, which leaves the rest of the game still; others run tick, which needs the game
 * unpaused and moves everything. The fixture's hooks collect sounds, codes, builds and notices,
 * and the state of the random generator shows how many numbers an action drew.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "game/bullets.hpp"
#include "game/towers.hpp"
#include "game_fixture.hpp"

using game_object::creature_ptr;
using game_object::tower_ptr;
using path_algorithm::matrix_coord_type;

class towers : public game_test::game_fixture {
protected:
    // Built through the board action, as a player would.
    tower_ptr build(int row, int column, int kind)
    {
        // Lends 1000 for the price and takes it back at the end, so the caller is left poorer by
        // exactly the price. The money is compared while the loan is still in, since a refused
        // build would leave it equal to before.
        game().money += 1000;
        const int before = game().money;
        game().build_tower(row, column, kind);
        auto t = game().towers.find_first({{row, column}});
        EXPECT_TRUE(t && game().money < before) << "build at " << row << "," << column;
        game().money -= 1000;
        return t;
    }
    // A creature standing still on a cell (its picture on the cell centre).
    creature_ptr standing(matrix_coord_type cell, int life = 1000, bool flying = false)
    {
        auto c = add_creature(cell, life, flying, 1.0);
        c->gate_state = 1;
        return c;
    }
    void add_route(const creature_ptr& c, int cells)
    {
        // Repeats the creature's own cell, which makes the route longer, and so the number of
        // cells left, without giving it anywhere else to go.
        for (int i = 0; i < cells; ++i)
            c->route->push_back({c->cell.row, c->cell.column});
    }
    // How many values the game's generator has given since it stood at `from`.
    static int draws_since(std::uint32_t from)
    {
        // Runs a second generator from the saved state until it meets the game's. The comparison
        // comes before each step, so no draw gives 0; -1 means no match within 999 draws. It holds
        // only if nobody reseeds the game's generator in between.
        game_random::lcg g(from);
        for (int n = 0; n < 1000; ++n, g.next())
            if (g.state() == game_random::thread_generator().state())
                return n;
        return -1;
    }
    static constexpr double pi = std::numbers::pi;
};

// ---- lifecycle ----

TEST_F(towers, refunds_before_and_after_the_first_wave)
{
    auto& g = game();
    g.paused = false;
    g.money = 100;
    g.build_tower(5, 5, 0);
    EXPECT_EQ(g.money, 90);
    g.start_sell_tower({5, 5});
    auto t = g.towers.find_first({{5, 5}});
    EXPECT_EQ(t->timer, 5);
    EXPECT_EQ(game_object::sale_count(), 1);
    // Enough for the countdown of 5 and one more tick to complete the sale.
    for (int i = 0; i < 6; ++i)
        g.tick();
    EXPECT_EQ(g.money, 100) << "full price back before the first wave";
    EXPECT_EQ(g.towers.find_first({{5, 5}}), nullptr);
    EXPECT_EQ(hooks.codes.back(), game_object::screen_code::tower_sold);
    EXPECT_EQ(g.board_matrix.at(5, 5), 0);

    // Upgraded to level 2 before the first wave: level 2's price comes back.
    g.money = 100;
    g.build_tower(5, 5, 0);
    g.upgrade_tower({5, 5});
    // The upgrade has to finish before the next one is asked for, because a busy tower starts
    // nothing new.
    for (int i = 0; i < 6; ++i)
        g.tick();
    g.upgrade_tower({5, 5});
    for (int i = 0; i < 6; ++i)
        g.tick();
    EXPECT_EQ(g.money, 100 - 10 - 20 - 40);
    g.start_sell_tower({5, 5});
    for (int i = 0; i < 6; ++i)
        g.tick();
    // Building and upgrading cost 10 + 20 + 40 = 70, but only the 40 of the current level returns,
    // so 70 is left of the 100.
    EXPECT_EQ(g.money, 100 - 70 + 40);

    // Once a wave has started: the sell value.
    g.first_wave_started = true;
    g.build_tower(5, 5, 0);
    const int money = g.money;
    g.start_sell_tower({5, 5});
    // This is the third sale, so its countdown is 10 + 3 * 3 = 19 ticks and the earlier six would
    // not do.
    for (int i = 0; i < 30; ++i)
        g.tick();
    // Level 0 sells for 8, two less than its price of 10.
    EXPECT_EQ(g.money, money + 8);
}

TEST_F(towers, sale_timers_grow_by_three_per_sale_up_to_forty)
{
    auto& g = game();
    g.first_wave_started = true;
    auto t = build(5, 5, 0);
    std::vector<int> timers;
    for (int sale = 1; sale <= 42; ++sale) {
        // Puts the tower back to idle by hand; otherwise the sale started in the previous round
        // would block this one.
        t->state = 0;
        t->start_sell(0);
        timers.push_back(t->timer);
    }
    // The countdown is 10 plus 3 for each sale so far: 13 for the first, 10 + 3 * 40 = 130 for the
    // fortieth, and no more after that.
    EXPECT_EQ(timers[0], 13);
    EXPECT_EQ(timers[1], 16);
    EXPECT_EQ(timers[39], 130);
    EXPECT_EQ(timers[41], 130);
    // A busy tower starts nothing, not even a count.
    const int count = game_object::sale_count();
    t->start_sell(0);
    EXPECT_EQ(game_object::sale_count(), count);
    g.reset();
    EXPECT_EQ(game_object::sale_count(), 0);
}

TEST_F(towers, upgrade_countdown_fills_the_bar_then_the_tower_acts_again)
{
    auto& g = game();
    g.paused = false;
    g.first_wave_started = true;
    auto t = build(5, 5, 0);
    g.money = 20;
    g.upgrade_tower({5, 5});
    EXPECT_EQ(g.money, 0) << "exactly the price is enough";
    EXPECT_EQ(t->level, 1);
    EXPECT_EQ(t->timer, 20);
    EXPECT_TRUE(draw::contains(t->progress));
    EXPECT_FALSE(draw::contains(t->drawable));
    EXPECT_EQ(t->area.covered.size(), 52u) << "the new range applies at once";
    // Kept to show that reloading stands still during the whole upgrade.
    const int reload = t->reload_counter;
    for (int tick = 1; tick <= 20; ++tick) {
        g.tick();
        EXPECT_EQ(t->progress->value, tick);
    }
    // After 20 ticks the bar is full but the tower is still busy. The next tick makes it idle
    // without counting the reload, and the one after that counts again.
    EXPECT_EQ(t->state, 1);
    g.tick();
    EXPECT_EQ(t->state, 0);
    EXPECT_TRUE(draw::contains(t->drawable));
    EXPECT_EQ(t->reload_counter, reload);
    g.tick();
    EXPECT_EQ(t->reload_counter, reload + 1);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::upgrade_tower);
}

TEST_F(towers, upgrade_at_the_top_level_hides_the_button_and_still_sounds)
{
    auto& g = game();
    auto t = build(5, 5, 0);
    // Level 4 is the last, set directly to skip four paid upgrades; with nothing to buy, the money
    // must stay the same.
    t->level = 4;
    g.money = 50;
    g.upgrade_tower({5, 5});
    EXPECT_EQ(g.money, 50);
    EXPECT_EQ(hooks.upgrade_hidden, 1);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::upgrade_tower);
    g.replay_playing = true;
    g.upgrade_tower({5, 5});
    EXPECT_EQ(hooks.upgrade_hidden, 1) << "not during a replay";
    // A busy tower: nothing starts, the sale sound still plays.
    t->state = 1;
    const auto sounds = hooks.sounds.size();
    g.start_sell_tower({5, 5});
    EXPECT_EQ(t->state, 1);
    EXPECT_EQ(hooks.sounds.size(), sounds + 1);
}

TEST_F(towers, cells_off_the_board_and_kinds_outside_the_table_are_refused)
{
    auto& g = game();
    build(5, 5, 0);
    const int money = g.money;
    // A refused action must not use up a random number, since that would shift all later draws.
    const std::uint32_t state = game_random::thread_generator().state();
    for (auto cell : {matrix_coord_type{-1, 5}, matrix_coord_type{5, -3}, matrix_coord_type{26, 5},
                      matrix_coord_type{9999, 9999}}) {
        g.upgrade_tower(cell);
        g.start_sell_tower(cell);
        g.board_click(cell);
    }
    for (int kind : {-1, 7, 1000}) {
        g.build_tower(8, 8, kind);
        g.select_tower_type(kind);
    }
    EXPECT_EQ(g.money, money);
    EXPECT_EQ(g.towers.towers.size(), 1u);
    EXPECT_EQ(g.towers.towers.front()->state, 0);
    EXPECT_EQ(game_random::thread_generator().state(), state) << "no random draw";
    // With no valid kind chosen the price stays at 1,000,000, the value that keeps the frame
    // invalid.
    EXPECT_EQ(g.cursor.price, 1000000);

    // A replay file may carry any 32-bit cell; the block beside it must not
    // be worked out past the largest int.
    g.cursor.show(true);
    constexpr int big = std::numeric_limits<int>::max();
    for (auto cell : {matrix_coord_type{big, big}, matrix_coord_type{big, 5}, matrix_coord_type{5, big}}) {
        g.board_click(cell);
        g.build_tower(cell.row, cell.column, 0);
    }
    EXPECT_EQ(g.money, money);
    EXPECT_EQ(g.towers.towers.size(), 1u);
    EXPECT_TRUE(hooks.builds.empty());
    EXPECT_EQ(game_random::thread_generator().state(), state);
}

// ---- building ----

TEST_F(towers, blocked_path_undoes_the_build_with_the_notice)
{
    auto& g = game();
    g.money = 10000;
    // A wall across the field from row 1 to row 22 at columns 9-10 leaves the
    // rows 23-24 open; the last block closes them.
    for (int r = 1; r <= 21; r += 2)
        g.build_tower(r, 9, 0);
    ASSERT_EQ(g.towers.towers.size(), 11u);
    const int money = g.money;
    const std::uint32_t state = game_random::thread_generator().state();
    // Rows 1 to 22 are already walled by eleven blocks; this one would cover rows 23 and 24 and
    // leave no way through.
    g.build_tower(23, 9, 0);
    EXPECT_EQ(g.towers.towers.size(), 11u);
    EXPECT_EQ(g.money, money);
    EXPECT_EQ(hooks.notices, 1);
    EXPECT_EQ(g.board_matrix.at(23, 9), 0);
    // A label above 0 means the flood reached the cell, so the entrance has its route again after
    // the build was undone.
    EXPECT_GT(g.route_of_entrance(0).at(9, 0), 0);
    // The draw is not taken back with the build: the generator stands exactly one step further on.
    game_random::lcg one(state);
    one.next();
    EXPECT_EQ(game_random::thread_generator().state(), one.state()) << "one draw was used";

    g.replay_playing = true;
    g.build_tower(23, 9, 0);
    EXPECT_EQ(hooks.notices, 1) << "no notice during a replay";
}

TEST_F(towers, a_walking_ground_creature_may_not_be_shut_in_but_a_flyer_may)
{
    auto& g = game();
    g.money = 10000;
    // A pocket in the top-left corner closed by two blocks.
    g.build_tower(1, 3, 0);
    auto c = standing({1, 1});
    g.build_tower(3, 1, 0);
    EXPECT_EQ(g.towers.towers.size(), 1u) << "the creature at (1, 1) would be shut in";
    EXPECT_EQ(hooks.notices, 1);
    g.creatures.remove_creature(*c);
    standing({1, 1}, 100, true);
    g.build_tower(3, 1, 0);
    EXPECT_EQ(g.towers.towers.size(), 2u);
}

TEST_F(towers, board_click_selects_or_builds_and_posts_codes)
{
    auto& g = game();
    g.money = 1000;
    g.select_tower_type(0);
    EXPECT_EQ(g.cursor.price, 10);
    // The range of 6 cells is the full width, so the circle's radius is 3 cells of 16.
    EXPECT_EQ(g.cursor.picture->range_radius, 3 * 16);
    g.cursor.show(true);

    // A creature on the block: selected, frame hidden, nothing built.
    auto c = standing({6, 6});
    // The creature stands on the block's lower right cell, so the whole block is searched and not
    // just the clicked cell. Code 0 is posted first, then 4 for the creature.
    g.board_click({5, 5});
    EXPECT_EQ(hooks.codes, (std::vector<int>{0, 4}));
    EXPECT_EQ(g.cursor.selected_creature(), c);
    EXPECT_FALSE(g.cursor.shown);
    EXPECT_TRUE(g.towers.towers.empty());
    g.creatures.remove_creature(*c);

    // Frame shown, free block: a build command is recorded and the tower built.
    hooks.codes.clear();
    g.cursor.show(true);
    g.board_click({5, 5});
    EXPECT_EQ(hooks.codes, (std::vector<int>{0}));
    EXPECT_EQ(hooks.builds, (std::vector<std::vector<int>>{{5, 5, 0}}));
    ASSERT_EQ(g.towers.towers.size(), 1u);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::create_tower);

    // A block overlapping an active tower selects it.
    hooks.codes.clear();
    // The clicked cell is empty, but its block reaches (5, 5), the tower's first cell; code 5
    // follows for a tower.
    g.board_click({4, 4});
    EXPECT_EQ(hooks.codes, (std::vector<int>{0, 5}));
    EXPECT_EQ(g.cursor.selected_tower(), g.towers.towers.front());
    EXPECT_TRUE(draw::contains(g.towers.towers.front()->area.picture));

    // A busy tower is not selected; the selection is emptied.
    g.towers.towers.front()->state = 1;
    hooks.codes.clear();
    g.board_click({5, 5});
    EXPECT_EQ(hooks.codes, (std::vector<int>{0}));
    EXPECT_EQ(g.cursor.selected_tower(), nullptr);

    // Frame hidden, empty cell: only code 0. Outside the field: also only 0.
    hooks.codes.clear();
    g.board_click({12, 12});
    g.board_click({0, 0});
    EXPECT_EQ(hooks.codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(g.towers.towers.size(), 1u);
}

// ---- targeting and turning ----

TEST_F(towers, sniper_targets_fewest_cells_left_and_keeps_its_target)
{
    auto& g = game();
    auto t = build(10, 10, 0);
    auto far = standing({10, 12});
    add_route(far, 9);
    auto near = standing({11, 12});
    add_route(near, 5);
    t->update();
    // The target belongs to the concrete tower class, so the base pointer has to be cast to look
    // at it.
    auto& target = static_cast<game_object::tower<0>&>(*t).target;
    EXPECT_EQ(target, near);
    // Now far has fewer cells left than near and would win a new search, so keeping near shows
    // that no search was made.
    far->route->resize(1);
    t->update();
    EXPECT_EQ(target, near) << "kept while visible, alive and in range";

    // Equal keys: the one collected first (earlier covered cell).
    target.reset();
    // Both routes now have one cell. With the target emptied above, a new search runs, and the
    // cell in row 10 is collected before the one in row 11.
    near->route->resize(1);
    t->update();
    EXPECT_EQ(target, far);
    (void)g;
}

TEST_F(towers, slowdown_tower_retargets_the_fastest_every_tick)
{
    auto t = build(10, 10, 3);
    auto slowed = standing({10, 12});
    slowed->speed = 2.0;
    // While the countdown runs, the slowed speed of 1.0 counts instead of 2.0, so plain at 2.0 is
    // the faster one although it is collected second.
    slowed->slowed_speed = 1.0;
    slowed->slow_countdown = 100;
    auto plain = standing({11, 12});
    plain->speed = 2.0;
    auto& target = static_cast<game_object::tower_speed_demage&>(*t).target;
    t->update();
    EXPECT_EQ(target, plain);
    // Now 0.5 is below the slowed 1.0, and the tower changes over without its target being emptied
    // first.
    plain->speed = 0.5;
    t->update();
    EXPECT_EQ(target, slowed);
}

TEST_F(towers, who_shoots_flying_and_revealed_creatures)
{
    auto& g = game();
    struct row {
        int kind;
        bool shoots_flyer;
    };
    for (const row& r : {row{0, true}, row{1, false}, row{2, false}, row{3, true}}) {
        // Clears the board so that the next kind can be built on the same cells.
        g.reset();
        auto t = build(10, 10, r.kind);
        standing({10, 12}, 100, true);
        t->update();
        EXPECT_EQ(game_object::find_target(*t, r.kind) != nullptr, r.shoots_flyer) << r.kind;
    }
    g.reset();
    auto t = build(10, 10, 0);
    auto ghost = standing({10, 12});
    ghost->visible = false;
    EXPECT_EQ(game_object::find_target(*t, 0), nullptr);
    // An unseen creature can be shot at as long as its reveal countdown is above 0.
    ghost->reveal_countdown = 10;
    t->update();
    auto& target = static_cast<game_object::tower<0>&>(*t).target;
    EXPECT_EQ(target, ghost);
    ghost->reveal_countdown = 0;
    t->update();
    EXPECT_EQ(target, nullptr) << "a revealed creature is searched for again each tick";
}

TEST_F(towers, aiming_and_turning_table)
{
    // The y axis points down the screen, so a target below gives plus pi / 2 and one above minus
    // pi / 2.
    EXPECT_DOUBLE_EQ(game_object::direction(0, 0, 0, 5, 9.0), pi / 2);
    EXPECT_DOUBLE_EQ(game_object::direction(0, 0, 0, -5, 9.0), -pi / 2);
    EXPECT_DOUBLE_EQ(game_object::direction(0, 0, -5, 0, 9.0), pi);
    // Coinciding points have no direction: the current angle stays, never NaN.
    EXPECT_EQ(game_object::direction(3, 3, 3, 3, 1.25), 1.25);

    double a = 3.0;
    std::vector<double> seen;
    // Going up from 3.0 and over the wrap is shorter than going down by 4.0, so the angle climbs
    // by 0.2 a call. It jumps once it passes 3 pi / 2, about 4.71, and then climbs on towards
    // -1.0.
    while (!game_object::aim(a, -1.0, 0.3, 0.2))
        seen.push_back(a);
    ASSERT_GE(seen.size(), 10u);
    EXPECT_NEAR(seen[0], 3.2, 1e-12);
    EXPECT_NEAR(seen[1], 3.4, 1e-12);
    // Exact comparison works because the jump assigns -pi / 2 rather than adding to the angle.
    const auto wrap = std::find(seen.begin(), seen.end(), -pi / 2);
    ASSERT_NE(wrap, seen.end()) << "past 3 pi / 2 the angle jumps to -pi / 2";
    EXPECT_GT(*(wrap - 1), 4.4);
    EXPECT_EQ(a, -1.0);

    a = 0.0;
    EXPECT_FALSE(game_object::aim(a, 1.0, 0.3, 0.2));
    EXPECT_DOUBLE_EQ(a, 0.2);
    // The gap is 0.25, inside the tolerance of 0.3, so the angle is set to the goal itself and the
    // call reports that the aim is done.
    EXPECT_TRUE(game_object::aim(a, 0.45, 0.3, 0.2));
    EXPECT_EQ(a, 0.45);
}

TEST_F(towers, an_aimed_sniper_fires_every_31_ticks)
{
    auto& g = game();
    auto t = build(10, 10, 0);
    auto c = standing({10, 13}, 1000000);
    // Points the tower at the creature beforehand, so that no ticks go into turning and the shots
    // show the reload time alone.
    t->drawable->angle = game_object::direction(t->drawable->x, t->drawable->y, c->picture->x, c->picture->y, 0.0);
    std::vector<int> shots;
    for (int tick = 1; tick <= 70; ++tick) {
        const auto before = g.bullets.size();
        // Updates the tower alone: bullets neither fly nor vanish, so a larger count means a shot.
        t->update();
        if (g.bullets.size() > before)
            shots.push_back(tick);
    }
    // A new tower is ready at once. After a shot the counter starts from 0 and must pass the
    // reload time of 30, which takes 31 ticks.
    EXPECT_EQ(shots, (std::vector<int>{1, 32, 63}));
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::sniper_fire);
}

// ---- bullets ----

TEST_F(towers, sniper_shot_hits_in_the_sixth_update)
{
    auto c = standing({10, 10}, 100);
    auto b = game_object::take_bullet<game_object::sumple_bullet>();
    b->launch(c, 6.0, 7);
    b->picture->x = c->picture->x - 30.0;
    b->picture->y = c->picture->y;
    // The distance before each update is 30, 24, 18, 12, 6 and 0. At 6 it is not yet below the
    // speed of 6, so the fifth update still moves and the sixth hits.
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(b->update()) << i;
    EXPECT_EQ(c->life, 100);
    EXPECT_TRUE(b->update());
    EXPECT_EQ(c->life, 93);
    EXPECT_EQ(b->picture->angle, 0.0);
}

TEST_F(towers, missile_accelerates_and_turns)
{
    auto c = standing({10, 20}, 100);
    auto m = game_object::take_bullet<game_object::missile_bullet>();
    m->launch(c, 10.0, 7);
    // So far away that 35 updates at no more than about 10 each cannot reach the target and end
    // the flight.
    m->picture->x = c->picture->x - 2000.0;
    m->picture->y = c->picture->y + 100.0;
    std::vector<double> speeds;
    for (int i = 0; i < 35; ++i) {
        ASSERT_FALSE(m->update());
        speeds.push_back(m->current_speed);
    }
    EXPECT_NEAR(speeds[0], 0.3, 1e-12);
    // The speed grows by 0.3 an update while it is below the launch speed: 33 steps give 9.9, one
    // more gives 10.2, and there it stays.
    EXPECT_NEAR(speeds[32], 9.9, 1e-9);
    EXPECT_NEAR(speeds[33], 10.2, 1e-9);
    EXPECT_NEAR(speeds[34], 10.2, 1e-9);
    EXPECT_LT(m->picture->angle, 0.0) << "turned up towards the target";
}

TEST_F(towers, range_shell_strikes_where_the_target_stood)
{
    auto& g = game();
    g.paused = false;
    auto c = standing({10, 10}, 1000);
    auto walker = standing({10, 12}, 1000, false);
    auto b = game_object::take_bullet<game_object::range_bullet>();
    b->launch(c, 8.0, 2);
    b->picture->x = c->picture->x - 40;
    b->picture->y = c->picture->y;
    g.bullets.push_back(b);
    // The target walks off; the shell still flies to the old point.
    g.creatures.remove_creature(*c);
    c->cell = {20, 10};
    c->picture->y += 160;
    g.creatures.add_creature(c->cell, c);
    for (int i = 0; i < 6 && g.range_effects.empty(); ++i)
        g.tick();
    ASSERT_EQ(g.range_effects.size(), 1u);
    EXPECT_EQ(g.range_effects.front()->cell, (matrix_coord_type{10, 10}));
    EXPECT_TRUE(g.bullets.empty());
    // The spent shell must have gone back to its pool for the next shot.
    EXPECT_EQ(game_object::bullet_pool<game_object::range_bullet>().size(), 1u);
    (void)walker;
}

TEST_F(towers, each_kind_fires_its_own_bullet_from_the_tower)
{
    auto& g = game();
    struct row {
        int kind;
        int sound;
        bool takes_angle;
    };
    for (const row& r :
         {row{0, game_object::sound::sniper_fire, false}, row{1, game_object::sound::rocket_fire, false},
          row{2, game_object::sound::range_fire, true}, row{3, game_object::sound::slowdown_fire, false}}) {
        g.reset();
        auto t = build(10, 10, r.kind);
        // Straight below the tower's corner: the shell's angle is pi / 2.
        auto c = standing({14, 10}, 1000);
        // Puts the creature exactly below the tower's picture, so that the expected angle is pi /
        // 2 without rounding from a sideways offset.
        c->picture->x = t->drawable->x;
        // Speed 6.5 and damage 17 must reach the bullet from this order, as the checks below
        // compare with these numbers.
        const game_object::fire_order order{6.5, 0, 1, 0, 17, t.get(), c};
        EXPECT_TRUE(game_object::fire_bullet(r.kind, order));
        ASSERT_EQ(g.bullets.size(), 1u) << r.kind;
        const auto& b = g.bullets.back();
        EXPECT_EQ(b->target, c);
        EXPECT_EQ(b->launch_speed, 6.5);
        EXPECT_EQ(b->damage, 17);
        EXPECT_EQ(b->picture->x, t->drawable->x);
        EXPECT_EQ(b->picture->y, t->drawable->y);
        EXPECT_TRUE(draw::contains(b->picture));
        // Only the shell of kind 2 is turned towards its target when fired; the others start at
        // angle 0.
        EXPECT_DOUBLE_EQ(b->picture->angle, r.takes_angle ? pi / 2 : 0.0) << r.kind;
        EXPECT_EQ(hooks.sounds.back(), r.sound);
    }
}

TEST_F(towers, reset_empties_bullets_and_their_pools)
{
    auto& g = game();
    auto c = standing({10, 10});
    auto b = game_object::take_bullet<game_object::sumple_bullet>();
    // Finishing hands the bullet to its pool, where the next take would find it.
    b->finish(b);
    g.bullets.push_back(game_object::take_bullet<game_object::missile_bullet>());
    EXPECT_EQ(game_object::bullet_pool<game_object::sumple_bullet>().size(), 1u);
    g.reset();
    EXPECT_TRUE(g.bullets.empty());
    EXPECT_TRUE(game_object::bullet_pool<game_object::sumple_bullet>().empty());
    // The test still holds b, so its address cannot be used again, and a different pointer proves
    // that the pool was emptied.
    EXPECT_NE(game_object::take_bullet<game_object::sumple_bullet>(), b);
}

// ---- hits, kills, effects ----

TEST_F(towers, damage_and_kill_bookkeeping)
{
    auto& g = game();
    auto c = standing({10, 10}, 5);
    c->reward = 3;
    // Damage equal to the life leaves 0, and at 0 the creature still lives; it takes one more
    // point to fall below and be killed.
    EXPECT_TRUE(game_object::damage_creature({c, 5}));
    EXPECT_EQ(c->life, 0);
    EXPECT_EQ(g.creatures.live_count, 1);
    const int money = g.money;
    EXPECT_TRUE(game_object::damage_creature({c, 1}));
    // The life itself is now -1, but the bar is held at 0.
    EXPECT_EQ(c->life_bar->life, 0);
    EXPECT_EQ(g.money, money + 3);
    EXPECT_EQ(g.points.total, 3);
    EXPECT_EQ(g.points.popups.back()->picture->value, 3);
    EXPECT_EQ(g.creatures.live_count, 0);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::creature_die);
    EXPECT_FALSE(draw::contains(c->picture));
    EXPECT_FALSE(game_object::damage_creature({c, 1})) << "dead: nothing happens";
    EXPECT_EQ(g.money, money + 3);

    // Starts with life 0, so a single point of damage kills it. An exploding creature sounds the
    // explosion instead of the usual death.
    auto boom = standing({10, 14}, 0);
    boom->explodes = true;
    game_object::damage_creature({boom, 1});
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::explosion);
    ASSERT_EQ(g.explosions.size(), 1u);
    EXPECT_EQ(g.explosions.front()->picture->x, boom->picture->x);
}

TEST_F(towers, missile_hits_the_plus_around_its_target_on_ground_only)
{
    // Column 0 is the edge of the board, so the left arm of the plus falls outside and must be
    // skipped.
    auto target = standing({5, 0}, 100);
    auto right = standing({5, 1}, 100);
    auto above = standing({4, 0}, 100);
    // Stands on the lower arm of the plus, so only its flying spares it.
    auto flyer = standing({6, 0}, 100, true);
    auto diagonal = standing({6, 1}, 100);
    auto m = game_object::take_bullet<game_object::missile_bullet>();
    m->launch(target, 10.0, 30);
    game_object::missile_hit(*m);
    for (auto& c : {target, right, above})
        EXPECT_EQ(c->life, 70);
    EXPECT_EQ(flyer->life, 100);
    EXPECT_EQ(diagonal->life, 100);
}

TEST_F(towers, range_spot_burns_61_ticks_on_ground_creatures)
{
    auto& g = game();
    g.paused = false;
    auto ground = standing({10, 10}, 1000);
    auto flyer = standing({10, 10}, 1000, true);
    add_route(flyer, 100); // keeps it on the cell instead of leaving
    auto e = game_object::take_effect<game_object::range_bullet_effect>();
    e->start({10, 10}, 2);
    g.range_effects.push_back(e);
    for (int i = 0; i < 61; ++i)
        g.tick();
    // 61 ticks at 2 damage each make 122.
    EXPECT_EQ(ground->life, 1000 - 122);
    EXPECT_EQ(flyer->life, 1000);
    EXPECT_TRUE(g.range_effects.empty());
    EXPECT_FALSE(draw::contains(e->picture));
}

TEST_F(towers, slowdown_hits_mark_once_and_restart_the_countdown)
{
    auto& g = game();
    auto c = standing({10, 10}, 1000);
    auto b = game_object::take_bullet<game_object::slowdown_bullet>();
    b->launch(c, 10.0, 5);
    game_object::slowdown_hit(*b);
    EXPECT_EQ(c->slow_countdown, 500);
    c->slow_countdown = 3;
    // The second hit finds the creature still slowed: it damages again and sets the countdown back
    // to 500, but adds no second effect. Two hits of 5 leave 990.
    game_object::slowdown_hit(*b);
    EXPECT_EQ(c->slow_countdown, 500);
    EXPECT_EQ(g.slowdown_effects.size(), 1u);
    EXPECT_EQ(c->life, 990);
}

TEST_F(towers, blast_pushes_away_but_never_into_walls)
{
    auto& g = game();
    // The push draws a random number, so a fixed seed keeps the result the same from run to run.
    game_random::srand(3);
    // A creature next to the left wall, blast on the cell to its right.
    auto c = standing({5, 1}, 100);
    const auto pushed = game_object::blast_push(*c, c->cell, [&] {
        // The flood runs on a copy, because its labels would overwrite the zeros that mark free
        // cells on the real board. Labels grow with the distance from the blast at (5, 2).
        auto grid = g.board_matrix;
        grid.target_row = 5;
        grid.target_column = 2;
        path_algorithm::flood_near(grid);
        return grid;
    }());
    EXPECT_GE(pushed.column, 1);
    EXPECT_EQ(g.board_matrix.at(pushed), 0);

    game_object::creature_blast({5, 2});
    EXPECT_TRUE(c->direct);
    EXPECT_GE(c->cell.column, 1);
    EXPECT_EQ(g.board_matrix.at(c->cell), 0);
}

TEST_F(towers, a_blast_draws_once_for_each_ground_creature_it_reaches)
{
    auto& g = game();
    auto boom = standing({10, 10}, 0);
    boom->explodes = true;
    standing({11, 11}, 100);
    standing({9, 10}, 100, true); // a flyer is passed over
    standing({12, 12}, 100);
    standing({20, 20}, 100); // out of reach
    const std::uint32_t before = game_random::thread_generator().state();
    game_object::damage_creature({boom, 1});
    // The creatures at distance 1 and 2 draw one number each; the flyer, the distant one and the
    // exploding creature itself draw none.
    EXPECT_EQ(draws_since(before), 2);
    EXPECT_EQ(g.explosions.size(), 1u);
}

TEST_F(towers, blast_never_strands_a_creature_in_a_pocket)
{
    auto& g = game();
    g.money = 10000;
    // Three blocks and the top wall close the cells (1..2, 3..4) on every
    // straight side; only the corners at (3, 2) and (3, 5) touch them.
    for (auto cell : {matrix_coord_type{1, 1}, matrix_coord_type{3, 3}, matrix_coord_type{1, 5}})
        g.build_tower(cell.row, cell.column, 0);
    ASSERT_EQ(g.towers.towers.size(), 3u);
    const auto& route = g.route_of_entrance(0);
    // Label 0 means not reached: the route flood does not pass between two blocks that touch at a
    // corner.
    EXPECT_EQ(route.at(2, 3), 0) << "the walkers' route cannot reach the pocket";

    // The blast's own flood cuts the corner: from (3, 2), away from a blast at
    // (5, 1), the first cell of the next distance is the pocket cell (2, 3).
    auto grid = g.board_matrix;
    grid.target_row = 5;
    grid.target_column = 1;
    path_algorithm::flood_near(grid);
    // From the blast at (5, 1), (3, 2) is two steps away and holds 3, while (2, 3) is three steps
    // away and holds 4, so the pocket does look like the next cell outwards.
    ASSERT_EQ(grid.at(2, 3), grid.at(3, 2) + 1);

    // The landing cell depends on a random draw, so several seeds are tried rather than one lucky
    // one.
    for (int seed = 1; seed <= 12; ++seed) {
        game_random::srand(static_cast<std::uint32_t>(seed));
        auto c = standing({3, 2}, 1000);
        game_object::creature_blast({5, 1});
        // Wherever the creature lands, the walkers' flood must have a label there, or it could
        // never find its way on.
        EXPECT_GT(route.at(c->cell), 0) << "seed " << seed;
        EXPECT_FALSE(c->route->empty() && c->cell == (matrix_coord_type{2, 3}));
        g.creatures.remove_creature(*c);
    }
}

// ---- targetless towers ----

TEST_F(towers, air_volley_stops_one_above_the_volley_size)
{
    auto& g = game();
    auto t = build(10, 10, 4);
    std::vector<creature_ptr> flyers;
    // Eight flyers on rows 10 and 11, columns 11 to 14: more than the volley can take, so the
    // limit and not a lack of targets ends it.
    for (int i = 0; i < 8; ++i)
        flyers.push_back(standing({10 + i % 2, 11 + i / 2}, 100, true));
    standing({11, 12}, 100, false); // ground creatures are not targets
    const std::uint32_t before = game_random::thread_generator().state();
    t->update();
    // The volley size at level 0 is 5, and the volley ends only above it, at 6.
    ASSERT_EQ(g.bullets.size(), 6u);
    EXPECT_EQ(draws_since(before), 12) << "two offsets per missile";
    const double tx = t->drawable->x, ty = t->drawable->y;
    for (const auto& b : g.bullets) {
        const double dx = b->picture->x - tx, dy = b->picture->y - ty;
        EXPECT_GE(dx, -16.0);
        EXPECT_LE(dx, 14.0);
        // The offsets are even numbers from -16 to 14, so missiles start scattered around the
        // tower's picture.
        EXPECT_EQ(std::fmod(dx, 2.0), 0.0);
        EXPECT_GE(dy, -16.0);
        EXPECT_LE(dy, 14.0);
    }
    EXPECT_EQ(t->reload_counter, 0);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::air_fire);
}

TEST_F(towers, targetless_towers_wait_ready_until_their_strike_counts)
{
    auto& g = game();
    auto air = build(4, 4, 4);
    auto quake = build(10, 10, 5);
    auto radar = build(18, 10, 6);
    standing({4, 6}, 100, false); // only ground near the air tower
    auto ghost = standing({10, 12}, 100);
    ghost->visible = false;
    auto seen = standing({18, 12}, 100); // only visible near the radar
    for (auto& t : {air, quake, radar})
        t->update();
    EXPECT_TRUE(g.bullets.empty());
    EXPECT_EQ(ghost->life, 100) << "an unseen ground creature alone is not struck";
    // A strike would have set the counter back to 0; a high value means that the towers may strike
    // in their very next update.
    for (auto& t : {air, quake, radar})
        EXPECT_GT(t->reload_counter, 100) << t->kind();

    auto visible = standing({11, 12}, 100);
    quake->update();
    // The visible creature makes the strike count, and then the unseen one in range loses the same
    // 70.
    EXPECT_EQ(ghost->life, 30);
    EXPECT_EQ(visible->life, 30);
    EXPECT_EQ(quake->reload_counter, 0);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::earthquake_fire);

    seen->visible = false;
    radar->update();
    // The radar ignored this creature while it was visible; now hidden, it gets a reveal countdown
    // and is drawn with another strip than the invisible one.
    EXPECT_EQ(seen->reveal_countdown, 34);
    EXPECT_NE(seen->picture->strip, draw::creature::invisible_strip);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::radar_fire);
}

TEST_F(towers, dead_ground_creatures_alone_do_not_count_an_earthquake)
{
    auto quake = build(10, 10, 5);
    auto dead = standing({10, 12}, 100);
    dead->life = -1; // killed, not yet taken off its cell
    const auto sounds = hooks.sounds.size();
    quake->update();
    // The dead creature is still registered in range, yet it must neither set the counter back nor
    // be damaged again.
    EXPECT_GT(quake->reload_counter, 70) << "still ready";
    EXPECT_EQ(hooks.sounds.size(), sounds) << "no earthquake sound";
    EXPECT_EQ(dead->life, -1);
}

TEST_F(towers, an_idle_air_tower_keeps_its_last_frame_and_stays_ready)
{
    auto& g = game();
    auto air = build(10, 10, 4);
    air->drawable->frame_count = 4;
    auto flyer = standing({10, 12}, 100, true);
    air->update();
    EXPECT_EQ(air->drawable->frame, 1) << "the volley restarts the animation";
    g.creatures.remove_creature(*flyer);
    standing({10, 12}, 100, false); // nothing for an air tower
    for (int i = 0; i < 40; ++i)
        air->update();
    // With four frames the animation stops at the last index, 3, and does not start over without a
    // new volley.
    EXPECT_EQ(air->drawable->frame, 3);
    // The reload time is 20 and the counter stops at the first value above it.
    EXPECT_EQ(air->reload_counter, 21) << "counts up to its reload time, then tries each tick";
    EXPECT_EQ(g.bullets.size(), 1u);
}

TEST_F(towers, cell_area_lays_a_mask_around_its_centre)
{
    struct row {
        matrix_coord_type centre;
        int side;
        std::size_t covered;
        int radius_cells;
    };
    // A side-6 mask reaches 2 cells above and left, 3 below and right; at the
    // board's corner only the cells from (0, 0) to (3, 3) that it covers stay.
    for (const row& r :
         {row{{0, 0}, 6, 15, 3}, row{{10, 10}, 6, 32, 3}, row{{10, 10}, 18, 284, 9}, row{{25, 21}, 8, 13, 4}}) {
        game_object::cell_area a(26, 22, r.centre);
        a.set(game_object::tower_models::mask(r.side), r.side);
        EXPECT_EQ(a.covered.size(), r.covered) << r.side;
        // The radius is half the mask's side, even where the board cuts cells off.
        EXPECT_EQ(a.picture->radius, r.radius_cells * 16) << r.side;
        EXPECT_TRUE(a.contains(r.centre)) << r.side;
        for (const auto& p : a.covered)
            EXPECT_TRUE(a.contains(p));
    }
    game_object::cell_area corner(26, 22, {0, 0});
    corner.set(game_object::tower_models::mask(6), 6);
    EXPECT_EQ(corner.covered.front(), (matrix_coord_type{0, 0}));
    // Cells are collected row by row; (3, 3) is under the mask's stepped corner, so (3, 2) is the
    // last.
    EXPECT_EQ(corner.covered.back(), (matrix_coord_type{3, 2}));
    // Off the board, but under the mask: contains does not look at the limits.
    EXPECT_TRUE(corner.contains({-1, -1}));
    EXPECT_FALSE(corner.contains({-2, -2})) << "a stepped corner";
    EXPECT_FALSE(corner.contains({4, 0}));
    for (int side = 6; side <= 18; side += 2) {
        game_object::cell_area a(26, 22, {12, 10});
        a.set(game_object::tower_models::mask(side), side);
        EXPECT_TRUE(a.contains({12, 10})) << side;
        EXPECT_TRUE(a.contains({13, 11})) << "the whole block lies inside, side " << side;
    }
}

TEST_F(towers, air_missile_follows_and_hits_by_launch_speed)
{
    auto c = standing({10, 10}, 100);
    auto m = game_object::take_bullet<game_object::air_missile_bullet>();
    m->launch(c, 12.0, 20);
    // Each axis is judged by itself: 11 is below 12 both ways, although the straight distance is
    // about 15.6.
    m->picture->x = c->picture->x - 11.0;
    m->picture->y = c->picture->y + 11.0;
    EXPECT_TRUE(m->update()) << "both distances below the launch speed";
    EXPECT_EQ(c->life, 80);
    m->finish(m);
    auto again = game_object::take_bullet<game_object::air_missile_bullet>();
    // The pool gives back the very same object, so launch has to set it up anew for its second
    // flight.
    EXPECT_EQ(again, m);

    // A target faster than the missile: it is followed where it is now, and
    // caught once it stops.
    c->life = 100;
    again->launch(c, 12.0, 20);
    again->picture->x = c->picture->x - 50.0;
    again->picture->y = c->picture->y;
    const double start = c->picture->x;
    for (int i = 0; i < 10; ++i) {
        // The target gains 8 on each update, 20 against 12, so the missile cannot come within
        // reach while it runs.
        c->picture->x += 20.0;
        EXPECT_FALSE(again->update()) << i;
    }
    int updates = 0;
    // The limit of 100 keeps a missile that never arrives from hanging the test; the check below
    // then fails instead.
    while (!again->update() && updates < 100)
        ++updates;
    EXPECT_LT(updates, 100);
    // The target stopped at start + 200, so being beyond start + 150 rules out a hit at the place
    // it was launched at.
    EXPECT_GT(again->picture->x, start + 150.0) << "caught where the target stopped";
    EXPECT_EQ(c->life, 80);
}
