#pragma once
// Pitch tables of the module player.
#include <cstdint>

namespace music {

// Periods a cell can hold are 12 bits; every table indexed by period covers
// them all, so notes of negative finetune (up to 1813) and odd cells stay inside.
constexpr int period_limit = 4096;
constexpr int period_rows = 16;
constexpr int period_columns = 60;
constexpr int period_positions = period_rows * period_columns;

// Step of a note of period p, in 1/256 of a source sample per output sample.
extern const std::uint16_t (&step_table)[period_limit];
// 16 finetune rows (0..7 = 0..+7, 8..15 = -8..-1) of 60 notes, lowest first.
extern const std::uint16_t (&period_table)[period_positions];
// Position in period_table of the entry nearest to each period.
extern const std::uint16_t (&period_index)[period_limit];
extern const int vibrato_sine[32];

// Look-ups that stay inside the tables whatever a slide or a file produced.
inline std::uint16_t step_of(std::int64_t period)
{
    return (period >= 0 && period < period_limit) ? step_table[period] : 0;
}
inline unsigned index_of(std::int64_t period)
{
    if (period < 0)
        return period_index[0];
    return period_index[period < period_limit ? period : period_limit - 1];
}
inline std::uint16_t period_at(std::int64_t position)
{
    if (position < 0)
        position = 0;
    return period_table[position < period_positions ? position : period_positions - 1];
}

} // namespace music
