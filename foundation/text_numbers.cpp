/*
 * Parses with a local position and a 64-bit magnitude, writing the caller's variables only once
 * the number is known to fit.
 */
#include "foundation/text_numbers.hpp"

namespace text_numbers {

bool read_decimal(std::string_view text, std::size_t& pos, std::int32_t& value)
{
    std::size_t p = pos;
    while (p < text.size() && white_space.find(text[p]) != std::string_view::npos)
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    const std::size_t digits_start = p;
    std::int64_t magnitude = 0;
    bool overflow = false;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        if (!overflow) {
            magnitude = magnitude * 10 + (text[p] - '0');
            // One past INT32_MAX is let through because -2147483648 is valid; the signed check
            // below rejects +2147483648. Later digits are no longer added, so the magnitude itself
            // cannot overflow.
            if (magnitude > std::int64_t{INT32_MAX} + 1)
                overflow = true;
        }
        ++p;
    }
    if (p == digits_start || overflow)
        return false;
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT32_MAX || signed_value < INT32_MIN)
        return false;
    value = static_cast<std::int32_t>(signed_value);
    pos = p;
    return true;
}

bool read_leading_decimal(const char* text, std::int32_t& value)
{
    std::size_t pos = 0;
    // Null is tested first because a string_view cannot be built from it.
    return text && read_decimal(text, pos, value);
}

} // namespace text_numbers
