/*
 * Moves bullets towards their targets and applies what happens on impact, from plain damage to
 * lingering effects and blasts. fire_bullet takes a bullet from its pool, launches it and adds it
 * to the game's list; update then returns false while it flies and true once it has called its hit
 * function. The hits end in damage_creature, directly or through a range effect's ticks, and a
 * death there can set off creature_blast, which pushes walkers away. Finished bullets go back to
 * their pools through finish, so launch and the effects' start methods must reset whatever the
 * last use left behind.
 */
#include "game/bullets.hpp"

#include <cmath>

#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"
#include "game/game.hpp"

namespace game_object {

// ---- bullets ----

bullet_base::~bullet_base()
{
    // Also runs for a pooled bullet, whose picture finish has already removed once.
    draw::remove(picture);
}

void bullet_base::launch(const creature_ptr& target_, double speed, int damage_)
{
    target = target_;
    launch_speed = speed;
    damage = damage_;
    draw::insert(picture);
}

// Moves s pixels along the straight line to the goal: from (0, 0) towards (30, 40) with s = 5 the
// distance is 50 and the step is (3, 4).
bool bullet_base::homing_step(double tx, double ty, double s)
{
    double& x = picture->x;
    double& y = picture->y;
    const double dx = tx - x, dy = ty - y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0.0)
        return true; // already there: nothing to divide by
    x += s * dx / d;
    y += s * dy / d;
    return false;
}

namespace {

// Tests a square, not a circle: at speed 5, a bullet 4 pixels off on both axes has arrived. It
// runs before the step, so a bullet moving at launch speed has at least that distance left and
// cannot overshoot. The comparison is strict, so a speed of 0 never arrives.
bool arrived(const draw::base& p, double tx, double ty, double s)
{
    return std::fabs(p.y - ty) < s && std::fabs(p.x - tx) < s;
}

template <class T>
void put_back(const bullet_ptr& self, draw::base& picture)
{
    (void)picture;
    // The cast is unchecked, so T must be the bullet's real class. self is passed in because the
    // pool needs a shared owner, which a plain this cannot give.
    bullet_pool<T>().push_back(std::static_pointer_cast<T>(self));
}

} // namespace

void sumple_bullet::finish(const bullet_ptr& self)
{
    draw::remove(picture);
    put_back<sumple_bullet>(self, *picture);
}

bool sumple_bullet::update()
{
    const double tx = target->picture->x, ty = target->picture->y;
    if (arrived(*picture, tx, ty, launch_speed)) {
        bullet_hit(*this);
        return true;
    }
    homing_step(tx, ty, launch_speed);
    return false;
}

void slowdown_bullet::finish(const bullet_ptr& self)
{
    draw::remove(picture);
    put_back<slowdown_bullet>(self, *picture);
}

bool slowdown_bullet::update()
{
    const double tx = target->picture->x, ty = target->picture->y;
    if (arrived(*picture, tx, ty, launch_speed)) {
        slowdown_hit(*this);
        return true;
    }
    homing_step(tx, ty, launch_speed);
    return false;
}

void missile_bullet::finish(const bullet_ptr& self)
{
    draw::remove(picture);
    put_back<missile_bullet>(self, *picture);
}

// The speed must go back to zero here, as a reused missile still has the speed of its last flight.
void missile_bullet::launch(const creature_ptr& target_, double speed, int damage_)
{
    bullet_base::launch(target_, speed, damage_);
    current_speed = 0.0;
}

bool missile_bullet::update()
{
    const double tx = target->picture->x, ty = target->picture->y;
    if (arrived(*picture, tx, ty, launch_speed)) {
        missile_hit(*this);
        return true;
    }
    // Speeds up by 0.3 per update until it reaches or just passes the launch speed: for 1.0 it
    // goes 0.3, 0.6, 0.9, 1.2 and stays there. The arrival test uses the launch speed from the
    // start.
    if (current_speed < launch_speed)
        current_speed += 0.3;
    homing_step(tx, ty, current_speed);
    picture->angle = direction(picture->x, picture->y, tx, ty, picture->angle);
    return false;
}

void range_bullet::finish(const bullet_ptr& self)
{
    draw::remove(picture);
    put_back<range_bullet>(self, *picture);
}

void range_bullet::launch(const creature_ptr& target_, double speed, int damage_)
{
    bullet_base::launch(target_, speed, damage_);
    // Position and cell are fixed at launch, so the shot lands where the target stood even if it
    // has moved on.
    aim_x = target_->picture->x;
    aim_y = target_->picture->y;
    aim_cell = target_->cell;
}

bool range_bullet::update()
{
    if (arrived(*picture, aim_x, aim_y, launch_speed)) {
        range_bullet_hit(*this, aim_cell);
        return true;
    }
    homing_step(aim_x, aim_y, launch_speed);
    return false;
}

void air_missile_bullet::finish(const bullet_ptr& self)
{
    draw::remove(picture);
    put_back<air_missile_bullet>(self, *picture);
}

