// The error box: stderr always, a message box where a display exists.
#include "platform/window.hpp"

#include "foundation/utf.hpp"
#include "platform/box_text.hpp"
#include "platform/window_internal.hpp"

#include <SDL.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// The width the box's lines must fit: SDL centres a box that has no parent
// window on the first display. Before the window (a second copy's box) SDL
// knows no display yet, and the least width a screen has serves.
int screen_width()
{
    constexpr int least = 640;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return least;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0)
        return r.w;
    if (SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0)
        return r.w;
    return least;
}

// The height the box's lines must fit, found as the width is.
int screen_height()
{
    constexpr int least = 480;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return least;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.h > 0)
        return r.h;
    if (SDL_GetDisplayBounds(0, &r) == 0 && r.h > 0)
        return r.h;
    return least;
}

// A child process as the kernel lists it: its id and the moment it started
// (an id alone may name a later process once the first has ended).
using process = std::pair<pid_t, unsigned long long>;

unsigned long long start_of(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The start is the 22nd field; the name (2nd) may hold spaces, and is
    // closed by the line's last ')'.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i) // from the state (3rd) on
        if (!(fields >> field))
            return 0;
    return std::strtoull(field.c_str(), nullptr, 10);
}

std::vector<process> children_of(pid_t thread)
{
    std::vector<process> out;
    std::ifstream list("/proc/self/task/" + std::to_string(thread) + "/children");
    for (pid_t pid; list >> pid;)
        out.emplace_back(pid, start_of(pid));
    return out;
}

bool listed(const std::vector<process>& list, const process& p)
{
    for (const process& q : list)
        if (q == p)
            return true;
    return false;
}

// SDL shows its box on X from a child process that the calling thread
// forks and then waits for, retrying the wait through every signal; so a
// termination request heard meanwhile would wait for somebody to answer the
// box. The watcher ends that child instead, which ends the wait as the box's
// OK does: the caller goes on, and the program ends as it would. The child
// is the one the thread forked since the box began: other children it has
// (a browser started from the game) are left alone. Each is held by a
// process descriptor before it is looked at again, so the kill never meets
// another process that took its id.
class box_watch {
public:
    box_watch() : caller_(::gettid()), before_(children_of(caller_)), thread_([this] { watch(); }) {}
    ~box_watch()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        answered_.notify_one();
        thread_.join();
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!done_) {
            if (termination_asked()) {
                lock.unlock();
                end_box_processes();
                lock.lock();
            }
            // A signal wakes nothing here: a look every tenth of a second
            // ends the box well within a second of it.
            answered_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; });
        }
    }

    void end_box_processes() const
    {
        for (const process& p : children_of(caller_)) {
            if (listed(before_, p))
                continue;
            const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, p.first, 0));
            if (descriptor < 0) {
                // A kernel before process descriptors (Linux 5.3): its id.
                if (errno == ENOSYS && listed(children_of(caller_), p))
                    ::kill(p.first, SIGKILL);
                continue;
            }
            if (listed(children_of(caller_), p))
                ::syscall(SYS_pidfd_send_signal, descriptor, SIGKILL, nullptr, 0);
            ::close(descriptor);
        }
    }

    const pid_t caller_;
    const std::vector<process> before_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool done_ = false;
    std::thread thread_; // last: it starts once the rest is set
};

// Set on the thread that shows a box while SDL shows it; a process that
// thread forks has its own copy.
thread_local bool showing_box = false;

// Once SDL's box process is ended, SDL goes on to its other ways of showing
// a box (zenity, another box on X), each from a process it forks, which
// would show the box again until the watcher looked. After a termination
// request each such process ends as it starts, before it shows anything.
void on_fork_in_child()
{
    if (showing_box && termination_asked())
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
    // A close that the session's end or a closed terminal asked for waits for
    // nobody: stderr has said it all.
    if (termination_asked())
        return;
    // SDL's box is as wide as its longest line and as tall as its lines.
    const std::string lines = break_box_lines(t, box_columns(screen_width()), box_rows(screen_height()));
    static const int fork_guard = ::pthread_atfork(nullptr, nullptr, on_fork_in_child);
    (void)fork_guard;
    showing_box = true;
    {
        const box_watch watch;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), lines.c_str(), nullptr);
    }
    showing_box = false;
}

} // namespace platform
