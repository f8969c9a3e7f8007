// Termination requests: the session ending (SIGTERM), Ctrl+C (SIGINT) and a
// closed terminal's hang-up (SIGHUP), and the stderr that has no reader
// after that.
#include "platform/window_internal.hpp"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace platform::detail {

namespace {

// Raised by the handler on whatever thread the signal lands on. `asked`
// stays raised for the rest of the run; `waiting` is taken by the main
// thread's next pump. Lock-free, so a handler may touch them.
std::atomic<bool> asked{false};
std::atomic<bool> waiting{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_termination_request(int)
{
    asked.store(true);
    waiting.store(true);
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

void hear_termination_requests()
{
    // SDL's own handlers would only queue a quit, which nothing reads while
    // an error box waits for its answer (or before SDL is set up at all, for
    // a second copy's box): ours also raise the flag that ends a box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    take_if_default(SIGTERM, on_termination_request);
    take_if_default(SIGINT, on_termination_request);
    take_if_default(SIGHUP, on_termination_request);
    take_if_default(SIGPIPE, on_broken_pipe);
}

bool termination_waiting()
{
    return waiting.load();
}

bool termination_asked()
{
    return asked.load();
}

void pass_on_termination()
{
    if (!waiting.exchange(false))
        return;
    // Through SDL's own queue as its termination request, which is a close
    // of the window, kept when it comes before the window exists.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

} // namespace platform::detail
