#pragma once
// A width and a height in pixels, as text measuring reports them.
#include <cstdint>

namespace notus {

struct size {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

} // namespace notus
