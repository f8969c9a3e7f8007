// Presenting: the back buffer copied to the window's own surface, whole or
// by rectangle, the update region, and reading back what the window shows.
#include "platform/window.hpp"

#include "platform/window_internal.hpp"

#include <SDL.h>

#include <algorithm>

namespace platform {

using namespace detail;

namespace {

rect clamp_to_buffer(const rect& r, const pixel_view& b)
{
    rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, b.width), std::min(r.bottom, b.height)};
    if (c.empty())
        return {};
    return c;
}

// The window's own surface, ready to take `c` (clamped to the buffer): a
// surface that is new or lost its pixels to a size change is filled from
// the whole buffer first, and `whole` is set so the caller shows all of it.
SDL_Surface* surface_for(window_rec& m, bool& whole)
{
    whole = false;
    if (!m.sdl || !m.back.pixels || m.back.width <= 0 || m.back.height <= 0)
        return nullptr;
    SDL_Surface* surf = SDL_GetWindowSurface(m.sdl);
    if (!surf)
        return nullptr;
    if (m.surface_stale || surf != m.surface || surf->w != m.surface_w || surf->h != m.surface_h) {
        m.surface = surf;
        m.surface_w = surf->w;
        m.surface_h = surf->h;
        m.surface_stale = false;
        whole = true;
    }
    return surf;
}

// Copies the rectangle (inside the buffer) to the same place of the surface,
// clipped to the surface; false when nothing was copied.
bool copy_to_surface(SDL_Surface* surf, const pixel_view& back, rect c)
{
    c.right = std::min(c.right, surf->w);
    c.bottom = std::min(c.bottom, surf->h);
    if (c.empty())
        return false;
    if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0)
        return false;
    const std::uint8_t* src =
        back.pixels + static_cast<std::ptrdiff_t>(c.top) * back.stride + static_cast<std::ptrdiff_t>(c.left) * 4;
    std::uint8_t* dst = static_cast<std::uint8_t*>(surf->pixels) + static_cast<std::ptrdiff_t>(c.top) * surf->pitch +
                        static_cast<std::ptrdiff_t>(c.left) * surf->format->BytesPerPixel;
    // XRGB: the buffer's bytes B, G, R are taken and its alpha byte ignored;
    // the same format is a plain copy of rows.
    SDL_ConvertPixels(c.width(), c.height(), SDL_PIXELFORMAT_RGB888, src, back.stride, surf->format->format, dst,
                      surf->pitch);
    if (SDL_MUSTLOCK(surf))
        SDL_UnlockSurface(surf);
    return true;
}

} // namespace

// ---- painting ------------------------------------------------------------

void set_back_buffer(window_handle window, const pixel_view& buffer, std::shared_ptr<const void> keep_alive)
{
    window_rec* rec = find(window);
    if (!rec || !rec->sdl)
        return;
    rec->back = buffer;
    rec->back_owner = std::move(keep_alive);
}

rect present(window_handle window)
{
    const window_rec* rec = find(window);
    if (!rec)
        return {};
    return present_rect(window, {0, 0, rec->back.width, rec->back.height});
}

rect present_rect(window_handle window, const rect& r)
{
    window_rec* rec = find(window);
    if (!rec || !rec->sdl)
        return {};
    const rect c = clamp_to_buffer(r, rec->back);
    if (c.empty())
        return {};
    bool whole = false;
    SDL_Surface* surf = surface_for(*rec, whole);
    if (!surf)
        return {};
    if (whole) {
        SDL_FillRect(surf, nullptr, 0);
        copy_to_surface(surf, rec->back, {0, 0, rec->back.width, rec->back.height});
        SDL_UpdateWindowSurface(rec->sdl);
    } else if (copy_to_surface(surf, rec->back, c)) {
        // Only the changed rectangle travels to the window system.
        const SDL_Rect area{c.left, c.top, std::min(c.right, surf->w) - c.left, std::min(c.bottom, surf->h) - c.top};
        SDL_UpdateWindowSurfaceRects(rec->sdl, &area, 1);
    }
    rec->shown = true;
    return c;
}

bool get_update_rect(window_handle window, rect& out)
{
    const window_rec* rec = find(window);
    if (!rec || rec->update.empty()) {
        out = {};
        return false;
    }
    out = rec->update;
    return true;
}

rect begin_paint(window_handle window)
{
    rect r;
    get_update_rect(window, r);
    validate_window(window);
    return r;
}

void validate_window(window_handle window)
{
    if (window_rec* rec = find(window))
        rec->update = {};
}

void invalidate_window(window_handle window)
{
    if (window_rec* rec = find(window); rec && rec->sdl)
        rec->update = {0, 0, rec->r.width(), rec->r.height()};
}

std::vector<std::uint8_t> read_window_pixels(window_handle window, int& width, int& height)
{
    width = height = 0;
    window_rec* rec = find(window);
    if (!rec || !rec->sdl || !rec->shown)
        return {};
    bool whole = false;
    SDL_Surface* surf = surface_for(*rec, whole);
    if (!surf)
        return {};
    if (whole) {
        // The window lost what it showed; it shows the buffer again next.
        SDL_FillRect(surf, nullptr, 0);
        copy_to_surface(surf, rec->back, {0, 0, rec->back.width, rec->back.height});
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(surf->w) * surf->h * 4);
    if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0)
        return {};
    const int converted = SDL_ConvertPixels(surf->w, surf->h, surf->format->format, surf->pixels, surf->pitch,
                                            SDL_PIXELFORMAT_ARGB8888, pixels.data(), surf->w * 4);
    if (SDL_MUSTLOCK(surf))
        SDL_UnlockSurface(surf);
    if (converted != 0)
        return {};
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    width = surf->w;
    height = surf->h;
    return pixels;
}

} // namespace platform
