/*
 * Checks an address as plain text and, once it passes, hands it to xdg-open in a child process
 * that a detached thread waits for.
 */
#include "platform/web_address.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

namespace platform {

namespace {

bool allowed_char(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F)
        return false;
    return c != '"' && c != '<' && c != '>' && c != '\\' && c != '`';
}

} // namespace

bool is_web_address(std::string_view address)
{
    if (address.size() > 2048)
        return false;
    std::string_view rest;
    if (address.starts_with("http://"))
        rest = address.substr(7);
    else if (address.starts_with("https://"))
        rest = address.substr(8);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#' || rest.front() == ':')
        return false;
    for (char c : address)
        if (!allowed_char(c))
            return false;
    return true;
}

bool open_web_address(std::string_view address)
{
    if (!is_web_address(address))
        return false;
    std::string program = "xdg-open";
    // The argument list needs writable, null-terminated strings, which a string_view does not
    // promise, hence the copies.
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open returns once the browser has the address; reap it off the
    // main thread so the window never waits for a browser to start.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    // True says only that xdg-open was started; its exit status is collected by the thread and
    // dropped.
    return true;
}

} // namespace platform
