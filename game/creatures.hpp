#pragma once
// Creatures, the creatures container with its gates, and the creature pool.
#include <list>
#include <memory>
#include <vector>

#include "game/board_layout.hpp"
#include "game/draw_list.hpp"
#include "game/path_algorithm.hpp"

namespace game_object {

class creature : public std::enable_shared_from_this<creature> {
public:
    creature();
    ~creature();

    void init(const matrix_coord_type& first, const matrix_coord_type& far, int gate_, int life_, int reward_, int type,
              bool flying_, bool jamming_, bool visible_, bool explodes_, double speed_, double x_offset,
              double y_offset);
    void step();
    bool advance();
    void turn(double old_x, double target_x, double old_y, double target_y);
    void hide();
    // The sprite strip of the creature's own type (after a reveal) or the invisible one.
    void show_type_strip();
    void show_invisible_strip();

    bool flying = false;
    bool jamming = false;
    bool explodes = false;
    std::shared_ptr<path_algorithm::route_type> route;
    std::shared_ptr<draw::creature> picture;
    std::shared_ptr<draw::creature_life> life_bar;
    matrix_coord_type cell;
    matrix_coord_type far_cell;
    int gate = 0;
    int reward = 0;
    int life = 0;
    int gate_state = 0;
    int reveal_countdown = -1;
    bool visible = true;
    double speed = 0.0;
    double slowed_speed = 0.0;
    int slow_countdown = 0;
    bool direct = false;
};

using creature_ptr = std::shared_ptr<creature>;

class creatures_container {
public:
    class gate_border {
    public:
        explicit gate_border(int entrance_ = 0) : entrance(entrance_) {}
        virtual ~gate_border() = default;
        virtual void enter(const creature_ptr&) {}
        int entrance;
    };
    class in_gate_border : public gate_border {
    public:
        using gate_border::gate_border;
        void enter(const creature_ptr& c) override;
    };
    class out_gate_border : public gate_border {
    public:
        using gate_border::gate_border;
        void enter(const creature_ptr& c) override;
    };

    struct cell_record {
        std::list<creature_ptr> creatures;
        std::shared_ptr<gate_border> gate;
    };

    creatures_container(int rows_, int columns_);

    void reset();
    void set_in_gate(const matrix_coord_type& cell, int entrance);
    void set_out_gate(const matrix_coord_type& cell, int entrance);
    void add_creature(const matrix_coord_type& cell, const creature_ptr& c);
    creature_ptr remove_creature(const creature& c);
    bool cells_free(const cell_list& cells) const;
    void tick();

    const std::list<creature_ptr>& at(const matrix_coord_type& p) const
    {
        return cells[static_cast<std::size_t>(p.row * columns + p.column)].creatures;
    }
    bool inside(const matrix_coord_type& p) const
    {
        return p.row >= 0 && p.row < rows && p.column >= 0 && p.column < columns;
    }

    std::vector<cell_record> cells;
    int rows;
    int columns;
    int live_count = 0;

private:
    std::vector<creature_ptr> snapshot_;
};

// The creature goes on to (row, column), the next cell of its route.
void move_creature_to_cell(const creature_ptr& c, int row, int column);
// The creature reached the far edge: it leaves and costs a life.
bool creature_leaves(const creature_ptr& c);
// New maze routes after the board changed (routes already flooded again).
bool reroute_creatures();

creature_ptr take_creature();
void put_creature(const creature_ptr& c);
std::list<creature_ptr>& creature_pool();

// Appends the creatures registered on each cell, cell by cell, in list order.
void collect_creatures(const cell_list& cells, std::vector<creature_ptr>& out);

} // namespace game_object
