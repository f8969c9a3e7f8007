// The window system gone from under the game: a window manager that crashed
// and took the window along, a display that went away, a window killed by
// another client. Xlib's own handlers print their raw text and call exit(1),
// which skips the shut-down and loses the player's options. Ours only note
// what happened; the layer then turns it into a close of the main window, so
// the normal shut-down runs (options saved, threads joined) and says why.
#include "platform/window_internal.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace platform {

namespace {

enum loss : int { none = 0, refused = 1, lost = 2 };

// Written by the handlers, which Xlib calls on the main thread in the middle
// of one of SDL's calls; read when the layer next looks at its input.
std::atomic<int> what{none};
std::atomic<int> error_code{0};
std::atomic<int> request_code{0};
bool told = false;

#if defined(SDL_VIDEO_DRIVER_X11)

extern "C" int on_refused_request(Display*, XErrorEvent* e)
{
    detail::note_refused_request(e->error_code, e->request_code);
    return 0;
}

extern "C" int on_lost_display(Display*)
{
    detail::note_display_lost();
    return 0;
}

// Called where Xlib would exit: returning leaves a connection that Xlib has
// marked as broken, on which every later call returns at once.
extern "C" void go_on_without_display(Display*, void*)
{
    detail::note_display_lost();
}

using error_handler = int (*)(Display*, XErrorEvent*);
using io_error_handler = int (*)(Display*);
using io_exit_handler = void (*)(Display*, void*);

template <class F>
F x11_function(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

#endif

} // namespace

namespace detail {

void note_refused_request(int error, int request)
{
    int expected = none;
    if (what.compare_exchange_strong(expected, refused)) {
        error_code = error;
        request_code = request;
    }
}

void note_display_lost()
{
    what = lost;
}

void watch_display(SDL_Window* window)
{
    // The news belongs to the window watched: a new one starts without any.
    what = none;
    error_code = 0;
    request_code = 0;
    told = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // The Xlib SDL loaded: its handlers are the ones its display calls.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11)
        return;
    const auto set_error = x11_function<error_handler (*)(error_handler)>(x11, "XSetErrorHandler");
    const auto set_io_error = x11_function<io_error_handler (*)(io_error_handler)>(x11, "XSetIOErrorHandler");
    const auto set_io_exit = x11_function<void (*)(Display*, io_exit_handler, void*)>(x11, "XSetIOErrorExitHandler");
    // Without the exit hook (an Xlib older than 1.7) a lost display still
    // ends the process at once: the handlers stay Xlib's own then.
    if (set_error && set_io_error && set_io_exit) {
        set_error(on_refused_request);
        set_io_error(on_lost_display);
        set_io_exit(info.info.x11.display, go_on_without_display, nullptr);
    }
    dlclose(x11);
#else
    (void)window;
#endif
}

bool display_news_waiting()
{
    return !told && what.load() != none;
}

bool display_news()
{
    if (told || what.load() == none)
        return false;
    told = true;
    if (what.load() == lost)
        std::fprintf(stderr, "varnholt: the connection to the display was lost; the game ends as at a close\n");
    else
        std::fprintf(stderr,
                     "varnholt: the window system refused a request (X error %d, request %d); the game ends as at "
                     "a close\n",
                     error_code.load(), request_code.load());
    return true;
}

} // namespace detail

bool display_lost()
{
    return what.load() != none;
}

} // namespace platform
