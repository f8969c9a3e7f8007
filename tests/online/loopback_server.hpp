#pragma once
// A small HTTP server for the online tests: it listens on 127.0.0.1 at a free
// port, answers each connection with the next reply of its script and records
// every raw request it received. One connection at a time, which is all the
// game ever opens.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_online {

struct reply {
    std::string bytes;  // sent as they stand, then the connection is closed
    bool stall = false; // read the request, then say nothing until stopped
};

// A whole HTTP/1.0 answer with a Content-Length unless told otherwise.
reply http_reply(int status, const std::string& body, bool with_length = true);

class loopback_server {
public:
    // The replies are used in order; connections beyond the script get the
    // last reply again.
    explicit loopback_server(std::vector<reply> script);
    // Answers each request by what it asks (the whole raw request is given).
    using responder = std::function<reply(const std::string& request)>;
    explicit loopback_server(responder answer);
    ~loopback_server();
    loopback_server(const loopback_server&) = delete;
    loopback_server& operator=(const loopback_server&) = delete;

    int port() const { return port_; }
    std::string address() const; // "http://127.0.0.1:<port>"
    std::vector<std::string> requests() const;
    std::size_t connections() const { return connections_.load(); }

private:
    void start();
    void run();
    void serve(int fd);

    std::vector<reply> script_;
    responder answer_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace test_online
