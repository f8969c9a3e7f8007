#include "graphics/surface.hpp"

#include <climits>
#include <new>

namespace graphics {

namespace {

int non_negative(int v)
{
    return v < 0 ? 0 : v;
}

// The pixel array, zeroed: a surface never shows what memory held before.
std::unique_ptr<std::uint8_t[]> allocate_pixels(int width, int height)
{
    // AGG keeps the stride in an int.
    if (width > INT_MAX / 4) {
        throw std::bad_alloc();
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    return std::make_unique<std::uint8_t[]>(bytes);
}

} // namespace

surface::surface(int width, int height)
    : width_(non_negative(width))
    , height_(non_negative(height))
    , pixels_(allocate_pixels(width_, height_))
    , rbuf(pixels_.get(), static_cast<unsigned>(width_), static_cast<unsigned>(height_), width_ * 4)
    , pixf(rbuf)
    , ren_base(pixf)
    , ren_prim(ren_base)
{
    ren_base.reset_clipping(true);
}

} // namespace graphics

namespace notus {

traits::device::offscreen::offscreen(int width, int height) : graphics::surface(width, height), ren_solid(ren_base) {}

namespace impl::details {

GDIBuffer::GDIBuffer(int width, int height, void* window) : graphics::surface(width, height), window_(window) {}

} // namespace impl::details
} // namespace notus
