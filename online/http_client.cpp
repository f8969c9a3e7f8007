/*
 * Sends GET and multipart POST requests to the configured server. Both end in exchange, which
 * checks the path, builds the URL, applies the current limits and reduces the outcome to 0 or -1.
 * A POST first checks its field names, then picks a boundary that occurs in none of its parts, and
 * only then builds the body, since header and body must carry the same boundary.
 */
#include "online/http_client.hpp"

#include <algorithm>
#include <chrono>

#include "online/server.hpp"
#include "platform/http.hpp"
#include "platform/system_info.hpp"

namespace online {

namespace {

constexpr const char* classic_boundary = "913114112";

// The path is appended to the server address unescaped, so it must start with a slash and hold
// only printable ASCII without spaces. "/a?b=1" passes; "a", "/a b" and the empty string do not.
bool is_request_path(const std::string& path)
{
    return !path.empty() && path.front() == '/' && std::none_of(path.begin(), path.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u >= 0x7F;
    });
}

// A field name goes between double quotes in a header line.
bool is_field_name(const std::string& name)
{
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: bytes from 0x80 up would turn negative and be
        // refused as control characters. With it, UTF-8 names pass, while quotes and line breaks,
        // which would end the quoted name or the header line, do not.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == '"';
    });
}

int exchange(platform::http_request request, const std::string& path, std::string& answer,
             const std::atomic<bool>* cancel, std::chrono::milliseconds total_cap = std::chrono::milliseconds::max())
{
    const std::string server = server_address();
    // Refusing here returns before any request is made and leaves answer as it was.
    if (server.empty() || !is_request_path(path))
        return -1;
    request.url = server + path;
    const request_limits l = current_limits();
    platform::http_limits limits;
    limits.connect_timeout = l.connect_timeout;
    // The shorter time wins; the default cap of milliseconds::max() leaves the configured total
    // unchanged.
    limits.total_timeout = std::min(l.total_timeout, total_cap);
    limits.max_answer = l.max_answer;
    limits.cancel = cancel;
    return platform::http_exchange(request, answer, limits) ? 0 : -1;
}

// Names are searched as well as contents, since both are written into the body.
bool occurs_in(const std::vector<upload_part>& parts, const std::string& boundary)
{
    return std::any_of(parts.begin(), parts.end(), [&](const upload_part& p) {
        return p.content.find(boundary) != std::string::npos || p.name.find(boundary) != std::string::npos;
    });
}

} // namespace

int http_get(const std::string& path, std::string& answer, const std::atomic<bool>* cancel)
{
    platform::http_request request;
    request.method = "GET";
    // The player watches the upload with nothing else to do.
    return exchange(std::move(request), path, answer, cancel, current_limits().upload_timeout);
}

int http_post_multipart(const std::string& path, const std::vector<upload_part>& parts, std::string& answer,
                        const std::atomic<bool>* cancel)
{
    for (const upload_part& p : parts)
        if (!is_field_name(p.name))
            return -1;
    const std::string boundary = multipart_boundary(parts);
    platform::http_request request;
    request.method = "POST";
    request.headers.push_back("Content-Type: multipart/form-data; boundary=" + boundary);
    request.body = multipart_body(parts, boundary);
    // The player watches the upload with nothing else to do.
    return exchange(std::move(request), path, answer, cancel, current_limits().upload_timeout);
}

std::string multipart_boundary(const std::vector<upload_part>& parts)
{
    // Counting in letters a..z; the parts are finite, so some suffix is free.
    for (unsigned long n = 0;; ++n) {
        std::string suffix;
        // The suffix is built from its last letter forwards, and k - 1 makes it count without a
        // zero digit: n = 0 gives no suffix, 1 gives "a", 26 "z", 27 "aa" and 28 "ab".
        for (unsigned long k = n; k > 0; k = (k - 1) / 26)
            suffix.insert(suffix.begin(), static_cast<char>('a' + (k - 1) % 26));
        std::string candidate = classic_boundary + suffix;
        if (!occurs_in(parts, candidate))
            return candidate;
    }
}

std::string multipart_body(const std::vector<upload_part>& parts, const std::string& boundary)
{
    std::string body;
    for (const upload_part& p : parts) {
        body += "--" + boundary + "\r\n";
        // The empty line ends the part's headers; content follows byte for byte, with no escaping.
        body += "Content-Disposition: form-data; name=\"" + p.name + "\";\r\n\r\n";
        body += p.content;
        // This line break belongs to the next delimiter, not to the content, so receivers do not
        // count it as data.
        body += "\r\n";
    }
    // The two extra dashes mark the end of the body. With no parts, the body is this closing line
    // alone.
    body += "--" + boundary + "--";
    return body;
}

std::string get_os_name()
{
    return platform::os_name();
}

} // namespace online
