/*
 * Runs the towers: which cells they cover, how they are built, upgraded and sold, and how they
 * pick targets and strike. tick() is the entry point; it either counts down a build or a sale or,
 * for a working tower that is not disabled, calls the kind's update(). Rotating towers find a
 * target, turn towards it and fire a bullet, while the targetless ones strike at what stands in
 * their area. Creatures, money, bullets and hooks are reached through game::current(), and random
 * draws come from the shared generator, so their order affects the rest of the game.
 */
#include "game/towers.hpp"

#include <cmath>
#include <map>
#include <numbers>

#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"
#include "game/bullets.hpp"
#include "game/game.hpp"

namespace game_object {

// ---- covered cells ----

cell_area::cell_area(int row_limit_, int column_limit_, const matrix_coord_type& centre_)
    : picture(std::make_shared<draw::demage_area>())
    , centre(centre_)
    , row_limit(row_limit_)
    , column_limit(column_limit_)
{}

void cell_area::set(const std::vector<bool>& mask_, int side_)
{
    // Only the address is kept, so the vector passed in must outlive its use by this area.
    mask = &mask_;
    side = side_;
    picture->radius = (side / 2) * board_state().cell_size;
    covered.clear();
    // The sides are even, so the square reaches one cell further down and right. With side 6 and
    // centre row 10 it spans rows 8 to 13, which puts the tower's own rows 10 and 11 in the
    // middle. Cells beyond the board are dropped from covered.
    const int h = (side - 1) / 2;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            if (!mask_[static_cast<std::size_t>(i * side + j)])
                continue;
            const int r = centre.row - h + i, c = centre.column - h + j;
            if (r >= 0 && r < row_limit && c >= 0 && c < column_limit)
                covered.push_back({r, c});
        }
}

bool cell_area::contains(const matrix_coord_type& p) const
{
    if (!mask)
        return false;
    // The same offset as in set(), run backwards from board cell to mask index; the two must
    // change together. Before the first set() nothing is contained.
    const int h = (side - 1) / 2;
    const int i = p.row - centre.row + h, j = p.column - centre.column + h;
    return i >= 0 && i <= side - 1 && j >= 0 && j <= side - 1 && (*mask)[static_cast<std::size_t>(i * side + j)];
}

// ---- tower base ----

int& sale_count()
{
    // One count for all towers, handed out by reference so that start_sell can raise it.
    static int count = 0;
    return count;
}

tower_base::tower_base(int rows, int columns, const matrix_coord_type& cell_, const tower_levels* levels_)
    : area(rows, columns, cell_)
    , levels(levels_)
    , cell(cell_)
    , progress(std::make_shared<draw::tower_progress>())
{
    area.set(model().range_mask, model().range);
    // Two by two cells with `cell` at the top left. Placing, selling and the picture's position
    // all rely on this shape.
    footprint = {{cell.row, cell.column},
                 {cell.row, cell.column + 1},
                 {cell.row + 1, cell.column + 1},
                 {cell.row + 1, cell.column}};
}

tower_base::~tower_base()
{
    // The draw list is told separately, because dropping the tower's own pointers would not take
    // the pictures out of it.
    draw::remove(drawable);
    draw::remove(progress);
}

double tower_base::position_x() const
{
    // One column further is the seam between the tower's two columns, the middle of its footprint:
    // with cell size 20, column 3 and origin 5 this gives 85, between the edges 65 and 105.
    return board_state().cell_size * (cell.column + 1) + board_state().origin_x;
}
double tower_base::position_y() const
{
    return board_state().cell_size * (cell.row + 1) + board_state().origin_y;
}

void tower_base::set_drawable(const std::shared_ptr<draw::tower_base>& d)
{
    drawable = d;
    draw::insert(d);
    d->x = position_x();
    d->y = position_y();
    // Starts at 0, 1 or 2 radians. The draw advances the generator whose state goes into
    // state_hash, so leaving it out would shift later random results.
    d->angle = (game_random::rand() % 100) % 3;
    area.picture->x = d->x;
    area.picture->y = d->y;
    progress->x = d->x;
    progress->y = d->y;
    d->range_radius = model().range / 2;
}

