#pragma once
// The game's HTTP client: GET and multipart POST to the maker's server
// (server.hpp). Blocking; each call is self-contained, so the download thread
// and the main thread may call at the same time. With no server configured
// every call fails at once without opening a socket.
#include <atomic>
#include <string>
#include <vector>

namespace online {

// One part of a multipart body: a form field name and any bytes.
struct upload_part {
    std::string name;
    std::string content;
};

// 0 when the server answered with a 2xx status and the whole body (then in
// `answer`), -1 on any failure (no server, no connection, time-out, another
// status, a body cut short or over the cap; `answer` is then left as it was).
// `path` is the object on the server with its query, starting with '/'.
// `cancel`, when given and set, abandons the exchange early.
int http_get(const std::string& path, std::string& answer, const std::atomic<bool>* cancel = nullptr);
int http_post_multipart(const std::string& path, const std::vector<upload_part>& parts, std::string& answer,
                        const std::atomic<bool>* cancel = nullptr);

// The boundary the game has always used, unless it occurs somewhere in the
// parts: then the first of "<it>a", "<it>b", ... "<it>aa"... that does not.
std::string multipart_boundary(const std::vector<upload_part>& parts);
// The body of the POST: per part "--B\r\nContent-Disposition: form-data;
// name=\"N\";\r\n\r\n<content>\r\n", then "--B--" with nothing after it.
std::string multipart_body(const std::vector<upload_part>& parts, const std::string& boundary);

// The operating system's name as the upload sends it.
std::string get_os_name();

} // namespace online
