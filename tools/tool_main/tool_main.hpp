#pragma once
// The frame of every tool's main: whatever escapes the tool's own work is
// said on stderr with the tool's name, and the program ends with status 1,
// never with an abort (status 134) that a script or a build step would read
// as a crash.
#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/safe_file.hpp"

namespace tools {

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

inline int report_failure(const char* tool, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 1;
}

// Runs `body` (which returns the exit status) and turns an escaped exception
// into a message and status 1.
template <class Body>
int run_tool(const char* tool, Body body)
{
    try {
        return body();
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
