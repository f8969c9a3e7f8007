/*
 * Holds three shared surface pointers in function-local statics and hands them out by reference,
 * so a caller can read a slot or refill it. A resize puts one buffer into the first two slots;
 * drawing code compares those two to learn whether it is painting on the screen.
 */
#include "graphics/devices.hpp"

#include <cstring>

namespace notus::impl::details {

std::shared_ptr<GDIBuffer>& screen_device()
{
    static std::shared_ptr<GDIBuffer> slot;
    return slot;
}

std::shared_ptr<GDIBuffer>& current_target()
{
    static std::shared_ptr<GDIBuffer> slot;
    return slot;
}

void replace_screen_device(int width, int height, void* window)
{
    auto buffer = std::make_shared<GDIBuffer>(width, height, window);
    std::memset(buffer->pixels(), 0xE1, buffer->byte_size());
    // Both slots change together: were the target left behind, drawing would continue on the old
    // buffer.
    screen_device() = buffer;
    current_target() = buffer;
}

} // namespace notus::impl::details

std::shared_ptr<notus::traits::device::offscreen>& background_surface()
{
    static std::shared_ptr<notus::traits::device::offscreen> slot;
    return slot;
}

bool draw_background_surface()
{
    const auto& screen = notus::impl::details::screen_device();
    const auto& background = background_surface();
    if (screen && background) {
        screen->reset_clipping();
        screen->copy_from(*background);
    }
    return true;
}

bool draw_background_surface_in_clip()
{
    const auto& screen = notus::impl::details::screen_device();
    const auto& background = background_surface();
    if (screen && background)
        screen->copy_from(*background);
    return true;
}
