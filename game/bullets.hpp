#pragma once
// Shots in flight and what their hits do, the effects they leave behind and
// the blast of an exploding creature.
#include <list>
#include <memory>

#include "game/creatures.hpp"
#include "game/draw_list.hpp"
#include "game/towers.hpp"

namespace game_object {

class bullet_base {
public:
    explicit bullet_base(std::shared_ptr<draw::base> picture_) : picture(std::move(picture_)) {}
    virtual void finish(const std::shared_ptr<bullet_base>& self) = 0;
    virtual ~bullet_base();
    virtual void launch(const creature_ptr& target_, double speed, int damage_);
    virtual bool update() = 0;

    std::shared_ptr<draw::base> picture;
    creature_ptr target;
    double launch_speed = 0.0;
    int damage = 0;

protected:
    // One homing step towards (tx, ty) at speed s; true when already there.
    bool homing_step(double tx, double ty, double s);
};
using bullet_ptr = std::shared_ptr<bullet_base>;

class sumple_bullet : public bullet_base {
public:
    sumple_bullet() : bullet_base(std::make_shared<draw::bullet<0>>()) {}
    void finish(const bullet_ptr& self) override;
    bool update() override;
};

class missile_bullet : public bullet_base {
public:
    missile_bullet() : bullet_base(std::make_shared<draw::bullet<1>>()) {}
    void finish(const bullet_ptr& self) override;
    void launch(const creature_ptr& target_, double speed, int damage_) override;
    bool update() override;
    double current_speed = 0.0;
};

class range_bullet : public bullet_base {
public:
    range_bullet() : bullet_base(std::make_shared<draw::bullet<2>>()) {}
    void finish(const bullet_ptr& self) override;
    void launch(const creature_ptr& target_, double speed, int damage_) override;
    bool update() override;
    double aim_x = 0.0, aim_y = 0.0;
    matrix_coord_type aim_cell;
};

class slowdown_bullet : public bullet_base {
public:
    slowdown_bullet() : bullet_base(std::make_shared<draw::bullet<3>>()) {}
    void finish(const bullet_ptr& self) override;
    bool update() override;
};

class air_missile_bullet : public bullet_base {
public:
    air_missile_bullet() : bullet_base(std::make_shared<draw::bullet<4>>()) {}
    void finish(const bullet_ptr& self) override;
    void launch(const creature_ptr& target_, double speed, int damage_) override;
    bool update() override;
    double current_speed = 0.0;
};

// One pool per bullet kind: take the oldest finished one, or a new one.
template <class T>
std::list<std::shared_ptr<T>>& bullet_pool()
{
    static std::list<std::shared_ptr<T>> pool;
    return pool;
}
template <class T>
std::shared_ptr<T> take_bullet()
{
    auto& pool = bullet_pool<T>();
    if (pool.empty())
        return std::make_shared<T>();
    std::shared_ptr<T> b = pool.front();
    pool.pop_front();
    return b;
}

// Fires a bullet of the tower's kind (sniper to slowdown; the other kinds fire
// none) from the tower at the order's target.
bool fire_bullet(int kind, const fire_order& order);

// ---- hits and effects ----

struct creature_damage {
    creature_ptr creature;
    int damage;
};

bool damage_creature(const creature_damage& d);
bool bullet_hit(bullet_base& b);
bool missile_hit(bullet_base& b);
bool range_bullet_hit(bullet_base& b, const matrix_coord_type& aim_cell);
bool slowdown_hit(bullet_base& b);
// The cells of a plus around a cell, inside the board.
void plus_cells(const matrix_coord_type& p, cell_list& out);

class range_bullet_effect {
public:
    range_bullet_effect() : picture(std::make_shared<draw::range_bullet_effect>()) {}
    ~range_bullet_effect() { draw::remove(picture); }
    void start(const matrix_coord_type& cell_, int damage_);
    bool tick();

    std::shared_ptr<draw::range_bullet_effect> picture;
    int timer = 60;
    int damage = 0;
    matrix_coord_type cell;
};

class slowdown_bullet_effect {
public:
    slowdown_bullet_effect() : picture(std::make_shared<draw::slowdown_bullet_effect>()) {}
    ~slowdown_bullet_effect() { draw::remove(picture); }
    void attach(const creature_ptr& c);

    std::shared_ptr<draw::slowdown_bullet_effect> picture;
    creature_ptr creature;
};

class explosion_effect {
public:
    explosion_effect() : picture(std::make_shared<draw::explosion_effect>()) {}
    ~explosion_effect() { draw::remove(picture); }
    void place(double x, double y);

    std::shared_ptr<draw::explosion_effect> picture;
};

template <class T>
std::list<std::shared_ptr<T>>& effect_pool()
{
    static std::list<std::shared_ptr<T>> pool;
    return pool;
}
template <class T>
std::shared_ptr<T> take_effect()
{
    auto& pool = effect_pool<T>();
    if (pool.empty())
        return std::make_shared<T>();
    std::shared_ptr<T> e = pool.front();
    pool.pop_front();
    return e;
}

bool creature_blast(const matrix_coord_type& cell);
matrix_coord_type blast_push(const creature& c, matrix_coord_type start, const path_algorithm::wave_matrix& grid);

// Empties the pools that a game reset empties (bullets, slow-down marks), or all.
void empty_bullet_pools();
void empty_all_pools();

} // namespace game_object
