/*
 * Turns two constant tables, the tower numbers and the stepped range discs, into the records the
 * game works with. build() walks the rows kind by kind, looks up the mask for each row's range and
 * appends one list of levels per kind to the caller's table. The rows and the masks are each built
 * once, on first use, and then handed out by reference.
 */
#include "game/tower_data.hpp"

#include <map>
#include <stdexcept>

namespace game_object {

// The mask is copied, so each record owns its cells and does not depend on the shared masks
// afterwards.
tower_data::tower_data(int kind_, int price_, int sell_value_, int damage_, int build_time_, int reload_time_,
                       double bullet_speed_, int volley_size_, const std::vector<bool>& range_mask_, int range_)
    : kind(kind_)
    , price(price_)
    , sell_value(sell_value_)
    , damage(damage_)
    , build_time(build_time_)
    , reload_time(reload_time_)
    , bullet_speed(bullet_speed_)
    , volley_size(volley_size_)
    , range_mask(range_mask_)
    , range(range_)
{}

namespace {

// kind, level, price, sell value, damage, build time, reload time,
// bullet speed in tenths, volley size, range
// clang-format off
const tower_row built_in_rows[] = {
    {0, 0, 10, 8, 8, 10, 30, 60, 1, 6},
    {0, 1, 20, 24, 20, 20, 30, 60, 1, 8},
    {0, 2, 40, 48, 50, 40, 30, 60, 1, 10},
    {0, 3, 70, 96, 150, 80, 30, 60, 1, 12},
    {0, 4, 170, 240, 300, 160, 30, 70, 1, 16},
    {1, 0, 20, 14, 10, 10, 70, 100, 1, 10},
    {1, 1, 40, 50, 30, 20, 70, 100, 1, 12},
    {1, 2, 80, 100, 80, 40, 70, 100, 1, 14},
    {1, 3, 160, 220, 200, 80, 70, 100, 1, 16},
    {1, 4, 320, 400, 400, 160, 70, 100, 1, 18},
    {2, 0, 100, 80, 2, 10, 70, 80, 1, 8},
    {2, 1, 150, 150, 4, 20, 70, 80, 1, 8},
    {2, 2, 200, 300, 10, 40, 70, 80, 1, 8},
    {2, 3, 300, 400, 25, 80, 70, 80, 1, 8},
    {2, 4, 400, 600, 50, 160, 70, 120, 1, 10},
    {3, 0, 50, 40, 5, 10, 60, 100, 1, 6},
    {3, 1, 100, 120, 10, 20, 50, 100, 1, 8},
    {3, 2, 150, 200, 20, 40, 40, 100, 1, 10},
    {3, 3, 150, 300, 40, 80, 30, 100, 1, 12},
    {3, 4, 150, 400, 80, 160, 10, 120, 1, 14},
    {4, 0, 50, 40, 20, 10, 20, 120, 5, 10},
    {4, 1, 100, 120, 60, 20, 20, 120, 7, 10},
    {4, 2, 150, 200, 180, 40, 20, 120, 10, 10},
    {4, 3, 200, 350, 360, 80, 20, 120, 12, 10},
    {4, 4, 400, 800, 700, 160, 20, 120, 15, 12},
    {5, 0, 100, 80, 70, 10, 70, 10, 1, 6},
    {5, 1, 120, 100, 140, 20, 70, 30, 1, 6},
    {5, 2, 240, 300, 280, 40, 70, 30, 1, 6},
    {5, 3, 300, 500, 560, 80, 70, 60, 1, 6},
    {5, 4, 400, 500, 1120, 160, 70, 60, 1, 6},
    {6, 0, 50, 40, 0, 10, 27, 0, 0, 6},
    {6, 1, 60, 80, 0, 20, 27, 0, 0, 8},
    {6, 2, 70, 160, 0, 40, 27, 0, 0, 10},
    {6, 3, 80, 260, 0, 80, 27, 0, 0, 12},
    {6, 4, 100, 260, 0, 160, 27, 0, 0, 14},
};
// clang-format on

// Uncovered cells at each end of each row, top row first: stepped discs whose
// corners do not follow one distance rule.
const std::map<int, std::vector<int>> mask_ends = {
    {6, {1, 0, 0, 0, 0, 1}},
    {8, {2, 1, 0, 0, 0, 0, 1, 2}},
    {10, {2, 1, 0, 0, 0, 0, 0, 0, 1, 2}},
    {12, {3, 2, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3}},
    {14, {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}},
    {16, {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}},
    {18, {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}},
};

// Expands the end counts into full squares, stored row by row. For side 6 the first and last rows
// leave out one cell at each end and the other four are full, so 32 of the 36 cells are set.
std::map<int, std::vector<bool>> make_masks()
{
    std::map<int, std::vector<bool>> masks;
    for (const auto& [side, ends] : mask_ends) {
        std::vector<bool> m(static_cast<std::size_t>(side * side), false);
        for (int i = 0; i < side; ++i)
            for (int j = ends[i]; j < side - ends[i]; ++j)
                m[static_cast<std::size_t>(i * side + j)] = true;
        masks[side] = std::move(m);
    }
    return masks;
}

} // namespace

const std::vector<tower_row>& tower_models::rows()
{
    static const std::vector<tower_row> r(std::begin(built_in_rows), std::end(built_in_rows));
    return r;
}

const std::vector<bool>& tower_models::mask(int side)
{
    // Built at the first call and constant from then on, so the returned reference stays valid
    // between calls.
    static const std::map<int, std::vector<bool>> masks = make_masks();
    auto it = masks.find(side);
    // A range in the built-in rows needs an entry of the same side in mask_ends; without it
    // build() ends here with the exception.
    if (it == masks.end())
        throw std::out_of_range("no range mask of that side");
    return it->second;
}

void tower_models::build()
{
    // table must point to a table before the call, and an empty one if its index is to equal the
    // kind, since the lists are appended: a second call would add seven more.
    for (int kind = 0; kind < tower_kind_count; ++kind) {
        tower_levels levels;
        // Levels are not sorted: a record's place in the list follows the order of the rows, so
        // the rows of a kind must stay in level order. The speed is divided by 10.0, so 60 tenths
        // become 6.0 pixels per tick.
        for (const tower_row& r : rows())
            if (r.kind == kind)
                levels.push_back(std::make_shared<tower_data>(r.kind, r.price, r.sell_value, r.damage, r.build_time,
                                                              r.reload_time, r.speed_tenths / 10.0, r.volley_size,
                                                              mask(r.range), r.range));
        table->push_back(std::move(levels));
    }
}

} // namespace game_object
