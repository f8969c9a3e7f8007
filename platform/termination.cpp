// Termination requests: the session ending (SIGTERM), Ctrl+C (SIGINT) and a
// closed terminal's hang-up (SIGHUP), and the stderr that has no reader
// after that.
#include "platform/window_internal.hpp"

#include <SDL.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <new>

namespace platform::detail {

namespace {

// Raised by the handler on whatever thread the signal lands on. `asked`
// stays raised for the rest of the run; `waiting` is taken by the main
// thread's next pump. Lock-free, so a handler may touch them.
std::atomic<bool> asked{false};
std::atomic<bool> waiting{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// What the game and the processes SDL shows its boxes from share: a request
// once heard (the copy of `asked` that a process forked later holds cannot
// see it), and the id of the box's process, which that process stores as it
// starts. In memory shared across the fork, so the handler ends the box's
// process at once, whichever thread the signal lands on, and a box process
// forked after a request ends before it shows anything. Both sides store
// their own, then look at the other's, each sequentially consistent: of a
// request and a start that meet, at least one sees the other.
struct box_share {
    std::atomic<bool> asked{false};
    std::atomic<pid_t> box{0};
    pid_t game = 0; // the process that made it, set before it is published
};
static_assert(std::atomic<pid_t>::is_always_lock_free);
std::atomic<box_share*> share{nullptr};
static_assert(std::atomic<box_share*>::is_always_lock_free);

// Ends the process `pid` if it is still a child of the game's that runs:
// the id may be that of a box process that has ended since it was stored,
// and another process may have taken it. Only what a signal handler may do.
void end_box_process(pid_t pid)
{
    constexpr int look = WEXITED | WNOHANG | WNOWAIT;
    siginfo_t info{};
    // Held by a process descriptor, the kill reaches the very process looked
    // at.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        int looked = ::waitid(P_PIDFD, static_cast<id_t>(fd), &info, look);
        // A kernel that opens process descriptors but does not wait on them
        // (Linux 5.3) is asked by the id.
        if (looked != 0 && errno == EINVAL) {
            info = {};
            looked = ::waitid(P_PID, static_cast<id_t>(pid), &info, look);
        }
        // No child ready to be waited for: one that runs.
        if (looked == 0 && info.si_pid == 0)
            ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
        ::close(fd);
        return;
    }
    // No descriptor, whatever the reason (a kernel without them, no
    // descriptor left): the id, once it is known to name a child that runs.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, look) == 0 && info.si_pid == 0)
        ::kill(pid, SIGKILL);
}

void on_termination_request(int)
{
    const int saved = errno;
    asked.store(true);
    waiting.store(true);
    // A box's process has the game's handler too (the fork copies it); a
    // request sent to it is not the game's.
    box_share* const s = share.load();
    if (s != nullptr && ::getpid() == s->game) {
        s->asked.store(true);
        const pid_t box = s->box.load();
        if (box > 0)
            end_box_process(box);
    }
    errno = saved;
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

bool share_box_processes()
{
    static std::mutex making;
    const std::lock_guard hold(making);
    box_share* const s = share.load();
    // A process forked from the game (a test's) makes one of its own.
    if (s != nullptr && s->game == ::getpid())
        return true;
    void* const page = ::mmap(nullptr, sizeof(box_share), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return false;
    auto* const made = new (page) box_share;
    made->game = ::getpid();
    share.store(made);
    return true;
}

bool box_process_started()
{
    box_share* const s = share.load();
    if (s == nullptr)
        return true;
    s->box.store(::getpid());
    return s->asked.load();
}

void box_processes_ended()
{
    if (box_share* const s = share.load())
        s->box.store(0);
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
