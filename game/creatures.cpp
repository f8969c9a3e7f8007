/*
 * Walks creatures over the board and keeps, for each cell, the list of those registered there. A
 * container tick steps each creature towards the centre of its cell; on arrival it is registered
 * in the next cell of its route, or leaves. Registering hands it to the cell's gate, which can
 * raise gate_state from 0 to 1 (maze route) and from 1 to 2 (exit route), filling the route each
 * time. Creatures that leave go to a pool, where take_creature finds them again.
 */
#include "game/creatures.hpp"

#include <cmath>

#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"
#include "game/game.hpp"

namespace game_object {

creature::creature() : picture(std::make_shared<draw::creature>()), life_bar(std::make_shared<draw::creature_life>()) {}

creature::~creature()
{
    hide();
}

void creature::hide()
{
    draw::remove(picture);
    draw::remove(life_bar);
}

void creature::show_type_strip()
{
    // The mask keeps the lookup within 0 to 7; the strip number below takes the type unmasked.
    const sprite_strip& s = sprites().creatures[picture->creature_type & 7];
    picture->strip = picture->creature_type;
    picture->frame_size = s.frame_size;
    picture->frame_count = s.frame_count;
}

void creature::show_invisible_strip()
{
    const sprite_strip& s = sprites().invisible_creature;
    picture->strip = draw::creature::invisible_strip;
    picture->frame_size = s.frame_size;
    picture->frame_count = s.frame_count;
}

// Serves new and pooled creatures alike, so it overwrites what a former life left behind. It
// neither sets route nor registers the creature in a cell; step reads route on arrival, so it must
// be non-null by then.
void creature::init(const matrix_coord_type& first, const matrix_coord_type& far, int gate_, int life_, int reward_,
                    int type, bool flying_, bool jamming_, bool visible_, bool explodes_, double speed_,
                    double x_offset, double y_offset)
{
    const int cell_px = board_state().cell_size;
    direct = false;
    speed = speed_;
    slow_countdown = 0;
    slowed_speed = speed_ * 0.5;
    cell = first;
    far_cell = far;
    gate = gate_;
    life = life_;
    reward = reward_;
    jamming = jamming_;
    explodes = explodes_;
    visible = visible_;
    flying = flying_;
    reveal_countdown = -1;
    gate_state = 0;

    draw::creature& p = *picture;
    // Must be set before the insert below, which chooses the place in the list by layer.
    p.layer = flying ? 6 : 7;
    p.facing = 0;
    p.creature_type = type;
    show_type_strip();
    // Taken from the type's own strip even for an invisible creature, since the later strip switch
    // leaves the half sizes alone.
    p.half_frame_x = p.frame_size / 2;
    p.half_frame_y = p.frame_size / 2;
    // The start-up geometry keeps the cell at 2 pixels or more, so half of it
    // is never 0 here.
    p.jitter_x = game_random::rand() % (cell_px / 2) - cell_px / 4;
    // With 20-pixel cells and a non-negative random number this gives -5 to 4.
    p.jitter_y = game_random::rand() % (cell_px / 2) - cell_px / 4;
    if (!visible)
        show_invisible_strip();

    draw::insert(picture);
    p.x = first.column * cell_px + board_state().origin_x;
    p.y = first.row * cell_px + board_state().origin_y;
    draw::insert(life_bar);
    p.x += cell_px / 2;
    p.y += cell_px / 2;
    // The offset starts the creature away from the cell centre; its first steps walk it back
    // there.
    p.x += x_offset;
    p.y += y_offset;
    life_bar->x = p.x;
    life_bar->y = p.y;
    life_bar->max_life = life_;
    life_bar->life = life_;
    life_bar->y_offset = p.jitter_y + p.half_frame_y;
    life_bar->x_offset = p.jitter_x;
    life_bar->gate = gate_;
}

void creature::step()
{
    // -1 means no countdown is running. A value of 2 goes to 1, 0, -1, so the invisible strip
    // returns on the third step.
    if (reveal_countdown >= 0) {
        --reveal_countdown;
        if (reveal_countdown == -1)
            show_invisible_strip();
    }
    if (advance()) {
        if (route->empty()) {
            // For a walker an empty route means the far edge only after the exit gate; before that
            // it stays in its cell and asks again on the next step.
            if (flying || gate_state == 2) {
                creature_leaves(shared_from_this());
                return;
            }
        } else {
            const matrix_coord_type next = route->front();
            move_creature_to_cell(shared_from_this(), next.row, next.column);
        }
    }
    life_bar->x = picture->x;
    life_bar->y = picture->y;
}

// Moves the picture one step and returns true once it stands exactly on the cell centre. A running
// slow-down is used up by one here, on each call.
bool creature::advance()
{
    const int s = board_state().cell_size;
    const double tx = (cell.column * s + board_state().origin_x) + s / 2;
    const double ty = (cell.row * s + board_state().origin_y) + s / 2;
    double v = speed;
    if (slow_countdown > 0) {
        v = slowed_speed;
        --slow_countdown;
    }
    double& x = picture->x;
    double& y = picture->y;
    const double old_x = x, old_y = y;
    const double dx = tx - x, dy = ty - y;
    // Each axis moves by v on its own, so a diagonal step is about 1.41 times as long as a
    // straight one.
    if (!direct) {
        if (tx > x)
            x += v;
        else if (tx < x)
            x -= v;
        if (ty > y)
            y += v;
        else if (ty < y)
            y -= v;
    } else {
        // Heads straight for the centre, faster when far away. With dx 30, dy 40 and v 2, d is 50
        // and the step is 12 * 0.6 = 7.2 across and about 15.3 * 0.8 = 12.3 down.
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d != 0.0) {
            x += (std::fabs(dx) / 3 + v) * dx / d;
            y += (std::fabs(dy) / 3 + v) * dy / d;
        }
    }
    // dx and dy are the distances before the move, so an axis that was within one step is set
    // exactly on target, which also undoes an overshoot.
    if (std::fabs(dx) <= v) {
        x = tx;
        if (std::fabs(dy) <= v) {
            y = ty;
            direct = false;
            return true;
        }
    } else if (std::fabs(dy) < v) {
        y = ty;
    }
    turn(old_x, tx, old_y, ty);
    return false;
}

