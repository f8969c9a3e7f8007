#pragma once
// The game's one HTTP transport, on libcurl. Every exchange is self-contained
// (its own handle, nothing kept between calls), so the download thread and the
// main thread may use it at the same time.
//
// Requests go out as HTTP/1.0 with the game's user agent and no-cache headers.
// An exchange succeeds only when the server answers with a 2xx status and the
// whole body arrives within the size cap and the time-outs; anything else is a
// failure and leaves the caller's answer untouched.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct http_limits {
    std::chrono::milliseconds connect_timeout{10'000};
    std::chrono::milliseconds total_timeout{30'000};
    std::size_t max_answer = 1024u * 1024u;
    // When set and true, the exchange is abandoned within about 50 ms:
    // shut-down need not wait out a slow server.
    const std::atomic<bool>* cancel = nullptr;
};

struct http_request {
    std::string method = "GET";       // "GET" or "POST"
    std::string url;                  // http:// or https:// only
    std::vector<std::string> headers; // extra lines, "Name: value", no line end
    std::string body;                 // sent whole (may hold zero bytes) for POST
};

// True on a 2xx answer whose body arrived whole; `answer` then holds the body.
// On any failure (bad address, no connection, time-out, a non-2xx status, a
// body cut short or larger than the cap, cancelled) false, `answer` unchanged.
bool http_exchange(const http_request& request, std::string& answer, const http_limits& limits = {});

// The number of sockets the transport has opened in this process, so a test
// can show that an operation made no connection.
std::size_t http_sockets_opened();

} // namespace platform