void tower_base::tick()
{
    // State 0 is working, 1 building and 2 being sold. Disabling holds back only state 0; both
    // countdowns go on. The timer is lowered before the test for below zero, so a timer of 10 ends
    // on the 11th tick.
    switch (state) {
    case 0:
        if (disabled == 0)
            update();
        break;
    case 1:
        timer -= 1;
        progress->value = progress->maximum - timer;
        if (timer < 0) {
            state = 0;
            draw::remove(progress);
            draw::insert(drawable);
        }
        break;
    case 2:
        timer -= 1;
        progress->value = timer;
        if (timer < 0) {
            // The grid lets go of the tower here; keep it until the step is over.
            finish_sell_tower(shared_from_this());
        }
        break;
    }
}

bool tower_base::start_upgrade(int ticks)
{
    if (state != 0 || level + 1 >= tower_level_count)
        return false;
    // Raised first, so that the mask, build time and radius read below belong to the new level. A
    // refused call has changed nothing, and no money is taken here.
    level += 1;
    area.set(model().range_mask, model().range);
    draw::remove(drawable);
    draw::insert(progress);
    state = 1;
    // A given number of ticks replaces the model's build time; 0 stands for "use the model".
    timer = ticks != 0 ? ticks : model().build_time;
    progress->maximum = timer;
    if (drawable) {
        drawable->level = level;
        drawable->range_radius = model().range / 2;
    }
    return true;
}

void tower_base::start_sell(int ticks)
{
    if (state != 0)
        return;
    draw::remove(drawable);
    draw::insert(progress);
    // Each sale makes the next one slower, up to a count of 40. With the count at 0, a model with
    // build time 10 takes 3 * 1 + 10 = 13; at the cap the extra is 120.
    if (sale_count() != 40)
        sale_count() += 1;
    state = 2;
    timer = ticks != 0 ? ticks : 3 * sale_count() + model().build_time;
    progress->maximum = timer;
}

int tower_base::upgrade_price() const
{
    // At the top level 0 means that there is no upgrade, not that it is free.
    if (level + 1 >= tower_level_count)
        return 0;
    return (*levels)[static_cast<std::size_t>(level + 1)]->price;
}

void finish_sell_tower(const tower_ptr& t)
{
    if (!t)
        return;
    game& g = game::current();
    // Until the first wave starts, a sale returns the current level's price instead of its sell
    // value.
    g.money += g.first_wave_started ? t->model().sell_value : t->model().price;
    if (g.cursor.selected_tower() == t)
        g.cursor.clear_tower();
    // The board cells are released before the routes are flooded, and the creatures are rerouted
    // last, so that both steps work with the tower gone. The caller's pointer must keep the tower
    // alive past towers.remove().
    free_cells(g.board_matrix, t->footprint);
    g.flood_routes();
    g.towers.remove(*t);
    reroute_creatures();
    g.hooks().post_code(screen_code::tower_sold);
}

// ---- targeting ----

double direction(double x, double y, double tx, double ty, double fallback)
{
    const double dx = tx - x, dy = ty - y;
    // Two points that coincide have no direction (0/0 would be NaN).
    if (dx == 0.0 && dy == 0.0)
        return fallback;
    // atan covers only the right half-plane, so pi is added for targets to the left; results run
    // from -pi / 2 up to 3 * pi / 2. A target straight above or below divides by zero to an
    // infinity, which atan turns into -pi / 2 or pi / 2.
    double a = std::atan(dy / dx);
    if (dx < 0)
        a += std::numbers::pi;
    return a;
}

bool aim(double& a, double desired, double tolerance, double step)
{
    constexpr double pi = std::numbers::pi;
    const double diff = std::fabs(desired - a);
    // The tolerance should exceed the step, as it does in both updates below; then a step cannot
    // carry the angle past the goal.
    if (diff < tolerance) {
        a = desired;
        return true;
    }
    // Half a turn or more apart, the shorter way leads across the ends of direction()'s range.
    // From -1.4 to 4.5 with step 0.2, the angle drops to -1.6, wraps to about 4.71 and is then
    // close enough, at tolerance 0.3, to snap to 4.5.
    if (diff < pi) {
        a = a < desired ? a + step : a - step;
    } else if (a >= desired) {
        a += step;
        if (a > 3 * pi / 2)
            a = -pi / 2;
    } else {
        a -= step;
        if (a < -pi / 2)
            a = 3 * pi / 2;
    }
    return false;
}

namespace {

bool targetable(const creature& c, int kind)
{
    // A hidden creature counts as seen while its reveal countdown, set by radar_strike, is
    // running.
    if (!(c.visible || c.reveal_countdown > 0))
        return false;
    if (c.life < 0)
        return false;
    // Rockets and range towers cannot hit flyers. A life of exactly 0 still passes the test above.
    if ((kind == rocket || kind == range_kind) && c.flying)
        return false;
    return true;
}

// A slowed creature ranks by its reduced speed, so slowdown towers tend to turn to those not yet
// slowed.
double current_speed(const creature& c)
{
    return c.slow_countdown > 0 ? c.slowed_speed : c.speed;
}

} // namespace