// Turns the picture by at most one of its 24 facings per call, the shorter way round. From 2 to 21
// the gap is over 12, so it counts down through 0: 1, 0, 23, 22, 21.
void creature::turn(double old_x, double target_x, double old_y, double target_y)
{
    const int sx = target_x > old_x ? 1 : (target_x < old_x ? -1 : 0);
    const int sy = target_y > old_y ? 1 : (target_y < old_y ? -1 : 0);
    // Rows: sy -1, 0, 1; columns: sx -1, 0, 1.
    static const int directions[3][3] = {{5, 6, 7}, {4, 0, 0}, {3, 2, 1}};
    const int target = 3 * directions[sy + 1][sx + 1];
    int& f = picture->facing;
    if (f < target) {
        if (f >= target - 12)
            f += 1;
        else
            f = f - 1 < 0 ? 23 : f - 1;
    } else if (f > target) {
        if (f > target + 12)
            f = f + 1 > 23 ? 0 : f + 1;
        else
            f -= 1;
    }
}

// ---- container ----

creatures_container::creatures_container(int rows_, int columns_)
    : cells(static_cast<std::size_t>(rows_ * columns_))
    , rows(rows_)
    , columns(columns_)
{
    // Ordinary cells get a gate that does nothing, so add_creature can call enter without a null
    // test.
    for (auto& r : cells)
        r.gate = std::make_shared<gate_border>(0);
}

// The gates stay in place, and the creatures are neither hidden nor put in the pool here.
void creatures_container::reset()
{
    for (auto& r : cells)
        r.creatures.clear();
    live_count = 0;
}

void creatures_container::set_in_gate(const matrix_coord_type& p, int entrance)
{
    cells[static_cast<std::size_t>(p.row * columns + p.column)].gate = std::make_shared<in_gate_border>(entrance);
}

void creatures_container::set_out_gate(const matrix_coord_type& p, int entrance)
{
    cells[static_cast<std::size_t>(p.row * columns + p.column)].gate = std::make_shared<out_gate_border>(entrance);
}

// The caller sets c->cell to p first: the gates start their routes from c->cell, and
// remove_creature searches there.
void creatures_container::add_creature(const matrix_coord_type& p, const creature_ptr& c)
{
    cell_record& r = cells[static_cast<std::size_t>(p.row * columns + p.column)];
    r.creatures.push_back(c);
    std::shared_ptr<gate_border> g = r.gate;
    g->enter(c);
    ++live_count;
}

