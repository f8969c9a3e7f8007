#pragma once
// Decimal numbers in player-data files, read and written the same way in any
// process locale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace player_data {

// Reads a signed 32-bit decimal starting at `pos` the way a formatted stream
// read does: leading white space is skipped, then an optional sign and at least
// one digit. On success `pos` moves past the digits and `value` is set; on
// failure (no digits, or a number outside 32 bits) both are left as they were.
bool read_decimal(std::string_view text, std::size_t& pos, std::int32_t& value);

// Reads a whole attribute text as a signed 32-bit decimal: an optional minus
// and digits, nothing before or behind them, as the game writes numbers. A
// text that only begins with a number ("1e3", "3abc", "1.5", " 2") is not
// one: read in part it would stand for something the file does not say, and
// be written back so. On failure (that, a missing text, a number outside 32
// bits) `value` is left as it was.
bool read_decimal(const char* text, std::int32_t& value);

std::string decimal(std::int32_t value);
std::u16string decimal16(std::int32_t value);

} // namespace player_data
