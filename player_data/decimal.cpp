#include "player_data/decimal.hpp"

namespace player_data {

namespace {
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

bool read_decimal(std::string_view text, std::size_t& pos, std::int32_t& value)
{
    std::size_t p = pos;
    while (p < text.size() && is_space(text[p]))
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
    return text && read_decimal(text, pos, value);
}

std::string decimal(std::int32_t value)
{
    return std::to_string(value);
}

std::u16string decimal16(std::int32_t value)
{
    const std::string s = decimal(value);
    return std::u16string(s.begin(), s.end());
}

} // namespace player_data
