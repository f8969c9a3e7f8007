// Any bytes as hiscore_<difficulty>.xml: never a crash, and the ten records
// written read back the same.
#include "player_data/hiscore_table.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hiscore_table table;
    table.read(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    const std::string written = table.write(2);
    hiscore_table back;
    if (!back.read(written, 2))
        std::abort();
    if (back.write(2) != written)
        std::abort();
    return 0;
}
