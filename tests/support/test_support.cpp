/*
 * Gives the suites temporary folders, CPU time bounds, file helpers and guards for state that
 * belongs to the whole process. The guards change the environment, a resource limit, a signal
 * handler or the stderr capture when made and put it back when destroyed, so they must end in the
 * reverse order of their making when they overlap. The CPU checks turn a measured time into a
 * googletest result whose message carries the figures. The open counter collects kernel events and
 * adds them up each time it is asked.
 */
#include "tests/support/test_support.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace test_support {

namespace {
std::filesystem::path make_temp()
{
    // mkdtemp replaces the six X's in place, so it needs this string's own writable buffer, and it
    // creates the folder under a name not yet taken.
    std::string tmpl = (std::filesystem::temp_directory_path() / "varnholt-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return tmpl;
}

std::filesystem::path executable_dir()
{
    // The link names the running binary whatever the current folder is; the current folder serves
    // only when the link cannot be read.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}
} // namespace

double process_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool sanitizer_build()
{
#ifdef VARNHOLT_SANITIZER_BUILD
    return true;
#else
    return false;
#endif
}

::testing::AssertionResult cpu_within(const cpu_bound& bound, double spent)
{
    const double limit = bound.in_this_build();
    std::ostringstream said;
    said << spent << " s of CPU time";
    // A time equal to the limit already fails. An infinite bound lets every finite time pass.
    if (spent < limit)
        return ::testing::AssertionSuccess() << said.str();
    said << ", over the " << limit << " s the " << (sanitizer_build() ? "sanitizer" : "optimised") << " build allows";
    return ::testing::AssertionFailure() << said.str();
}

::testing::AssertionResult cpu_within_ordinary(double spent, double ordinary, const cpu_bound& margin)
{
    const double limit = 3 * ordinary + margin.in_this_build();
    std::ostringstream said;
    said << spent << " s of CPU time (ordinary files: " << ordinary << " s)";
    if (spent < limit)
        return ::testing::AssertionSuccess() << said.str();
    said << ", over the " << limit << " s the " << (sanitizer_build() ? "sanitizer" : "optimised")
         << " build allows beside the ordinary files";
    return ::testing::AssertionFailure() << said.str();
}

stderr_capture::stderr_capture()
{
    ::testing::internal::CaptureStderr();
}

stderr_capture::~stderr_capture()
{
    // take() ends the capture before fputs runs, so the text reaches the real stderr. After an
    // earlier take() there is nothing left to end.
    if (open_)
        std::fputs(take().c_str(), stderr);
}

std::string stderr_capture::take()
{
    if (!open_)
        return {};
    open_ = false;
    return ::testing::internal::GetCapturedStderr();
}

temp_dir::temp_dir() : path_(make_temp()) {}

temp_dir::~temp_dir()
{
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

scoped_data_home::scoped_data_home() : path_(make_temp())
{
    // The old value is copied, because setenv may invalidate what getenv returned. had_old_ tells
    // an unset variable from an empty one, so that the destructor can unset it again.
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
        had_old_ = true;
        old_value_ = old;
    }
    setenv("XDG_DATA_HOME", path_.c_str(), 1);
}

scoped_data_home::~scoped_data_home()
{
    if (had_old_)
        setenv("XDG_DATA_HOME", old_value_.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

scoped_file_size_limit::scoped_file_size_limit(unsigned long bytes)
{
    // The signal is ignored before the limit drops, and the destructor raises the limit before it
    // restores the handler, so no write in between can end the process. Only the soft limit
    // changes: a process may raise that again up to its hard limit without privileges.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    old_soft_limit_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

scoped_file_size_limit::~scoped_file_size_limit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = old_soft_limit_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, old_handler_);
}

file_opens::file_opens(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // The closes are watched too: the kernel merges an event into the one
    // before it when the two are alike and that one is still unread, so
    // without a close between them the opens of a file read again and again
    // would come as one.
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        // The destructor does not run for an object whose constructor throws, so the descriptor is
        // closed here.
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("cannot watch the opens in " + folder.string());
    }
}

file_opens::~file_opens()
{
    ::close(fd_);
}

int file_opens::of(const std::string& name)
{
    // The kernel queues each open as it is made, so all of a step's are
    // there once it has returned.
    alignas(inotify_event) char buffer[64 * 1024];
    // Reads until the queue is empty; the descriptor is non-blocking, so the last read fails
    // instead of waiting. Opens of every file are counted on the way, since events once read are
    // gone and another name may be asked for later.
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_Q_OVERFLOW)
                throw std::runtime_error("more opens than the kernel queues: the count is lost");
            // An event about the folder itself carries no name and has len 0.
            if ((event->mask & IN_OPEN) && event->len > 0)
                ++counts_[event->name];
            // Events vary in size: len covers the name with its padding, so header plus len leads
            // to the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // A name never seen gets an entry of 0.
    return counts_[name];
}

std::filesystem::path source_dir()
{
    if (const char* s = std::getenv("VARNHOLT_SOURCE_DIR"))
        return s;
    // Three steps up from tests/support/test_support.cpp: support, tests, the root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

std::filesystem::path resources_dir()
{
    return executable_dir() / "resources";
}

std::string read_file(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
}

std::string utf16le(const std::u16string& text)
{
    std::string out;
    // Low byte first, without a byte order mark: U+4E00 becomes 00 4E. A surrogate pair is written
    // as its two units.
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string user_record(const std::u16string& name, std::int32_t id)
{
    // For the name "Al" and id 7: LF, 2, LF, the bytes 41 00 6C 00, LF, 7. The length is 2 units,
    // not 4 bytes, and no LF follows the id.
    return "\n" + std::to_string(name.size()) + "\n" + utf16le(name) + "\n" + std::to_string(id);
}

} // namespace test_support
