/*
 * Holds the process-wide online settings: server, web site and request limits. One mutex guards
 * all three, and the public functions lock it and hand out copies, so no caller keeps a reference
 * to a value another thread may change. The server is read from the environment on first use, and
 * the web site falls back to it until one is set.
 */
#include "online/server.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/web_address.hpp"

namespace online {

namespace {

// The download thread reads these while the main thread may set them.
std::mutex settings_mutex;
std::optional<std::string> server;
std::optional<std::string> site;
request_limits limits;

// Call with settings_mutex held; it is not recursive, so code already holding it must use this and
// not server_address().
const std::string& server_locked()
{
    // Unset means not read yet; an empty string means read and no server, so a rejected value is
    // not looked up again.
    if (!server) {
        const char* env = std::getenv("VARNHOLT_SERVER");
        std::string value = env ? env : "";
        server = is_server_address(value) ? value : std::string();
    }
    return *server;
}

} // namespace

bool is_server_address(const std::string& address)
{
    if (!platform::is_web_address(address))
        return false;
    const std::size_t host = address.find("//") + 2;
    // Only a host and a port: the request paths are the game's own.
    return address.find_first_of("/?#@", host) == std::string::npos;
}

std::string server_address()
{
    std::lock_guard lock(settings_mutex);
    return server_locked();
}

bool set_server_address(const std::string& address)
{
    if (!address.empty() && !is_server_address(address))
        return false;
    std::lock_guard lock(settings_mutex);
    server = address;
    return true;
}

void reset_server_address()
{
    std::lock_guard lock(settings_mutex);
    server.reset();
    site.reset();
}

std::string web_site_address()
{
    std::lock_guard lock(settings_mutex);
    // A site that was set wins even when it is empty.
    if (site)
        return *site;
    const std::string& s = server_locked();
    return s.empty() ? std::string() : s + "/";
}

void set_web_site_address(const std::string& address)
{
    std::lock_guard lock(settings_mutex);
    site = address;
}

request_limits current_limits()
{
    std::lock_guard lock(settings_mutex);
    return limits;
}

void set_limits(const request_limits& l)
{
    std::lock_guard lock(settings_mutex);
    limits = l;
}

} // namespace online
