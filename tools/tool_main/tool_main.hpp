#pragma once
// The frame of every tool's main: whatever escapes the tool's own work is
// said on stderr with the tool's name, and the program ends with status 1,
// never with an abort (status 134) that a script or a build step would read
// as a crash. A command line the tool cannot read ends it with status 2 and
// its usage. Every tool reads, writes and takes numbers through the helpers
// here, so none waits on a FIFO, fills its memory, turns a device into a
// file or takes a number it cannot hold.
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/safe_file.hpp"

namespace tools {

// A command line the tool cannot read: run_tool says it, then the usage, and
// ends with status 2.
struct bad_command_line : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole number given to `option` on the command line, from `lo` to `hi`.
// Anything else (a word, a sign or blank where none belongs, a number past
// the range, past 64 bits included) throws bad_command_line naming the option
// and the range.
template <class T>
T command_line_number(std::string_view option, std::string_view text, T lo, T hi)
{
    static_assert(std::is_integral_v<T>);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        throw bad_command_line(std::string(option) + " takes a whole number from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + ", not \"" + std::string(text) + "\"");
    return value;
}

// The whole of an input file, read through the game's one loader: only a
// regular file, at most `cap` bytes, so a FIFO or a device in its place ends
// the tool at once instead of holding it or filling its memory. Throws
// std::runtime_error naming the file and why.
inline std::string read_input(const std::filesystem::path& path, std::size_t cap = 64u << 20)
{
    std::string bytes;
    if (!platform::load_file(path, bytes, cap))
        throw std::runtime_error(path.string() + " cannot be read: " + platform::why_not_loaded(path, cap));
    return bytes;
}

// All of standard input, at most `cap` bytes: more (/dev/zero given as the
// input) ends the tool instead of filling its memory. Throws
// std::runtime_error saying why.
inline std::string read_standard_input(std::size_t cap)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("the standard input cannot be read (" + std::string(std::strerror(errno)) + ")");
        if (n == 0)
            return bytes;
        if (bytes.size() + static_cast<std::size_t>(n) > cap)
            throw std::runtime_error("the standard input holds more than " + std::to_string(cap) + " bytes");
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Why a tool's output cannot go to `path`, empty when it can: only a regular
// file is written over, or a new one made in a folder that is there. Looks
// without opening.
inline std::string why_not_writable(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return "it is a folder";
        return S_ISREG(st.st_mode) ? std::string() : "it is not a regular file";
    }
    if (errno != ENOENT && errno != ENOTDIR)
        return std::strerror(errno);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (::stat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? "its folder is missing" : "its folder cannot be reached";
    return S_ISDIR(st.st_mode) ? std::string() : "its folder is not a folder";
}

// Writes `bytes` as the whole of the file at `path` through the game's safe
// save (a temporary file, then renamed over the old one), so a failed write
// leaves the old file whole. A FIFO, a device or a folder at `path` is
// refused untouched: the rename would put a regular file in its place. A link
// to a regular file is written through, and stays a link. False with
// "cannot write PATH: why" in `error` when anything fails.
inline bool write_output(const std::filesystem::path& path, std::string_view bytes, std::string& error)
{
    std::filesystem::path target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code e;
        target = std::filesystem::canonical(path, e);
        if (e) {
            error = "cannot write " + path.string() + ": it is a link to nothing";
            return false;
        }
    }
    if (const std::string why = why_not_writable(target); !why.empty()) {
        error = "cannot write " + path.string() + ": " + why;
        return false;
    }
    errno = 0;
    if (!platform::save_file(target, bytes)) {
        const int why = errno;
        error = "cannot write " + path.string() + (why != 0 ? ": " + std::string(std::strerror(why)) : "");
        return false;
    }
    return true;
}

// As above; throws std::runtime_error with the message instead.
inline void write_output(const std::filesystem::path& path, std::string_view bytes)
{
    std::string error;
    if (!write_output(path, bytes, error))
        throw std::runtime_error(error);
}

inline int report_failure(const char* tool, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 1;
}

// Runs `body` (which returns the exit status) and turns an escaped exception
// into a message and status 1; bad_command_line into its message, `usage`
// (when given) and status 2.
template <class Body>
int run_tool(const char* tool, Body body, const char* usage = nullptr)
{
    try {
        return body();
    } catch (const bad_command_line& e) {
        report_failure(tool, e.what());
        if (usage)
            std::fputs(usage, stderr);
        return 2;
    } catch (const std::bad_alloc&) {
        return report_failure(tool, "not enough memory");
    } catch (const std::exception& e) {
        return report_failure(tool, e.what());
    } catch (const char* text) {
        return report_failure(tool, text ? text : "unknown error");
    } catch (...) {
        return report_failure(tool, "unknown error");
    }
}

} // namespace tools
