#pragma once
// Small pieces of the resource document reader, open to tests.
#include <cstdint>
#include <string>

namespace resources {

// A decimal integer after optional leading whitespace; reading stops at the
// first character that cannot continue it ("12px" gives 12). False, and `out`
// untouched, when no number starts there.
bool string_to_int(std::int32_t& out, const std::string& text);

// value x screen / declared, in 64 bits, truncated towards zero and clamped
// to 32 bits: a layout drawn for one window size placed on another.
std::int32_t scale(std::int32_t value, std::int32_t screen, std::int32_t declared);

// What the settings folder's copy of the document records of its source.
std::string checksum(const std::string& bytes);

} // namespace resources
