#pragma once
// The frame of every tool's main: whatever escapes the tool's own work is
// said on stderr with the tool's name, and the program ends with status 1,
// never with an abort (status 134) that a script or a build step would read
// as a crash. A command line the tool cannot read ends it with status 2 and
// its usage; --help or -h anywhere prints the usage on stdout and ends it
// with status 0. Every tool reads its command line, reads, writes and takes
// numbers through the helpers here, so none takes an option for a file name,
// waits on a FIFO, fills its memory, turns a device into a file, replaces a
// read-only file or takes a number it cannot hold.
#include <algorithm>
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
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_look.hpp"
#include "platform/safe_file.hpp"

namespace tools {

// A command line the tool cannot read: run_tool says it, then the usage, and
// ends with status 2. Without a message, the usage alone says it.
struct bad_command_line : std::runtime_error {
    using std::runtime_error::runtime_error;
    bad_command_line() : std::runtime_error("") {}
};

// A command line split into the tool's options and its operands (file names,
// numbers, words), each in the order given.
struct arguments {
    std::vector<std::pair<std::string, std::string>> options; // name, value ("" for a flag)
    std::vector<std::string> operands;

    bool has(std::string_view name) const
    {
        for (const auto& option : options)
            if (option.first == name)
                return true;
        return false;
    }
};

// Splits argv[1..] by `known`, the tool's options separated by blanks, each
// "--name" for a flag or "--name=" for one that takes the next argument as
// its value. No argument that starts with '-' is ever an operand: one the
// tool does not know, or an option without its value, throws
// bad_command_line, so a mistyped option never becomes the name of a file the
// tool writes. A value may start with '-' only as a negative number, which
// the option's own range then judges.
inline arguments read_command_line(int argc, char** argv, std::string_view known)
{
    const auto takes_value = [known](std::string_view name, bool& value) {
        for (std::size_t at = 0; at < known.size();) {
            const std::size_t end = std::min(known.find(' ', at), known.size());
            std::string_view word = known.substr(at, end - at);
            at = end + 1;
            const bool with_value = !word.empty() && word.back() == '=';
            if (with_value)
                word.remove_suffix(1);
            if (word == name) {
                value = with_value;
                return true;
            }
        }
        return false;
    };
    arguments read;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.empty() || a[0] != '-') {
            read.operands.emplace_back(a);
            continue;
        }
        bool with_value = false;
        if (!takes_value(a, with_value))
            throw bad_command_line("unknown option " + std::string(a));
        std::string value;
        if (with_value) {
            const std::string_view next = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
            const bool number = next.size() > 1 && next[0] == '-' && next[1] >= '0' && next[1] <= '9';
            if (i + 1 >= argc || (!next.empty() && next[0] == '-' && !number))
                throw bad_command_line(std::string(a) + " takes a value");
            value = next;
            ++i;
        }
        read.options.emplace_back(a, std::move(value));
    }
    return read;
}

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
// file we may write is written over, or a new one made in a folder that is
// there. Looks without opening.
inline std::string why_not_writable(const std::filesystem::path& path)
{
    const platform::file_look look = platform::look_at(path);
    if (look.there()) {
        if (!look.is(platform::file_look::kind::regular))
            return "it is " + look.words();
        // The safe save's rename needs write access to the folder alone: a
        // file its owner made read-only is refused as cp refuses it, also
        // when root could write it.
        if ((look.permissions & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return "it is read-only";
        return ::access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    }
    if (look.error != ENOENT && look.error != ENOTDIR)
        return std::strerror(look.error);
    const platform::file_look folder = platform::look_at(path.has_parent_path() ? path.parent_path() : ".");
    if (!folder.there())
        return folder.error == ENOENT ? "its folder is missing" : "its folder cannot be reached";
    return folder.leads_to == platform::file_look::kind::folder ? std::string() : "its folder is not a folder";
}

// Writes `bytes` as the whole of the file at `path` through the game's safe
// save (a temporary file, then renamed over the old one), so a failed write
// leaves the old file whole. A FIFO, a device or a folder at `path` is
// refused untouched: the rename would put a regular file in its place; so is
// a read-only file, which would come back writable. A link
// to a regular file is written through, and stays a link. False with
// "cannot write PATH: why" in `error` when anything fails.
inline bool write_output(const std::filesystem::path& path, std::string_view bytes, std::string& error)
{
    std::filesystem::path target = path;
    if (platform::look_at(path).is(platform::file_look::kind::link)) {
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

// Reads the command line by `options` (see read_command_line), then runs
// `body` with it (it returns the exit status). --help or -h prints `usage`
// on stdout and ends with status 0 before anything is done; bad_command_line
// is said with `usage` on stderr and status 2; any other escaped exception
// is said with status 1.
template <class Body>
int run_tool(const char* tool, const char* usage, std::string_view options, int argc, char** argv, Body body)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    try {
        return body(read_command_line(argc, argv, options));
    } catch (const bad_command_line& e) {
        if (*e.what())
            report_failure(tool, e.what());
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