void air_missile_bullet::launch(const creature_ptr& target_, double speed, int damage_)
{
    bullet_base::launch(target_, speed, damage_);
    current_speed = 0.0;
}

bool air_missile_bullet::update()
{
    const double tx = target->picture->x, ty = target->picture->y;
    if (arrived(*picture, tx, ty, launch_speed)) {
        bullet_hit(*this);
        return true;
    }
    if (launch_speed > current_speed)
        current_speed += 0.3;
    homing_step(tx, ty, current_speed);
    picture->angle = direction(picture->x, picture->y, tx, ty, picture->angle);
    return false;
}

namespace {

template <class T>
void fire(const fire_order& order, int sound_number)
{
    game& g = game::current();
    const double x = order.tower->drawable->x, y = order.tower->drawable->y;
    auto b = take_bullet<T>();
    // launch puts the picture in the draw list before it has its new place; until the next two
    // lines it keeps the coordinates of its previous use.
    b->launch(order.target, order.speed, order.damage);
    b->picture->x = x;
    b->picture->y = y;
    // The aim of a range bullet is fixed, so one angle set here lasts the whole flight, whereas
    // missiles turn on each update.
    if constexpr (std::is_same_v<T, range_bullet>)
        b->picture->angle = direction(x, y, order.target->picture->x, order.target->picture->y, b->picture->angle);
    g.bullets.push_back(b);
    g.hooks().play_effect(sound_number);
}

} // namespace

bool fire_bullet(int kind, const fire_order& order)
{
    switch (kind) {
    case sniper:
        fire<sumple_bullet>(order, sound::sniper_fire);
        break;
    case rocket:
        fire<missile_bullet>(order, sound::rocket_fire);
        break;
    case range_kind:
        fire<range_bullet>(order, sound::range_fire);
        break;
    case slowdown:
        fire<slowdown_bullet>(order, sound::slowdown_fire);
        break;
    default:
        break;
    }
    return true;
}

// ---- hits ----

void plus_cells(const matrix_coord_type& p, cell_list& out)
{
    // The centre goes in first and is not checked against the board; the neighbours are. A corner
    // cell gives three cells, an inner one five.
    const int rows = board_state().rows, columns = board_state().columns;
    out.clear();
    out.push_back(p);
    if (p.column + 1 < columns)
        out.push_back({p.row, p.column + 1});
    if (p.column - 1 >= 0)
        out.push_back({p.row, p.column - 1});
    if (p.row + 1 < rows)
        out.push_back({p.row + 1, p.column});
    if (p.row - 1 >= 0)
        out.push_back({p.row - 1, p.column});
}

// A creature dies only below zero: with life 10, a damage of 10 leaves it alive at 0 and 11 kills
// it. Negative life marks it as already dead, so a second hit returns false and pays no second
// reward.
bool damage_creature(const creature_damage& d)
{
    game& g = game::current();
    creature& c = *d.creature;
    if (c.life < 0)
        return false;
    c.life -= d.damage;
    c.life_bar->life = c.life < 0 ? 0 : c.life;
    if (c.life >= 0)
        return true;
    // c is only a reference, so this owner keeps the creature valid through its removal and on to
    // put_creature.
    const creature_ptr held = d.creature;
    if (c.jamming) {
        cell_list around;
        g.towers.neighbour_cells(c.cell, around);
        g.towers.enable_towers(around);
    }
    g.points.add_points(c.reward, c.picture->x, c.picture->y);
    g.money += c.reward;
    // The dead creature leaves the game's list before its own blast gathers the creatures nearby.
    g.creatures.remove_creature(c);
    if (c.explodes) {
        creature_blast(c.cell);
        auto e = take_effect<explosion_effect>();
        g.explosions.push_back(e);
        e->place(c.picture->x, c.picture->y);
        g.hooks().play_effect(sound::explosion);
    } else {
        g.hooks().play_effect(sound::creature_die);
    }
    c.hide();
    // Comes last because the reward, cell and picture position of the creature are read up to this
    // point.
    put_creature(held);
    return true;
}

bool bullet_hit(bullet_base& b)
{
    return damage_creature({b.target, b.damage});
}

// Centres on the target's cell at impact and strikes walkers in the plus, with no extra damage for
// the target. The separate list holds its own owners, so deaths during the loop do not disturb it.
bool missile_hit(bullet_base& b)
{
    cell_list plus;
    plus_cells(b.target->cell, plus);
    std::vector<creature_ptr> list;
    collect_creatures(plus, list);
    for (const auto& c : list)
        if (!c->flying)
            damage_creature({c, b.damage});
    return true;
}

// Deals no damage itself; the effect does that on its ticks, using the bullet's damage.
bool range_bullet_hit(bullet_base& b, const matrix_coord_type& aim_cell)
{
    auto e = take_effect<range_bullet_effect>();
    e->start(aim_cell, b.damage);
    game::current().range_effects.push_back(e);
    return true;
}

