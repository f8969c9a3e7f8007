// A closed terminal: the hang-up the system sends the game started from it,
// and the stderr that has no reader after it.
#include "platform/window_internal.hpp"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace platform::detail {

namespace {

// Raised by the handler on whatever thread the signal lands on; taken by the
// main thread's next pump. Lock-free, so a handler may touch it.
std::atomic<bool> hang_up_heard{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_hang_up(int)
{
    hang_up_heard.store(true);
}

// A write to a pipe without a reader then fails (EPIPE), as one to a hung-up
// terminal does (EIO), instead of ending the game before its shut-down. A
// handler rather than ignoring: programs started from the game (a browser)
// get the signal's default back at their start.
void on_broken_pipe(int) {}

// Only a signal left at its default: one the game was started with ignored
// (nohup ignores the hang-up) stays ignored.
void take_if_default(int signal, void (*handler)(int))
{
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL)
        return;
    struct sigaction ours {};
    ours.sa_handler = handler;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    ::sigaction(signal, &ours, nullptr);
}

} // namespace

void hear_hang_ups()
{
    take_if_default(SIGHUP, on_hang_up);
    take_if_default(SIGPIPE, on_broken_pipe);
}

bool hang_up_waiting()
{
    return hang_up_heard.load();
}

void pass_on_hang_up()
{
    if (!hang_up_heard.exchange(false))
        return;
    // Through SDL's own queue as SDL's termination request, so that a
    // hang-up is from here on exactly what SIGTERM and SIGINT are: a close of
    // the window, kept when it comes before the window exists.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

} // namespace platform::detail