creature_ptr find_target(const tower_base& t, int kind)
{
    const creatures_container& cc = game::current().creatures;
    // Equal keys keep the order of collection, as a multiset keeps them.
    if (kind == slowdown) {
        // Fastest first; the first entry that passes targetable wins.
        std::multimap<double, creature*, std::greater<double>> order;
        for (const auto& p : t.area.covered)
            for (const auto& c : cc.at(p))
                order.emplace(current_speed(*c), c.get());
        for (const auto& [key, c] : order)
            if (targetable(*c, kind))
                return c->shared_from_this();
        return {};
    }
    // Shortest route first, and a creature without a route counts as length 0, ahead of the
    // others. Ties go to the covered cell nearest the top left, as covered is filled row by row.
    std::multimap<std::size_t, creature*> order;
    for (const auto& p : t.area.covered)
        for (const auto& c : cc.at(p))
            order.emplace(c->route ? c->route->size() : 0u, c.get());
    for (const auto& [key, c] : order)
        if (targetable(*c, kind))
            return c->shared_from_this();
    return {};
}

namespace {

template <class Tower>
void rotating_update(Tower& t, int kind, bool keeps, double tolerance, double step)
{
    const creature_ptr& target = t.target;
    // Keeping a target asks for real visibility, so one that is merely revealed is searched for
    // afresh on each tick.
    const bool keep = keeps && target && target->life >= 0 && target->visible && t.area.contains(target->cell);
    if (!keep)
        t.target = find_target(t, kind);
    // Counts without a target too, so a tower that has waited is loaded when one arrives. With a
    // reload time of 30 the next shot can come on the 31st tick.
    t.reload_counter += 1;
    if (!t.target)
        return;
    draw::tower_base& d = *t.drawable;
    const double desired = direction(d.x, d.y, t.target->picture->x, t.target->picture->y, d.angle);
    // Turning goes on while reloading, so the tower can be lined up by the time it is loaded. From
    // here on the drawable must have been set.
    if (aim(d.angle, desired, tolerance, step)) {
        if (t.reload_counter > t.model().reload_time) {
            const tower_data& m = t.model();
            fire_order order{m.bullet_speed, m.extra_value, m.volley_size, m.extra_flag ? 1 : 0, m.damage, &t,
                             t.target};
            fire_bullet(kind, order);
            t.reload_counter = 0;
        }
    }
}

} // namespace

template <int Kind>
void tower<Kind>::update()
{
    rotating_update(*this, Kind, true, 0.3, 0.2);
}

void tower_speed_demage::update()
{
    // Never keeps its target: the fastest creature is chosen anew each tick, with quicker turning
    // to follow the changes.
    rotating_update(*this, slowdown, false, 0.5, 0.4);
}

// The template's body lives in this file, so the kinds used elsewhere have to be instantiated
// here.
template class tower<sniper>;
template class tower<rocket>;
template class tower<range_kind>;

// ---- targetless towers ----

template <int Kind>
void targetless_tower<Kind>::update()
{
    // Once past the reload time the counter stands still and the strike is tried on each tick
    // until one counts. Counting and striking fall on different ticks: from 0 with a reload time
    // of 27, the first try is on the 29th.
    if (reload_counter > model().reload_time) {
        const tower_data& m = model();
        const strike_order order{m.volley_size, m.bullet_speed, m.damage, this};
        bool counted = false;
        if constexpr (Kind == air)
            counted = air_strike(order);
        else if constexpr (Kind == earthquake)
            counted = earthquake_strike(order);
        else
            counted = radar_strike(order);
        if (counted) {
            frame = 0;
            reload_counter = 0;
        }
    } else {
        reload_counter += 1;
    }
    if (drawable) {
        // Runs the animation once after a strike and then holds its last frame.
        if (frame < drawable->frame_count - 1)
            frame += 1;
        drawable->frame = frame;
    }
}

template class targetless_tower<air>;
template class targetless_tower<earthquake>;
template class targetless_tower<radar>;

