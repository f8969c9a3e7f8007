#pragma once
// Where the online services go, and how long they wait. The maker's server is
// a setting whose default is empty: with no server every online service does
// nothing at all, opens no socket and sends nothing.
#include <chrono>
#include <cstddef>
#include <string>

namespace online {

// "http://host[:port]" or "https://host[:port]" without a trailing '/', or
// empty. On first use it is taken from the VARNHOLT_SERVER environment
// variable; a value that is not such an address is ignored (no server).
std::string server_address();
// Sets the server (empty turns the online services off). False, and the
// setting unchanged, when the text is not an address of the form above.
bool set_server_address(const std::string& address);
bool is_server_address(const std::string& address);
// Forgets the setting so that the next use reads the environment again.
void reset_server_address();

// The address a click on the splash opens: the server's home page until a
// downloaded logo names another one. Empty when nothing is to be opened.
std::string web_site_address();
void set_web_site_address(const std::string& address);

// The time-outs and answer cap of every request. Tests shorten them.
struct request_limits {
    std::chrono::milliseconds connect_timeout{10'000};
    std::chrono::milliseconds total_timeout{30'000};
    // The score upload, which a player waits for, ends sooner; a shorter
    // total time-out above bounds it too.
    std::chrono::milliseconds upload_timeout{15'000};
    std::size_t max_answer = 1024u * 1024u;
};
request_limits current_limits();
void set_limits(const request_limits& limits);

} // namespace online
