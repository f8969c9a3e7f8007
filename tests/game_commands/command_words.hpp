#pragma once
// The words of a command list as the writer forms them, shared by the tests
// that read, write and replay lists.
#include "game/commands.hpp"

#include <string>
#include <vector>

namespace replay_test {

// Board clicks as the writer forms them for a board at the origin.
inline std::vector<std::string> words(const commands::command_list& list)
{
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(commands::command_word(c, 0));
    return out;
}

} // namespace replay_test
