/*
 * Runs a single GET or POST through a libcurl that is loaded at run time and hands back the body
 * only on complete success. http_exchange checks the request, gets the function table from
 * load_curl, sets up an easy handle and lets perform drive it. Meanwhile curl calls back into
 * on_body, which gathers the answer in a transfer on the caller's stack, and on_open_socket, which
 * counts connections. The function table, filled once, and the socket counter are the state that
 * exchanges share. Curl objects are held by unique_ptrs whose deleters go through that same table,
 * so early returns release them too.
 */
#include "platform/http.hpp"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {

namespace {

constexpr const char* user_agent = "InetURL/1.0";

// Atomic because exchanges on different threads may open sockets at the same time.
std::atomic<std::size_t> sockets_opened{0};

// libcurl and the score of libraries it brings are loaded at the first
// exchange, which only a configured server makes: a game without one never
// maps them, and starts that much sooner and smaller.
struct curl_api {
    // Each signature must match curl's own declaration exactly: the pointers are cast from untyped
    // symbols, so the compiler cannot notice a mismatch.
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned, int, int*);
};

// Takes the function type from the field it fills, so the cast follows the declaration in
// curl_api. False when the library lacks the symbol.
template <class F>
bool bind(void* lib, const char* name, F& f)
{
    f = reinterpret_cast<F>(::dlsym(lib, name));
    return f != nullptr;
}