bool air_strike(const strike_order& o)
{
    game& g = game::current();
    std::vector<creature_ptr> list;
    collect_creatures(o.tower->area.covered, list);
    if (list.empty())
        return false;
    int count = 0;
    bool counted = false;
    const int s = board_state().cell_size;
    for (const auto& c : list) {
        if (!c->flying || !(c->visible || c->reveal_countdown > 0))
            continue;
        auto missile = take_bullet<air_missile_bullet>();
        missile->launch(c, o.speed, o.damage);
        // Drawn in separate statements to fix the order, x before y. The missile starts within one
        // cell size of the tower's middle: with s = 20 and r1 = 7 the offset is 14 - 20 = -6.
        const int r1 = game_random::rand();
        missile->picture->x = o.tower->drawable->x + 2 * (r1 % s) - s;
        const int r2 = game_random::rand();
        missile->picture->y = o.tower->drawable->y + 2 * (r2 % s) - s;
        g.bullets.push_back(missile);
        count += 1;
        if (count > o.volley_size)
            break;
        counted = true;
    }
    if (counted)
        g.hooks().play_effect(sound::air_fire);
    return counted;
}

bool earthquake_strike(const strike_order& o)
{
    game& g = game::current();
    std::vector<creature_ptr> list;
    collect_creatures(o.tower->area.covered, list);
    if (list.empty())
        return false;
    // Hidden ground creatures alone do not set off a quake, but once a seen one does, they are
    // hurt as well.
    bool any = false;
    for (const auto& c : list)
        if (!c->flying && (c->visible || c->reveal_countdown > 0))
            any = true;
    if (!any)
        return false;
    bool counted = false;
    for (const auto& c : list)
        if (!c->flying)
            counted = damage_creature({c, o.damage}) || counted;
    if (counted)
        g.hooks().play_effect(sound::earthquake_fire);
    return counted;
}

bool radar_strike(const strike_order& o)
{
    game& g = game::current();
    std::vector<creature_ptr> list;
    collect_creatures(o.tower->area.covered, list);
    if (list.empty())
        return false;
    bool counted = false;
    for (const auto& c : list)
        if (!c->visible) {
            // Restarts the countdown for creatures already revealed too. `visible` itself stays
            // false.
            c->reveal_countdown = 34;
            c->show_type_strip();
            counted = true;
        }
    if (counted)
        g.hooks().play_effect(sound::radar_fire);
    return counted;
}

std::shared_ptr<draw::tower_base> make_tower_picture(int kind, int strip)
{
    // Frame counts are copied now, so the sprite sizes must be in place before a tower is made.
    const sprite_metrics& sm = sprites();
    std::shared_ptr<draw::tower_base> d;
    switch (kind) {
    case sniper:
    case rocket:
    case range_kind:
    case slowdown:
        d = std::make_shared<draw::tower>(strip);
        d->frame_count = sm.rotating_tower_frames;
        break;
    case air:
        d = std::make_shared<draw::targetless_tower>();
        d->frame_count = sm.air_tower_frames;
        break;
    case earthquake:
        d = std::make_shared<draw::earthquake_tower>();
        d->frame_count = sm.earthquake_tower_frames;
        break;
    case radar:
        d = std::make_shared<draw::radar_tower>();
        d->frame_count = sm.radar_tower_frames;
        break;
    default:
        break;
    }
    return d;
}

tower_ptr make_tower(int kind, const matrix_coord_type& cell, const tower_levels* levels,
                     std::shared_ptr<draw::tower_base>& picture)
{
    if (kind < 0 || kind >= tower_kind_count)
        return {};
    // The picture is handed back, not attached; the tower has no drawable until set_drawable. A
    // kind out of range returns above with `picture` untouched.
    picture = make_tower_picture(kind, (*levels)[0]->kind);
    const int rows = board_state().rows, columns = board_state().columns;
    switch (kind) {
    case sniper:
        return std::make_shared<tower<sniper>>(rows, columns, cell, levels);
    case rocket:
        return std::make_shared<tower<rocket>>(rows, columns, cell, levels);
    case range_kind:
        return std::make_shared<tower<range_kind>>(rows, columns, cell, levels);
    case slowdown:
        return std::make_shared<tower_speed_demage>(rows, columns, cell, levels);
    case air:
        return std::make_shared<targetless_tower<air>>(rows, columns, cell, levels);
    case earthquake:
        return std::make_shared<targetless_tower<earthquake>>(rows, columns, cell, levels);
    // Only radar is left here, as the range was checked at the top. The tower has to be owned by a
    // shared_ptr, because tick() calls shared_from_this().
    default:
        return std::make_shared<targetless_tower<radar>>(rows, columns, cell, levels);
    }
}

} // namespace game_object
