/*
 * Holds four built-in tables of creature waves and launches waves one at a time. build_waves turns
 * the raw integer rows into wave_data, with speeds scaled to the board's cell size, and appends
 * them to the game's own vectors. start_next_wave takes the row at wave_index, gets entry spots
 * and routes, and makes each creature through a commands::create_creature order; it then pays for
 * an early call and restarts the countdown. The tables must be built and current_waves set before
 * a launch. wave_index, wave_countdown and all_waves_launched carry the progress from one call to
 * the next.
 */
#include "game/waves.hpp"

#include "game/creatures.hpp"
#include "game/board_geometry.hpp"
#include "game/game.hpp"

#include <algorithm>

namespace game_object {

namespace {

// The four built-in wave tables, row by row: delay, count, flying, jamming,
// visible, explodes, split, life, reward, speed factor in tenths, type.
// clang-format off
const wave_row easy_waves[] = {
    {16, 20, 0, 0, 1, 0, 0, 5, 2, 10, 4},
    {16, 20, 0, 0, 1, 0, 0, 5, 2, 10, 1},
    {16, 20, 0, 0, 1, 1, 0, 9, 2, 10, 2},
    {16, 20, 0, 0, 1, 0, 0, 16, 2, 16, 3},
    {25, 20, 0, 0, 1, 0, 0, 50, 3, 7, 1},
    {25, 20, 0, 0, 1, 0, 0, 40, 3, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 45, 3, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 45, 3, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 30, 3, 20, 3},
    {25, 20, 1, 0, 1, 0, 0, 17, 3, 10, 5},
    {25, 20, 0, 0, 1, 0, 0, 70, 4, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 110, 4, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 100, 4, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 44, 4, 20, 3},
    {25, 20, 0, 0, 1, 0, 0, 150, 4, 7, 1},
    {25, 20, 0, 0, 1, 0, 0, 100, 4, 10, 4},
    {25, 20, 0, 0, 1, 1, 0, 150, 4, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 80, 4, 20, 3},
    {25, 20, 1, 0, 1, 0, 0, 60, 4, 10, 5},
    {25, 2, 0, 0, 1, 0, 0, 700, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 350, 5, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 450, 5, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 400, 5, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 250, 5, 20, 3},
    {25, 20, 0, 0, 1, 0, 0, 700, 5, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 300, 5, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 550, 5, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 600, 5, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 150, 5, 10, 5},
    {25, 2, 0, 0, 1, 0, 0, 3000, 100, 10, 7},
};
// Twenty rows. Values are matched to wave_row by position and are all int, so two swapped numbers
// still compile. The first row's delay of 30 starts the countdown after it at 20 * 30 + 19 = 619;
// calling the next wave at once then earns 619 / 20 = 30 points.
const wave_row tutorial_waves[] = {
    {30, 20, 0, 0, 1, 0, 0, 5, 2, 10, 4},
    {30, 20, 0, 0, 1, 0, 0, 5, 30, 10, 1},
    {16, 20, 0, 0, 1, 1, 0, 9, 3, 10, 2},
    {16, 20, 0, 0, 1, 0, 0, 16, 3, 16, 3},
    {25, 20, 0, 0, 1, 0, 0, 50, 3, 7, 1},
    {25, 20, 0, 0, 1, 0, 0, 40, 3, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 45, 3, 10, 0},
    {25, 20, 0, 0, 1, 0, 0, 45, 3, 10, 4},
    {25, 20, 0, 0, 1, 0, 0, 30, 3, 20, 3},
    {25, 20, 1, 0, 1, 0, 0, 17, 3, 10, 5},
    {25, 20, 0, 0, 1, 0, 0, 70, 3, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 110, 3, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 100, 3, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 44, 3, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 150, 3, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 100, 10, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 700, 10, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 80, 3, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 60, 3, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 700, 100, 10, 7},
};
// Eighty rows. From the 20th on, every tenth row sends 2 creatures of type 7 where the other rows
// send 20. The last row's delay of 0 leaves a countdown of only 20 * 0 + 19 = 19 behind it.
const wave_row normal_waves[] = {
    {12, 20, 0, 0, 1, 0, 0, 5, 1, 10, 4},
    {14, 20, 0, 0, 1, 0, 0, 8, 1, 10, 1},
    {16, 20, 0, 0, 1, 1, 0, 8, 1, 10, 2},
    {16, 20, 0, 0, 1, 0, 0, 14, 1, 16, 3},
    {25, 20, 0, 0, 1, 0, 0, 40, 1, 7, 1},
    {25, 20, 0, 0, 1, 0, 0, 35, 1, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 35, 1, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 40, 1, 10, 2},
    {18, 20, 0, 0, 1, 0, 0, 30, 1, 20, 3},
    {25, 20, 1, 0, 1, 0, 0, 15, 1, 10, 5},
    {20, 20, 0, 0, 1, 0, 0, 60, 1, 10, 4},
    {20, 20, 0, 0, 1, 0, 1, 100, 1, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 90, 1, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 40, 1, 20, 3},
    {30, 20, 0, 0, 1, 0, 0, 140, 2, 7, 1},
    {25, 20, 0, 0, 1, 0, 0, 90, 2, 10, 4},
    {35, 20, 0, 0, 1, 1, 0, 140, 2, 10, 2},
    {35, 20, 0, 0, 1, 0, 0, 80, 2, 20, 3},
    {25, 20, 1, 0, 1, 0, 0, 60, 2, 10, 5},
    {35, 2, 0, 0, 1, 0, 0, 700, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 350, 2, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 450, 2, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 400, 2, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 250, 2, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 700, 2, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 300, 5, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 550, 2, 10, 0},
    {35, 20, 0, 0, 1, 1, 0, 600, 2, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 150, 2, 10, 5},
    {35, 2, 0, 0, 1, 0, 0, 2500, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 550, 3, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 550, 3, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 550, 3, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 420, 3, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 1200, 3, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 500, 10, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 600, 10, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 700, 3, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 220, 3, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 4000, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 840, 4, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 900, 4, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 800, 4, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 700, 4, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 2400, 4, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 600, 15, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 700, 15, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 1000, 4, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 400, 4, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 7000, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 1500, 7, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 1700, 7, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 1500, 7, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 1500, 7, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 4000, 7, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 1800, 20, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 2000, 20, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 3000, 8, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 1000, 8, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 15000, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 3500, 8, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 4500, 8, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 4000, 8, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 3000, 8, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 7000, 10, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 4000, 25, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 4200, 25, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 5000, 10, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 3500, 10, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 28000, 200, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 7000, 15, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 7600, 15, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 6000, 15, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 7300, 15, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 11000, 15, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 8000, 30, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 8000, 30, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 11000, 15, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 6000, 15, 10, 5},
    {0, 2, 0, 0, 1, 0, 0, 60000, 200, 10, 7},
};
// Eighty rows with the same sequence of types as normal_waves and never less life. Shorter delays
// also shrink the reward for haste: the first row's 8 gives a countdown of 179, worth at most 8
// points, where the normal table's 12 is worth 12.
const wave_row hard_waves[] = {
    {8, 20, 0, 0, 1, 0, 0, 5, 1, 10, 4},
    {10, 20, 0, 0, 1, 0, 0, 9, 1, 10, 1},
    {12, 20, 0, 0, 1, 1, 0, 9, 1, 10, 2},
    {12, 20, 0, 0, 1, 0, 0, 16, 1, 16, 3},
    {25, 20, 0, 0, 1, 0, 0, 50, 1, 7, 1},
    {25, 20, 0, 0, 1, 0, 0, 40, 1, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 45, 1, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 45, 1, 10, 2},
    {16, 20, 0, 0, 1, 0, 0, 30, 1, 20, 3},
    {25, 20, 1, 0, 1, 0, 0, 17, 1, 10, 5},
    {20, 20, 0, 0, 1, 0, 0, 70, 1, 10, 4},
    {20, 20, 0, 0, 1, 0, 1, 110, 1, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 100, 1, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 44, 1, 20, 3},
    {30, 20, 0, 0, 1, 0, 0, 150, 2, 7, 1},
    {25, 20, 0, 0, 1, 0, 0, 100, 2, 10, 4},
    {35, 20, 0, 0, 1, 1, 0, 150, 2, 10, 2},
    {35, 20, 0, 0, 1, 0, 0, 80, 2, 20, 3},
    {25, 20, 1, 0, 1, 0, 0, 60, 2, 10, 5},
    {35, 2, 0, 0, 1, 0, 0, 700, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 350, 2, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 450, 2, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 400, 2, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 250, 2, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 700, 2, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 300, 5, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 550, 2, 10, 0},
    {35, 20, 0, 0, 1, 1, 0, 600, 2, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 150, 2, 10, 5},
    {35, 2, 0, 0, 1, 0, 0, 3000, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 600, 3, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 600, 3, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 600, 3, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 500, 3, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 1300, 3, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 600, 10, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 700, 10, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 800, 3, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 300, 3, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 5000, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 1000, 4, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 1000, 4, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 900, 4, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 700, 4, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 2500, 4, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 700, 15, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 900, 15, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 1200, 4, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 550, 4, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 8000, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 2000, 7, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 2200, 7, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 2000, 7, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 2000, 7, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 4600, 7, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 2200, 20, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 2500, 20, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 4500, 8, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 2500, 8, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 20000, 100, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 4500, 8, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 5500, 8, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 5000, 8, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 4000, 8, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 8000, 10, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 5000, 25, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 5200, 25, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 6000, 10, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 5000, 10, 10, 5},
    {40, 2, 0, 0, 1, 0, 0, 35000, 200, 10, 7},
    {25, 20, 0, 0, 1, 0, 0, 9000, 15, 10, 4},
    {25, 20, 0, 0, 1, 0, 1, 10000, 15, 10, 0},
    {25, 20, 0, 0, 1, 1, 0, 10000, 15, 10, 2},
    {25, 20, 0, 0, 1, 0, 0, 8000, 15, 20, 3},
    {35, 20, 0, 0, 1, 0, 0, 15000, 15, 7, 1},
    {25, 20, 0, 0, 0, 0, 0, 10000, 30, 10, 4},
    {25, 20, 0, 1, 1, 0, 0, 13000, 30, 10, 6},
    {35, 20, 0, 0, 1, 1, 0, 17000, 15, 10, 2},
    {25, 20, 1, 0, 1, 0, 0, 8000, 15, 10, 5},
    {0, 2, 0, 0, 1, 0, 0, 100000, 200, 10, 7},
};
// clang-format on

} // namespace

// The vector is filled from the array at the first call and lives until the program ends, so
// callers may keep the reference. The other three tables work the same way.
const std::vector<wave_row>& wave_tables::easy()
{
    static const std::vector<wave_row> t(std::begin(easy_waves), std::end(easy_waves));
    return t;
}
const std::vector<wave_row>& wave_tables::tutorial()
{
    static const std::vector<wave_row> t(std::begin(tutorial_waves), std::end(tutorial_waves));
    return t;
}
const std::vector<wave_row>& wave_tables::normal()
{
    static const std::vector<wave_row> t(std::begin(normal_waves), std::end(normal_waves));
    return t;
}
const std::vector<wave_row>& wave_tables::hard()
{
    static const std::vector<wave_row> t(std::begin(hard_waves), std::end(hard_waves));
    return t;
}

wave_data wave_tables::make(const wave_row& r, int cell)
{
    const double c = cell;
    // The factor 2.0 is applied as cell + cell; the others are products.
    const double scaled = r.factor_tenths == 20 ? c + c : c * (r.factor_tenths / 10.0);
    // Filled by position, with five bools side by side: if the fields of wave_data are reordered,
    // this list must follow, as the compiler would accept the mismatch.
    return wave_data{r.delay,      r.count, r.flying != 0, r.jamming != 0, r.visible != 0, r.explodes != 0,
                     r.split != 0, r.life,  r.reward,      scaled / 14.0,  r.type};
}

// Inside this member function easy_waves and the other three names mean the game's vectors, which
// hide the arrays of the same names above. Rows are appended without clearing, so a second call on
// filled vectors would double each table. The cell size is fixed into the speeds here, so it must
// be set before the call, and a later change of it does not reach waves already built.
bool game::build_waves()
{
    for (const auto& r : wave_tables::easy())
        easy_waves.push_back(wave_tables::make(r, board_state().cell_size));
    for (const auto& r : wave_tables::tutorial())
        tutorial_waves.push_back(wave_tables::make(r, board_state().cell_size));
    for (const auto& r : wave_tables::normal())
        normal_waves.push_back(wave_tables::make(r, board_state().cell_size));
    for (const auto& r : wave_tables::hard())
        hard_waves.push_back(wave_tables::make(r, board_state().cell_size));
    return true;
}

// wave_index goes up after each launch and so doubles as the number of waves launched, but
// start_next_wave moves it one past the end when the table is used up. The clamp hides that step:
// with 20 rows an index of 21 still reports 20. Without a table the answer is 0.
int game::waves_launched() const
{
    if (!current_waves)
        return 0;
    return std::clamp(wave_index, 0, static_cast<int>(current_waves->size()));
}

// Returns true when a wave was launched and false when the table has none left. Unlike
// waves_launched it follows current_waves without a null check, so a table must be chosen first.
bool game::start_next_wave()
{
    const auto& table = *current_waves;
    if (wave_index >= static_cast<int>(table.size())) {
        first_wave_started = true;
        // Only the first call past the end moves the index and sets the countdown. Later calls
        // leave both alone, so the index rests at size + 1, which is why the test above is >= and
        // not ==.
        if (!all_waves_launched) {
            ++wave_index;
            wave_countdown = 519;
        }
        all_waves_launched = true;
        countdown_step = 0;
        return false;
    }
    // This copy also serves the countdown at the end, when wave_index has already moved on to the
    // next row.
    const wave_data w = table[static_cast<std::size_t>(wave_index)];

    // Arguments carry what may differ between creatures of one wave; the rest comes from w.
    // execute hands the route to the creature and takes its first cell off, so two creatures must
    // not be given the same route object.
    auto create = [&](const entry_spot& spot, std::shared_ptr<path_algorithm::route_type> route, int entrance) {
        commands::create_creature order(spot.far_cell, std::move(route), entrance, w.life, w.reward, w.speed, w.type,
                                        spot.x_offset, spot.y_offset, w.flying, w.jamming, w.visible, w.explodes);
        order.execute();
    };

    // An unsplit wave asks for a spot for each creature: the first with entrance 0, the second
    // with entrance 1, the rest with entrance 0 and the last argument true. A count of 20 makes 1
    // + 1 + 18 creatures, a count of 2 one for each entrance. The first is made without looking at
    // the count, so a row's count has to be at least 1.
    if (!w.split) {
        int entrance = 0;
        entry_spot first = layout.entry_route(entrance, w.flying, false);
        create(first, first.route, entrance);
        if (w.count > 1) {
            entrance = 1;
            entry_spot second = layout.entry_route(entrance, w.flying, false);
            create(second, second.route, entrance);
        }
        for (int i = 3; i <= w.count; ++i) {
            entrance = 0;
            entry_spot spot = layout.entry_route(entrance, w.flying, true);
            create(spot, spot.route, entrance);
        }
    } else {
        int entrance_a = 0, entrance_b = 1;
        entry_spot a = layout.entry_route(entrance_a, w.flying, false);
        entry_spot b = layout.entry_route(entrance_b, w.flying, false);
        // The creatures come in pairs, one from each spot, so a split row needs an even count: 20
        // gives 10 pairs, and 21 would give 10 as well.
        for (int i = 0; i < w.count / 2; ++i) {
            // The two spots are reused for the whole wave, hence a fresh copy of the route for
            // each creature. With a shared one, each execute would shorten the route of all the
            // others, and the tenth creature would start nine cells further on.
            create(a, std::make_shared<path_algorithm::route_type>(*a.route), entrance_a);
            create(b, std::make_shared<path_algorithm::route_type>(*b.route), entrance_b);
        }
    }

    // The countdown still belongs to the previous launch here, so this must come before it is
    // overwritten below. Each full 20 counts left is worth one point: 199 left gives 9, and 19 or
    // less gives nothing.
    const int early = wave_countdown / 20;
    if (early > 0) {
        bonus += early;
        points.total += early;
    }
    first_wave_started = true;
    if (!all_waves_launched) {
        ++wave_index;
        // The extra 19 keeps the first point available for a full 20 counts. A delay of 16 starts
        // at 339, and 339 / 20 stays 16 until the countdown falls below 320.
        wave_countdown = 20 * w.delay + 19;
        countdown_step = 1;
    }
    hooks().play_effect(sound::next_level);
    hooks().mark_window_dirty();
    return true;
}

} // namespace game_object

