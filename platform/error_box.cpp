// The error box: stderr always, a message box where a display exists.
#include "platform/window.hpp"

#include "foundation/utf.hpp"
#include "platform/window_internal.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

using namespace detail;

namespace {
bool display_available()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return !headless_driver(SDL_GetCurrentVideoDriver());
    if (headless_driver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}
} // namespace

void show_error_box(std::u16string_view caption, std::u16string_view text)
{
    const std::string c = utf16_to_utf8_lossy(caption);
    const std::string t = utf16_to_utf8_lossy(text);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    if (!display_available())
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), nullptr);
}

} // namespace platform
