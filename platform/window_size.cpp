/*
 * Asks SDL for the first display's desktop size, leaving both outputs untouched unless a positive
 * size came back.
 */
#include "platform/window_size.hpp"

#include <SDL.h>

namespace platform {

bool open_display_size(int& width, int& height)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

} // namespace platform