// Null when the library is missing (said once on stderr): every exchange
// then fails as one with an unreachable server does.
const curl_api* load_curl()
{
    // Loading and curl_global_init are not thread-safe; the first exchange
    // may come from either thread.
    static std::once_flag once;
    static curl_api api{};
    static bool loaded = false;
    // The lambda returns normally even on failure, so the outcome is settled by the first call: a
    // library that could not be loaded is not tried again, and the message is not repeated. Later
    // callers just read `loaded`.
    std::call_once(once, [] {
        void* lib = nullptr;
        for (const char* soname : {"libcurl.so.4", "libcurl-gnutls.so.4"})
            if ((lib = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) != nullptr)
                break;
        bool ok = lib != nullptr;
        // The first missing symbol ends the chain and leaves later fields null, which is harmless
        // since the table is handed out only when `loaded` is true.
        ok = ok && bind(lib, "curl_global_init", api.global_init) && bind(lib, "curl_easy_init", api.easy_init) &&
             bind(lib, "curl_easy_cleanup", api.easy_cleanup) && bind(lib, "curl_easy_setopt", api.easy_setopt) &&
             bind(lib, "curl_easy_getinfo", api.easy_getinfo) && bind(lib, "curl_slist_append", api.slist_append) &&
             bind(lib, "curl_slist_free_all", api.slist_free_all) && bind(lib, "curl_multi_init", api.multi_init) &&
             bind(lib, "curl_multi_cleanup", api.multi_cleanup) &&
             bind(lib, "curl_multi_add_handle", api.multi_add_handle) &&
             bind(lib, "curl_multi_remove_handle", api.multi_remove_handle) &&
             bind(lib, "curl_multi_perform", api.multi_perform) &&
             bind(lib, "curl_multi_info_read", api.multi_info_read) && bind(lib, "curl_multi_poll", api.multi_poll);
        if (!ok) {
            std::fprintf(stderr,
                         "varnholt: the online services need libcurl (libcurl.so.4, Debian package libcurl4), "
                         "which cannot be loaded: %s\n",
                         lib ? "it lacks a function the game uses" : ::dlerror());
            return;
        }
        // The library is never closed, so the pointers in the table stay valid until the process
        // ends.
        loaded = api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return loaded ? &api : nullptr;
}

struct transfer {
    std::string body;
    std::size_t cap = 0;
    bool over_cap = false;
};

// Called by curl for each piece of the body as it arrives. The cap is tested before appending, so
// the body never grows past it: with a cap of 1000 and 900 bytes held, a piece of 100 is taken,
// while one of 101 sets over_cap and ends the transfer.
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

// Replaces curl's own socket creation only to count; a failed attempt is passed back to curl
// uncounted.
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

// The deleters carry the table because curl's functions are known only at run time and cannot be
// called by name.
struct curl_deleter {
    const curl_api* api;
    void operator()(CURL* c) const { api->easy_cleanup(c); }
};
struct slist_deleter {
    const curl_api* api;
    void operator()(curl_slist* l) const { api->slist_free_all(l); }
};

struct multi_deleter {
    const curl_api* api;
    void operator()(CURLM* m) const { api->multi_cleanup(m); }
};

// Alternates between letting curl work and waiting for socket activity until the transfer ends,
// fails or is cancelled. The easy handle stays the caller's; it is detached before the multi
// handle is destroyed on return.
CURLcode perform(const curl_api& api, CURL* c, const std::atomic<bool>* cancel)
{
    std::unique_ptr<CURLM, multi_deleter> multi(api.multi_init(), multi_deleter{&api});
    if (!multi || api.multi_add_handle(multi.get(), c) != CURLM_OK)
        return CURLE_FAILED_INIT;
    // Stands when the loop is left by a cancel, so that case reads as a failure.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (;;) {
        int running = 0;
        if (api.multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        // Tested before the cancel flag, so a transfer that has already finished keeps its own
        // result.
        if (running == 0) {
            int left = 0;
            while (CURLMsg* m = api.multi_info_read(multi.get(), &left))
                if (m->msg == CURLMSG_DONE)
                    result = m->data.result;
            break;
        }
        if (cancel && cancel->load())
            break;
        // Returns early on socket activity; 50 ms bounds how long a raised cancel flag goes
        // unseen.
        if (api.multi_poll(multi.get(), nullptr, 0, 50, nullptr) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
    }
    api.multi_remove_handle(multi.get(), c);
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
    // A line end inside a header would split it into further lines of the request.
    for (const std::string& h : request.headers)
        if (h.find_first_of("\r\n") != std::string::npos)
            return false;
    const curl_api* loaded = load_curl();
    if (!loaded)
        return false;
    const curl_api& api = *loaded;
    std::unique_ptr<CURL, curl_deleter> curl(api.easy_init(), curl_deleter{&api});
    if (!curl)
        return false;
    CURL* c = curl.get();

    transfer t;
    t.cap = limits.max_answer;

    // Curl adds "Accept: */*" and, for a POST, "Expect:" on its own; the game
    // sends neither.
    curl_slist* raw = nullptr;
    // A name with nothing after its colon tells curl to leave that header out.
    for (const char* h : {"Pragma: no-cache", "Cache-Control: no-cache", "Accept:", "Expect:"})
        raw = api.slist_append(raw, h);
    for (const std::string& h : request.headers)
        raw = api.slist_append(raw, h.c_str());
    std::unique_ptr<curl_slist, slist_deleter> headers(raw, slist_deleter{&api});
    if (!headers)
        return false;
    const std::string no_proxy = no_proxy_list();

    // Setopt is variadic, so numbers must be passed in exactly the type curl reads, hence the 0L,
    // the 1L and the casts. Curl keeps pointers to the header list, to `t` and to the POST body,
    // which all outlive perform.
    bool ok = api.easy_setopt(c, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0) == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_USERAGENT, user_agent) == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_NOPROXY, no_proxy.c_str()) == CURLE_OK;
    // A redirect is not followed; its 3xx status then fails the check below.
    ok = ok && api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    // Keeps curl from using signals for its time-outs, which would not suit exchanges on several
    // threads.
    ok = ok && api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok &&
         api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count())) == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count())) == CURLE_OK;
    // Refuses early when the server announces too large a size; on_body catches an answer that
    // announces none.
    ok = ok && api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_answer)) == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    ok = ok && api.easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, on_open_socket) == CURLE_OK;
    if (request.method == "POST") {
        ok = ok && api.easy_setopt(c, CURLOPT_POST, 1L) == CURLE_OK;
        // The explicit size lets the body hold zero bytes.
        ok = ok &&
             api.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())) == CURLE_OK;
        ok = ok && api.easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data()) == CURLE_OK;
    }
    if (!ok)
        return false;

    // Driven through a multi handle so that a cancel is seen within a poll
    // interval rather than at curl's next progress report (about a second
    // when the server is silent).
    const CURLcode result = perform(api, c, limits.cancel);
    // A body shorter than its Content-Length ends in CURLE_PARTIAL_FILE, so
    // CURLE_OK means the body is whole.
    if (result != CURLE_OK || t.over_cap)
        return false;
    long status = 0;
    if (api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 200 || status > 299)
        return false;
    // The only write to `answer`, after every check has passed.
    answer = std::move(t.body);
    return true;
}

} // namespace platform
