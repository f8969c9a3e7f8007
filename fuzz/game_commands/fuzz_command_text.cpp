// Any bytes as a replay or tutorial file: never a crash, and whatever was read
// is written and read back to the same commands.
#include "game/commands.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    commands::command_list list;
    std::int32_t header = 0;
    processor::read_commands(std::string_view(reinterpret_cast<const char*>(data), size), 1, list, header);
    const std::string written = processor::write_commands(list, header, 1);
    commands::command_list back;
    std::int32_t header_back = 0;
    if (!processor::read_commands(written, 1, back, header_back).complete || header_back != header ||
        processor::write_commands(back, header_back, 1) != written)
        std::abort();
    return 0;
}
