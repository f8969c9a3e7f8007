#pragma once
// The numbers of the seven tower kinds at their five levels.
#include <memory>
#include <string>
#include <vector>

namespace game_object {

enum tower_kind : int {
    sniper = 0,
    rocket = 1,
    range_kind = 2,
    slowdown = 3,
    air = 4,
    earthquake = 5,
    radar = 6,
};
constexpr int tower_kind_count = 7;
constexpr int tower_level_count = 5;

struct tower_data {
    tower_data(int kind_, int price_, int sell_value_, int damage_, int build_time_, int reload_time_,
               double bullet_speed_, int volley_size_, const std::vector<bool>& range_mask_, int range_);

    int kind;
    int price;
    int sell_value;
    int damage;
    int build_time;
    int reload_time;
    double bullet_speed;
    int volley_size;
    int extra_value = 0;
    bool extra_flag = false;
    std::vector<bool> range_mask; // range x range, row by row
    int range;
};

using tower_levels = std::vector<std::shared_ptr<tower_data>>;
using tower_table = std::vector<tower_levels>;

// One row of the built-in table, speeds in tenths of a pixel per tick.
struct tower_row {
    int kind, level, price, sell_value, damage, build_time, reload_time, speed_tenths, volley_size, range;
};

struct tower_models {
    std::u16string file_name = u"tower_models.xml";
    tower_table* table = nullptr;

    // Fills the table from the built-in constants; no file is read.
    void build();

    static const std::vector<tower_row>& rows();
    // The range mask of a side (6, 8, ..., 18), shared by every record of that range.
    static const std::vector<bool>& mask(int side);
};

} // namespace game_object