bool slowdown_hit(bullet_base& b)
{
    creature& t = *b.target;
    // Must be read before the countdown is renewed. A live creature that is still slowed gets no
    // second mark, and its slowdown starts again at 500 instead of adding up.
    const bool slowed = t.life >= 0 && t.slow_countdown > 0;
    if (!slowed) {
        auto e = take_effect<slowdown_bullet_effect>();
        e->attach(b.target);
        game::current().slowdown_effects.push_back(e);
    }
    t.slow_countdown = 500;
    return damage_creature({b.target, b.damage});
}

// ---- effects ----

void range_bullet_effect::start(const matrix_coord_type& cell_, int damage_)
{
    damage = damage_;
    cell = cell_;
    timer = 60;
    const int s = board_state().cell_size;
    // The centre of the cell: column 3 with 20-pixel cells lies 70 pixels right of the origin.
    picture->x = cell.column * s + board_state().origin_x + s / 2;
    picture->y = cell.row * s + board_state().origin_y + s / 2;
    draw::insert(picture);
    picture->count = 60;
    picture->phase = 0.0;
}

// Gathers creatures afresh each time, so those that walk in later are hit too and those that leave
// are spared. The timer starts at 60 and ends below zero, which makes 61 ticks: at damage 2, a
// walker staying throughout takes up to 122.
bool range_bullet_effect::tick()
{
    cell_list plus;
    plus_cells(cell, plus);
    std::vector<creature_ptr> list;
    collect_creatures(plus, list);
    for (const auto& c : list)
        if (!c->flying)
            damage_creature({c, damage});
    timer -= 1;
    return timer < 0;
}

void slowdown_bullet_effect::attach(const creature_ptr& c)
{
    creature = c;
    picture->x = c->picture->x;
    picture->y = c->picture->y;
    draw::insert(picture);
    // The jitter is copied along with the position so that the mark lies exactly over the
    // creature's picture.
    picture->jitter_x = c->picture->jitter_x;
    picture->jitter_y = c->picture->jitter_y;
}

void explosion_effect::place(double x, double y)
{
    picture->x = x;
    picture->y = y;
    draw::insert(picture);
    // A reused effect would otherwise start at the frame where it last stopped.
    picture->frame = 0;
}

// ---- blast ----

matrix_coord_type blast_push(const creature& c, matrix_coord_type s, const path_algorithm::wave_matrix& grid)
{
    game& g = game::current();
    const path_algorithm::wave_matrix& own = g.route_of_entrance(c.gate);
    // One to three steps, each to a neighbour whose flood value is one higher, so further from the
    // blast. From value 4 with two steps it looks for 5, then 6. Straight neighbours are tried
    // before diagonal ones, and a step without a match ends the push, possibly on the starting
    // cell.
    const int n = game_random::rand() % 3 + 1;
    int v = grid.at(s);
    static const int order[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int step = 0; step < n; ++step) {
        v += 1;
        bool moved = false;
        for (const auto& d : order) {
            const int r = s.row + d[0], col = s.column + d[1];
            if (!grid.inside(r, col) || grid.at(r, col) != v)
                continue;
            // The blast's own flood cuts corners; a cell the creature's route
            // cannot reach would leave it stranded there for good.
            if (own.at(r, col) <= 0)
                continue;
            s = {r, col};
            moved = true;
            break;
        }
        if (!moved)
            break;
    }
    return s;
}

bool creature_blast(const matrix_coord_type& b)
{
    game& g = game::current();
    const tower_data& model = *g.models.at(0).at(0);
    cell_area area(board_state().rows, board_state().columns, b);
    area.set(model.range_mask, model.range);
    std::vector<creature_ptr> list;
    collect_creatures(area.covered, list);
    if (list.empty())
        return true;
    // Works on a copy, as the flood needs the blast cell as its target and must leave the game's
    // own board matrix alone.
    path_algorithm::wave_matrix grid = g.board_matrix;
    grid.target_row = b.row;
    grid.target_column = b.column;
    path_algorithm::flood_near(grid);
    for (const auto& c : list) {
        if (c->flying)
            continue;
        const matrix_coord_type p = blast_push(*c, c->cell, grid);
        // The route is traced from the landing cell with the creature's own entrance matrix, not
        // with the blast's flood, which leads back to the explosion.
        path_algorithm::trace_route(g.route_of_entrance(c->gate), p, *c->route);
        move_creature_to_cell(c, p.row, p.column);
        c->direct = true;
    }
    return true;
}

// ---- pools ----

void empty_bullet_pools()
{
    bullet_pool<sumple_bullet>().clear();
    bullet_pool<missile_bullet>().clear();
    bullet_pool<range_bullet>().clear();
    bullet_pool<slowdown_bullet>().clear();
    bullet_pool<air_missile_bullet>().clear();
    effect_pool<slowdown_bullet_effect>().clear();
}

void empty_all_pools()
{
    empty_bullet_pools();
    effect_pool<range_bullet_effect>().clear();
    effect_pool<explosion_effect>().clear();
    creature_pool().clear();
    score::pool().clear();
}

} // namespace game_object
