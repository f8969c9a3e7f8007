#pragma once
// A player's name as long as a hand-edited file can make it, for the tests
// and benchmarks of what such a name costs where it is shown.
#include <cstddef>
#include <string>

namespace test_support {

// `count` different characters: the CJK ideographs of the first block (a
// face of the system's may have them), then characters past the first plane
// that no face has, each a surrogate pair, less the noncharacters. 250,000 of
// them fill a users list nearly to its cap, as a hiscore table too.
inline std::u16string different_characters(std::size_t count)
{
    std::u16string name;
    std::size_t made = 0;
    for (char32_t c = 0x4E00; c <= 0x9FFF && made < count; ++c, ++made)
        name.push_back(static_cast<char16_t>(c));
    for (char32_t c = 0x20000; made < count; ++c) {
        if ((c & 0xFFFE) == 0xFFFE)
            continue;
        const char32_t v = c - 0x10000;
        name.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        name.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        ++made;
    }
    return name;
}

} // namespace test_support