// Searches only the list of c.cell, so call it before that changes. The returned pointer keeps the
// creature alive; it is empty, and the count unchanged, when the creature is not registered there.
creature_ptr creatures_container::remove_creature(const creature& c)
{
    auto& list = cells[static_cast<std::size_t>(c.cell.row * columns + c.cell.column)].creatures;
    creature_ptr found;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            found = *it;
            list.erase(it);
            --live_count;
            break;
        }
    return found;
}

bool creatures_container::cells_free(const cell_list& list) const
{
    for (const auto& p : list)
        if (!at(p).empty())
            return false;
    return true;
}

void creatures_container::tick()
{
    // A member buffer: the tick runs once per frame and must not allocate.
    std::vector<creature_ptr> snapshot;
    // Steps move creatures between the cell lists, so walking those directly could break the
    // iteration or step a creature twice after it moved to a later cell.
    snapshot.swap(snapshot_);
    snapshot.clear();
    for (const auto& r : cells)
        for (const auto& c : r.creatures)
            snapshot.push_back(c);
    for (const auto& c : snapshot)
        if (c)
            c->step();
    // Drops the references but keeps the capacity; a reference left here would stop take_creature
    // from reusing a pooled creature.
    snapshot.clear();
    snapshot_.swap(snapshot);
}

void creatures_container::in_gate_border::enter(const creature_ptr& c)
{
    if (c->flying || c->gate != entrance || c->gate_state != 0)
        return;
    c->gate_state = 1;
    path_algorithm::trace_route(game::current().route_of_entrance(entrance), c->cell, *c->route);
    // The front of a route is the next cell to enter, so the first entry, traced from the current
    // cell, is dropped.
    c->route->pop_front();
}

void creatures_container::out_gate_border::enter(const creature_ptr& c)
{
    if (c->flying || c->gate != entrance || c->gate_state != 1)
        return;
    c->gate_state = 2;
    game::current().layout.exit_route(c->cell, entrance, *c->route);
}

// ---- moves ----

void move_creature_to_cell(const creature_ptr& c, int row, int column)
{
    game& g = game::current();
    creature_ptr held = g.creatures.remove_creature(*c);
    // The old surroundings are enabled before the new ones are disabled, so for a tower near both
    // cells the disabling call comes last.
    if (c->jamming) {
        cell_list around;
        g.towers.neighbour_cells(c->cell, around);
        g.towers.enable_towers(around);
        g.towers.neighbour_cells({row, column}, around);
        g.towers.disable_towers(around);
    }
    c->cell = {row, column};
    // Must come before add_creature: a gate there may fill the route anew, and the pop would then
    // lose a cell of the new route.
    c->route->pop_front();
    g.creatures.add_creature(c->cell, c);
}

bool creature_leaves(const creature_ptr& c)
{
    game& g = game::current();
    g.points.add_points(-1, c->picture->x, c->picture->y);
    if (c->jamming) {
        cell_list around;
        g.towers.neighbour_cells(c->cell, around);
        g.towers.enable_towers(around);
    }
    creature_ptr held = g.creatures.remove_creature(*c);
    c->life = -1;
    c->life_bar->life = 0;
    c->hide();
    put_creature(c);
    g.hooks().play_effect(sound::creature_rich_dest);
    g.lives -= 1;
    return true;
}

bool reroute_creatures()
{
    game& g = game::current();
    for (auto& r : g.creatures.cells)
        for (const auto& c : r.creatures)
            if (c->gate_state == 1) {
                path_algorithm::trace_route(g.route_of_entrance(c->gate), c->cell, *c->route);
                c->route->pop_front();
            }
    return true;
}

std::list<creature_ptr>& creature_pool()
{
    static std::list<creature_ptr> pool;
    return pool;
}

creature_ptr take_creature()
{
    auto& pool = creature_pool();
    // A count of 1 means only the pool holds the creature; one still referenced elsewhere, such as
    // by the running tick, is passed over. The result keeps its old state until init.
    for (auto it = pool.begin(); it != pool.end(); ++it)
        if (it->use_count() == 1) {
            creature_ptr c = *it;
            pool.erase(it);
            return c;
        }
    return std::make_shared<creature>();
}

void put_creature(const creature_ptr& c)
{
    creature_pool().push_back(c);
}

void collect_creatures(const cell_list& list, std::vector<creature_ptr>& out)
{
    // Earlier contents are lost, and a cell listed twice gives its creatures twice.
    out.clear();
    const creatures_container& cc = game::current().creatures;
    for (const auto& p : list)
        for (const auto& c : cc.at(p))
            out.push_back(c);
}

} // namespace game_object
