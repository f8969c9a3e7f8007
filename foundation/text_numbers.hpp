#pragma once
// Decimal numbers in the game's text files (the player's files, screen.txt,
// the resource document), read the same way in any process locale.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text_numbers {

// What a formatted stream read skips before a number: the C locale's blanks.
inline constexpr std::string_view white_space = " \t\n\v\f\r";

// Reads a signed 32-bit decimal starting at `pos` the way a formatted stream
// read of an int does: leading white space is skipped, then an optional sign
// and at least one digit; whatever follows the digits is left for the caller.
// On success `pos` moves past the digits and `value` is set; on failure (no
// digits, or a number outside 32 bits) both are left as they were.
bool read_decimal(std::string_view text, std::size_t& pos, std::int32_t& value);
// The number an attribute text begins with, read as above (" 45", "+45" and
// "45abc" all give 45). A missing text (null) has none.
bool read_leading_decimal(const char* text, std::int32_t& value);

} // namespace text_numbers
