#pragma once
// Waves of creatures and the four built-in wave tables.
#include <memory>
#include <vector>

#include "game/path_algorithm.hpp"

namespace game_object {

struct wave_data {
    int delay;
    int count;
    bool flying;
    bool jamming;
    bool visible;
    bool explodes;
    bool split;
    int life;
    int reward;
    double speed; // pixels per tick at the board's cell size
    int type;
};

// One row of the built-in tables; the speed factor in tenths.
struct wave_row {
    int delay, count, flying, jamming, visible, explodes, split, life, reward, factor_tenths, type;
};

struct wave_tables {
    static const std::vector<wave_row>& easy();
    static const std::vector<wave_row>& tutorial();
    static const std::vector<wave_row>& normal();
    static const std::vector<wave_row>& hard();
    static wave_data make(const wave_row& r, int cell);
};

} // namespace game_object

namespace commands {

// The order to create one creature of a wave.
class create_creature {
public:
    create_creature(const path_algorithm::matrix_coord_type& far_cell_,
                    std::shared_ptr<path_algorithm::route_type> route_, int gate_, int life_, int reward_,
                    double speed_, int type_, double x_offset_, double y_offset_, bool flying_, bool jamming_,
                    bool visible_, bool explodes_);
    virtual ~create_creature() = default;
    bool execute();

    std::shared_ptr<path_algorithm::route_type> route;
    path_algorithm::matrix_coord_type far_cell;
    int gate;
    int life, reward;
    double speed;
    int type;
    double x_offset, y_offset;
    bool flying, jamming, visible, explodes;
};

} // namespace commands
