#pragma once
// The words of a command list as the writer forms them, shared by the tests
// that read, write and replay lists.
#include "game/commands.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace replay_test {

// Board clicks are written relative to offset.
inline std::vector<std::string> words(const commands::command_list& list, std::int32_t offset = 0)
{
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(commands::command_word(c, offset));
    return out;
}

} // namespace replay_test
