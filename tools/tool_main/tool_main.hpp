#pragma once
// The frame of every tool's main: whatever escapes the tool's own work is
// said on stderr with the tool's name, and the program ends with status 1,
// never with an abort (status 134) that a script or a build step would read
// as a crash.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace tools {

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
