#include "platform/http.hpp"

#include <curl/curl.h>
#include <sys/socket.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {

namespace {

constexpr const char* user_agent = "InetURL/1.0";

std::atomic<std::size_t> sockets_opened{0};

void init_curl_once()
{
    // curl_global_init is not thread-safe; the first exchange may come from
    // either thread.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct transfer {
    std::string body;
    std::size_t cap = 0;
    bool over_cap = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* t = static_cast<transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->over_cap = true;
        return 0; // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

curl_socket_t on_open_socket(void*, curlsocktype, curl_sockaddr* address)
{
    const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
    if (s != CURL_SOCKET_BAD)
        ++sockets_opened;
    return s;
}

bool is_http_url(std::string_view url)
{
    return url.starts_with("http://") || url.starts_with("https://");
}

// Loopback never goes through a proxy; other hosts follow the system's proxy
// settings (http_proxy and no_proxy), as the game always did.
std::string no_proxy_list()
{
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) {
            list += ',';
            list += v;
            break;
        }
    }
    return list;
}

struct curl_deleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct slist_deleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct multi_deleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

CURLcode perform(CURL* c, const std::atomic<bool>* cancel)
{
    std::unique_ptr<CURLM, multi_deleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi.get(), &left))
                if (m->msg == CURLMSG_DONE)
                    result = m->data.result;
            break;
        }
        if (cancel && cancel->load())
            break;
        if (curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
    }
    curl_multi_remove_handle(multi.get(), c);
    return result;
}

} // namespace

std::size_t http_sockets_opened()
{
    return sockets_opened.load();
}

bool http_exchange(const http_request& request, std::string& answer, const http_limits& limits)
{
    if (!is_http_url(request.url) || (request.method != "GET" && request.method != "POST"))
        return false;
    for (const std::string& h : request.headers)
        if (h.find_first_of("\r\n") != std::string::npos)
            return false;
    init_curl_once();
    std::unique_ptr<CURL, curl_deleter> curl(curl_easy_init());
    if (!curl)
        return false;
    CURL* c = curl.get();

    transfer t;
    t.cap = limits.max_answer;

    // Curl adds "Accept: */*" and, for a POST, "Expect:" on its own; the game
    // sends neither.
    curl_slist* raw = nullptr;
    for (const char* h : {"Pragma: no-cache", "Cache-Control: no-cache", "Accept:", "Expect:"})
        raw = curl_slist_append(raw, h);
    for (const std::string& h : request.headers)
        raw = curl_slist_append(raw, h.c_str());
    std::unique_ptr<curl_slist, slist_deleter> headers(raw);
    if (!headers)
        return false;
    const std::string no_proxy = no_proxy_list();

    bool ok = curl_easy_setopt(c, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_NOPROXY, no_proxy.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok &&
         curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count())) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count())) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_answer)) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    ok = ok && curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, on_open_socket) == CURLE_OK;
    if (request.method == "POST") {
        ok = ok && curl_easy_setopt(c, CURLOPT_POST, 1L) == CURLE_OK;
        ok = ok &&
             curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())) == CURLE_OK;
        ok = ok && curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data()) == CURLE_OK;
    }
    if (!ok)
        return false;

    // Driven through a multi handle so that a cancel is seen within a poll
    // interval rather than at curl's next progress report (about a second
    // when the server is silent).
    const CURLcode result = perform(c, limits.cancel);
    // A body shorter than its Content-Length ends in CURLE_PARTIAL_FILE, so
    // CURLE_OK means the body is whole.
    if (result != CURLE_OK || t.over_cap)
        return false;
    long status = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 200 || status > 299)
        return false;
    answer = std::move(t.body);
    return true;
}

} // namespace platform
