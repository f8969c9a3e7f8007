#pragma once
// Towers: the common part with covered cells, upgrade and sale countdowns,
// the four rotating kinds that aim at one creature and the three targetless
// kinds that act on everything in range.
#include <memory>
#include <vector>

#include "game/board_layout.hpp"
#include "game/creatures.hpp"
#include "game/draw_list.hpp"
#include "game/tower_data.hpp"
#include "game/tower_grid.hpp"

namespace game_object {

// The board cells that a range mask covers around a cell.
class cell_area {
public:
    cell_area(int row_limit_, int column_limit_, const matrix_coord_type& centre_);
    void set(const std::vector<bool>& mask_, int side_);
    bool contains(const matrix_coord_type& cell) const;

    std::shared_ptr<draw::demage_area> picture;
    cell_list covered;
    matrix_coord_type centre;
    int row_limit;
    int column_limit;
    const std::vector<bool>* mask = nullptr;
    int side = 0;
};

class tower_base;

struct fire_order {
    double speed;
    int extra_value;
    int volley_size;
    int extra_flag;
    int damage;
    tower_base* tower;
    creature_ptr target;
};

struct strike_order {
    int volley_size;
    double speed;
    int damage;
    tower_base* tower;
};

class tower_base : public std::enable_shared_from_this<tower_base> {
public:
    tower_base(int rows, int columns, const matrix_coord_type& cell_, const tower_levels* levels_);
    virtual ~tower_base();
    virtual int kind() const { return 0; }
    virtual void update() = 0;

    void set_drawable(const std::shared_ptr<draw::tower_base>& d);
    void tick();
    bool start_upgrade(int ticks);
    void start_sell(int ticks);
    int upgrade_price() const;
    const tower_data& model() const { return *(*levels)[static_cast<std::size_t>(level)]; }
    // The corner shared by the four cells of the block, in window pixels.
    double position_x() const;
    double position_y() const;

    cell_area area;
    int reload_counter = 60000;
    int level = 0;
    const tower_levels* levels;
    std::shared_ptr<draw::tower_base> drawable;
    matrix_coord_type cell;
    cell_list footprint;
    std::shared_ptr<draw::tower_progress> progress;
    int state = 0; // 0 active, 1 upgrading, 2 selling
    int timer = 0;
    int disabled = 0;
};

// The end of a sale: refund, removal, new routes.
void finish_sell_tower(const tower_ptr& t);
int& sale_count();

// Kinds 0-3: pick a target, turn to it, fire.
template <int Kind>
class tower : public tower_base {
public:
    using tower_base::tower_base;
    int kind() const override { return Kind; }
    void update() override;
    creature_ptr target;
};

class tower_speed_demage : public tower_base {
public:
    using tower_base::tower_base;
    int kind() const override { return 3; }
    void update() override;
    creature_ptr target;
};

// Kinds 4-6: strike everything in range when reloaded.
template <int Kind>
class targetless_tower : public tower_base {
public:
    using tower_base::tower_base;
    int kind() const override { return Kind; }
    void update() override;
    int frame = 0;
};

// The target search: kinds 0-2 take the fewest route cells left, kind 3 the fastest.
creature_ptr find_target(const tower_base& t, int kind);

// Turns angle a towards the desired one; returns true when aimed (a is then exact).
bool aim(double& a, double desired, double tolerance, double step);
// The direction from (x, y) to (tx, ty); keeps `fallback` when the points coincide.
double direction(double x, double y, double tx, double ty, double fallback);

bool air_strike(const strike_order& o);
bool earthquake_strike(const strike_order& o);
bool radar_strike(const strike_order& o);

// The picture of a tower of a kind (tower_kind), not yet placed, with the
// kind's frame count; `strip` is the rotating kinds' turning strip. Null for
// a number that is no kind.
std::shared_ptr<draw::tower_base> make_tower_picture(int kind, int strip);

// Makes a tower of a kind 0-6 with its picture (not yet set on it).
tower_ptr make_tower(int kind, const matrix_coord_type& cell, const tower_levels* levels,
                     std::shared_ptr<draw::tower_base>& picture);

} // namespace game_object
