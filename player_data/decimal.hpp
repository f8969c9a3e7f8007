#pragma once
// Decimal numbers in player-data files, written the same way in any process
// locale; foundation/text_numbers.hpp reads them.
#include <cstdint>
#include <string>

namespace player_data {

std::string decimal(std::int32_t value);
std::u16string decimal16(std::int32_t value);

} // namespace player_data
