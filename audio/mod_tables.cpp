/*
 * Builds the player's pitch tables once, on first use, and publishes them as references into one
 * shared object. Periods lead to steps directly, or through the nearest-entry index to a place in
 * the finetune table, from which a shifted note is looked up. The period rows must be filled
 * before the index, which is searched from them.
 */
#include "audio/mod_tables.hpp"

#include <cmath>
#include <cstdlib>

namespace music {

namespace {

struct tables {
    std::uint16_t step[period_limit];
    std::uint16_t period[period_positions];
    std::uint16_t index[period_limit];

    tables()
    {
        // Period 0 means no note; step 0 holds the position still.
        step[0] = 0;
        // Period 428 gives step 96, and even period 1 gives 41179, which fits 16 bits.
        for (int p = 1; p < period_limit; ++p)
            step[p] = static_cast<std::uint16_t>(3546895ull * 256 / (22050ull * p));

        // clang-format off
        static const std::uint16_t row0[period_columns] = {
            1712, 1616, 1525, 1440, 1357, 1281, 1209, 1141, 1077, 1017, 961, 907,
            856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480, 453,
            428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240, 226,
            214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120, 113,
            107,  101,  95,   90,   85,   80,   76,   71,   67,   64,   60,  57};
        // Each finetune row is the plain row shifted by f/8 of a semitone and
        // truncated; this gives exactly the first and last entries the music
        // was tuned with, and no row holds 142, which the nearest-entry lookup
        // relies on.
        for (int r = 0; r < period_rows; ++r) {
            // Rows 8 to 15 are finetunes -8 to -1: row 8 turns 428 into 453.
            const int fine = r < 8 ? r : r - 16;
            const double factor = std::pow(2.0, -fine / 96.0);
            for (int n = 0; n < period_columns; ++n)
                period[r * period_columns + n] =
                    r == 0 ? row0[n] : static_cast<std::uint16_t>(std::floor(row0[n] * factor));
        }
        // clang-format on

        for (int v = 0; v < period_limit; ++v) {
            int best = 0;
            int best_distance = std::abs(period[0] - v);
            for (int i = 1; i < period_positions; ++i) {
                const int d = std::abs(period[i] - v);
                // Strictly less, so on a tie the earlier entry wins and plain notes resolve to row
                // 0.
                if (d < best_distance) {
                    best = i;
                    best_distance = d;
                }
            }
            index[v] = static_cast<std::uint16_t>(best);
        }
    }
};

const tables& the_tables()
{
    static const tables t;
    return t;
}

} // namespace

const std::uint16_t (&step_table)[period_limit] = the_tables().step;
const std::uint16_t (&period_table)[period_positions] = the_tables().period;
const std::uint16_t (&period_index)[period_limit] = the_tables().index;

const int vibrato_sine[32] = {0,   25,  49,  74,  97,  120, 142, 162, 181, 197, 212, 225, 236, 244, 251, 254,
                              256, 254, 251, 244, 236, 225, 212, 197, 181, 162, 142, 120, 97,  74,  49,  25};

} // namespace music
