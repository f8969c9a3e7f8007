/*
 * Turns a 32-bit number into decimal text, the UTF-16 form widened from the narrow.
 */
#include "player_data/decimal.hpp"

namespace player_data {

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