namespace commands {

// The order keeps a share of the route, not a copy, so what execute does to it is seen by everyone
// holding the same pointer.
create_creature::create_creature(const path_algorithm::matrix_coord_type& far_cell_,
                                 std::shared_ptr<path_algorithm::route_type> route_, int gate_, int life_, int reward_,
                                 double speed_, int type_, double x_offset_, double y_offset_, bool flying_,
                                 bool jamming_, bool visible_, bool explodes_)
    : route(std::move(route_))
    , far_cell(far_cell_)
    , gate(gate_)
    , life(life_)
    , reward(reward_)
    , speed(speed_)
    , type(type_)
    , x_offset(x_offset_)
    , y_offset(y_offset_)
    , flying(flying_)
    , jamming(jamming_)
    , visible(visible_)
    , explodes(explodes_)
{}

// The route must hold at least one cell. An order is good for one call, because another would
// start a second creature one cell further along the same route.
bool create_creature::execute()
{
    using namespace game_object;
    creature_ptr c = take_creature();
    // Copied out, because a reference into the route would dangle after the pop_front below.
    const path_algorithm::matrix_coord_type first = route->front();
    c->init(first, far_cell, gate, life, reward, type, flying, jamming, visible, explodes, speed, x_offset, y_offset);
    c->route = route;
    game::current().creatures.add_creature(first, c);
    // The creature shares this route object, so it is left with only the cells still ahead of the
    // one it was added to.
    route->pop_front();
    return true;
}

} // namespace commands
