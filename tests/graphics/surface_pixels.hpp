#pragma once
// Reading and writing single pixels of a surface in the tests of the graphics,
// text and vector suites.
#include "graphics/surface.hpp"

#include <array>
#include <cstdint>
#include <ostream>

namespace surface_pixels {

// Bytes as they lie in memory: blue, green, red, alpha.
struct bgra {
    int b = 0, g = 0, r = 0, a = 0;
    friend bool operator==(const bgra&, const bgra&) = default;
    friend std::ostream& operator<<(std::ostream& os, const bgra& p)
    {
        return os << "(B" << p.b << " G" << p.g << " R" << p.r << " A" << p.a << ")";
    }
};

// The four bytes of a pixel as they lie in memory.
inline const std::uint8_t* pixel(const graphics::surface& s, int x, int y)
{
    return s.pixels() + static_cast<std::size_t>(y) * s.stride() + x * 4;
}

inline bgra at(const graphics::surface& s, int x, int y)
{
    const std::uint8_t* p = pixel(s, x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline void put(graphics::surface& s, int x, int y, bgra v)
{
    std::uint8_t* p = s.pixels() + static_cast<std::size_t>(y) * s.stride() + x * 4;
    p[0] = static_cast<std::uint8_t>(v.b);
    p[1] = static_cast<std::uint8_t>(v.g);
    p[2] = static_cast<std::uint8_t>(v.r);
    p[3] = static_cast<std::uint8_t>(v.a);
}

inline void fill(graphics::surface& s, bgra v)
{
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            put(s, x, y, v);
}

// Number of pixels that differ from v.
inline int count_not(const graphics::surface& s, bgra v)
{
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            n += at(s, x, y) == v ? 0 : 1;
    return n;
}

} // namespace surface_pixels
