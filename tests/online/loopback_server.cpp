/*
 * Plays the HTTP peer on a background thread, so tests exercise real sockets. Both constructors go
 * through start(), which binds and listens before the thread exists, so a client can connect once
 * construction returns. run() accepts a connection and serve() reads, records and answers it
 * before the next is accepted. The test thread shares requests_ under mutex_, and stop_ and
 * connections_ as atomics; the waits poll in 20 ms steps so that stop_ is noticed soon.
 */
#include "tests/online/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>

namespace test_online {

reply http_reply(int status, const std::string& body, bool with_length)
{
    std::string r = "HTTP/1.0 " + std::to_string(status) + (status / 100 == 2 ? " OK" : " Error") + "\r\n";
    r += "Content-Type: text/plain\r\n";
    if (with_length)
        r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    r += "\r\n" + body;
    return {r, false};
}

loopback_server::loopback_server(responder answer) : answer_(std::move(answer))
{
    start();
}

loopback_server::loopback_server(std::vector<reply> script) : script_(std::move(script))
{
    start();
}

void loopback_server::start()
{
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_fd_ < 0)
        throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0; // the system picks a free port
    socklen_t len = sizeof a;
    // getsockname overwrites the zero port in a with the one chosen by bind. The socket is closed
    // here because a throwing constructor never reaches the destructor.
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_fd_, 8) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(listen_fd_);
        throw std::runtime_error("bind");
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

loopback_server::~loopback_server()
{
    // Join before closing, so run() cannot poll a descriptor that is already gone.
    stop_ = true;
    thread_.join();
    ::close(listen_fd_);
}

std::string loopback_server::address() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> loopback_server::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void loopback_server::run()
{
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0)
            continue;
        serve(fd);
        ::close(fd);
    }
}

void loopback_server::serve(int fd)
{
    // Counted before anything is read, so a silent connection counts too. With two scripted
    // replies the third connection has n = 2 and gets index min(2, 1) = 1.
    const std::size_t n = connections_++;

    // The head up to the empty line, then as many body bytes as it announces.
    std::string raw;
    std::size_t head_end = std::string::npos;
    std::size_t want = 0;
    char buf[4096];
    while (!stop_) {
        if (head_end != std::string::npos && raw.size() >= head_end + want)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t got = ::recv(fd, buf, sizeof buf, 0);
        if (got <= 0)
            break;
        raw.append(buf, static_cast<std::size_t>(got));
        // A 60-byte head announcing 5 bytes ends the loop at 65; without the header want stays 0.
        // A match beyond the head is body text and is ignored.
        if (head_end == std::string::npos && (head_end = raw.find("\r\n\r\n")) != std::string::npos) {
            head_end += 4;
            const std::size_t cl = raw.find("Content-Length: ");
            if (cl != std::string::npos && cl < head_end) {
                const char* s = raw.data() + cl + 16;
                std::from_chars(s, raw.data() + head_end, want);
            }
        }
    }
    reply r;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the reply goes out, so a client that has its answer finds the request in
        // requests().
        requests_.push_back(raw);
        if (answer_)
            r = answer_(raw);
        else if (!script_.empty())
            r = script_[std::min(n, script_.size() - 1)];
    }
    if (r.stall) {
        while (!stop_)
            ::poll(nullptr, 0, 20);
        return;
    }
    std::size_t sent = 0;
    while (sent < r.bytes.size()) {
        // MSG_NOSIGNAL makes a client that hung up an error return instead of a SIGPIPE that would
        // end the test process.
        const ssize_t k = ::send(fd, r.bytes.data() + sent, r.bytes.size() - sent, MSG_NOSIGNAL);
        if (k <= 0)
            break;
        sent += static_cast<std::size_t>(k);
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read to the end before the socket goes.
    pollfd p{fd, POLLIN, 0};
    // A poll time-out returns 0 with no revents and keeps waiting; the client's close makes recv
    // return 0 and ends the loop.
    while (!stop_ && ::poll(&p, 1, 20) >= 0) {
        if (p.revents && ::recv(fd, buf, sizeof buf, 0) <= 0)
            break;
    }
}

} // namespace test_online
