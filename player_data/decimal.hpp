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

// The same for a whole attribute text; anything behind the number is ignored.
// A missing text (null) cannot be read.
bool read_decimal(const char* text, std::int32_t& value);

std::string decimal(std::int32_t value);
std::u16string decimal16(std::int32_t value);

} // namespace player_data
