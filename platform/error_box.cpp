// The error box: stderr always, a message box where a display exists.
#include "platform/window.hpp"

#include "foundation/utf.hpp"
#include "platform/box_text.hpp"
#include "platform/window_internal.hpp"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// The part of the screen the box's lines must fit: SDL centres a box that
// has no parent window on the first display. Before the window (a second
// copy's box) SDL knows no display yet, and the least a screen has serves.
SDL_Rect screen_area()
{
    const SDL_Rect least{0, 0, 640, 480};
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return least;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
        return r;
    if (SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
        return r;
    return least;
}

// Set on the thread that shows a box while SDL shows it; a process that
// thread forks has its own copy. box_parent is the game's id then.
thread_local bool showing_box = false;
pid_t box_parent = 0;

// SDL shows its box on X from a child process that the calling thread forks
// and then waits for, retrying the wait through every signal; once that
// process ends, it goes on to its other ways of showing a box (zenity,
// another box on X), each from a process it forks too. Such a process must
// not outlive the game, however the game ends (a kill -9, the out-of-memory
// killer): the kernel ends it with the thread that forked it, and one whose
// parent ended before it could ask for that ends at once. A termination request
// ends the box's process from the handler (termination.cpp), which ends the
// wait as the box's OK does: the caller goes on, and the program ends as it
// would; each process SDL forks after the request ends as it starts, before
// it shows anything. Other children of the game (a browser started from it)
// are none of these.
void on_fork_in_child()
{
    if (!showing_box)
        return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != box_parent || box_process_started())
        ::_exit(1);
}

} // namespace

void show_error_box(std::u16string_view caption, std::u16string_view text)
{
    const std::string c = utf16_to_utf8_lossy(caption);
    const std::string t = utf16_to_utf8_lossy(text);
    // Unbroken: scripts and logs read the lines as the caller wrote them.
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    if (!display_available())
        return;
    hear_termination_requests();
    // Before the look at the request: one heard after it reaches the box's
    // process through what they share. A box that no request could end
    // is not shown.
    if (!share_box_processes())
        return;
    // A close that the session's end or a closed terminal asked for waits for
    // nobody: stderr has said it all.
    if (termination_asked())
        return;
    // SDL's box is as wide as its longest line and as tall as its lines.
    const SDL_Rect screen = screen_area();
    const std::string lines = break_box_lines(t, box_columns(screen.w), box_rows(screen.h));
    static const int fork_guard = ::pthread_atfork(nullptr, nullptr, on_fork_in_child);
    (void)fork_guard;
    box_parent = ::getpid();
    showing_box = true;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), lines.c_str(), nullptr);
    showing_box = false;
    box_processes_ended();
}

} // namespace platform
