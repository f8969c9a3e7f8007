// The HTTP client against the loopback server: the bytes it sends, which
// answers count as success, time-outs, and silence when no server is set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "online/http_client.hpp"
#include "platform/http.hpp"
#include "tests/online/online_fixture.hpp"

using namespace test_online;
using namespace std::string_literals;

TEST(HttpClient, GetSendsExactlyTheGamesRequest)
{
    scoped_online_settings settings;
    // Declared after the settings, here and in the tests below, so the server is destroyed first
    // and the settings afterwards.
    loopback_server server({http_reply(200, "1.1\n")});
    settings.use(server);
    std::string answer;
    ASSERT_EQ(online::http_get("/products/varnholt/statistics.php?guid=abcdefghijklmnop", answer), 0);
    EXPECT_EQ(answer, "1.1\n");
    const auto requests = server.requests();
    // Must stop the test on failure, since the next check reads requests[0].
    ASSERT_EQ(requests.size(), 1u);
    // Compared as one string, so a header added, dropped or moved fails as well. The port is put
    // in at run time because it belongs to the server just started.
    EXPECT_EQ(requests[0], "GET /products/varnholt/statistics.php?guid=abcdefghijklmnop HTTP/1.0\r\n"
                           "Host: 127.0.0.1:" +
                               std::to_string(server.port()) +
                               "\r\n"
                               "User-Agent: InetURL/1.0\r\n"
                               "Pragma: no-cache\r\n"
                               "Cache-Control: no-cache\r\n"
                               "\r\n");
}

TEST(HttpClient, OnlyAWhole2xxAnswerIsASuccess)
{
    // One served reply and what the caller must see: 0 with the body, or -1 with the string as it
    // was before the call.
    struct answer_case {
        const char* what;
        reply served;
        int result;
        const char* answer; // the caller's answer afterwards
    };
    // Twice the cap of 1000 bytes set in the loop. It is served with and without a length, so the
    // cap has to hold both when the size is announced and when it only shows while reading.
    const std::string big(2000, 'x');
    // clang-format off
    const answer_case cases[] = {
        {"200 with a length", http_reply(200, "line\n"), 0, "line\n"},
        {"204, no body", http_reply(204, ""), 0, ""},
        {"200 ended by closing", http_reply(200, "to the end", false), 0, "to the end"},
        {"404 with an HTML page", http_reply(404, "<html>not here</html>"), -1, "old"},
        {"500", http_reply(500, "oops"), -1, "old"},
        {"301 to elsewhere", {"HTTP/1.0 301 Moved\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n"}, -1, "old"},
        {"body cut short", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly this"}, -1, "old"},
        {"answer over the cap", http_reply(200, big), -1, "old"},
        {"answer over the cap, no length", http_reply(200, big, false), -1, "old"},
        {"not HTTP at all", {"hello\r\n"}, -1, "old"},
        {"closed without a word", {""}, -1, "old"},
    };
    // clang-format on
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.what);
        scoped_online_settings settings;
        // The current limits are read first and one field is changed, so the others keep their
        // values.
        online::request_limits l = online::current_limits();
        l.max_answer = 1000;
        online::set_limits(l);
        loopback_server server({c.served});
        settings.use(server);
        // The old text separates the outcomes: a failure must leave it, and a success must replace
        // it rather than append to it. The 204 case therefore ends with an empty string, not with
        // "old".
        std::string answer = "old";
        EXPECT_EQ(online::http_get("/x", answer), c.result);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(server.connections(), 1u) << "nothing is retried or followed";
    }
}

TEST(HttpClient, AServerThatNeverAnswersFailsWithinTheTimeOut)
{
    scoped_online_settings settings;
    online::request_limits l = online::current_limits();
    // Short enough to sit through twice, since both requests below run into it one after the
    // other.
    l.total_timeout = std::chrono::milliseconds(300);
    online::set_limits(l);
    loopback_server server({{"", true}});
    settings.use(server);
    std::string answer = "old";
    // A steady clock, so that a change of the system time during the wait cannot distort the
    // measured span.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(online::http_get("/products/varnholt/web_logo.svg", answer), -1);
    std::vector<online::upload_part> parts{{"a", "b"}};
    EXPECT_EQ(online::http_post_multipart("/p", parts, answer), -1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answer, "old");
    // Each waited for its time-out; how close to it they give up is measured
    // in bench/online. The HTTP library counts the time-out on a clock of its
    // own in whole milliseconds, so each may end a hair before 300 ms by ours
    // (599.9 ms for the two was seen): a few milliseconds are allowed.
    EXPECT_GE(took, std::chrono::milliseconds(600 - 2 * 5));
}

TEST(HttpClient, ACancelAbandonsTheExchange)
{
    scoped_online_settings settings;
    online::request_limits l = online::current_limits();
    // Far longer than the 60 seconds allowed at the end, so a return within that bound cannot be
    // owed to the time-out.
    l.total_timeout = std::chrono::seconds(120);
    online::set_limits(l);
    loopback_server server({{"", true}});
    settings.use(server);
    std::atomic<bool> cancel{false};
    // The delay gives the request on the main thread time to get under way before the flag is set.
    // The flag is shared between two threads and captured by reference, so it is atomic and has to
    // outlive the thread.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    std::string answer;
    EXPECT_EQ(online::http_get("/x", answer, &cancel), -1);
    // A std::thread that is still joinable when destroyed ends the program, so the join comes
    // before anything that could leave the test.
    canceller.join();
    // The cancel ended it, not the time-out; how soon is measured in
    // bench/online.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(HttpClient, WithNoServerNothingConnects)
{
    scoped_online_settings settings;
    // The server runs but is not handed to the settings; a stray connection to it would show in
    // its count.
    loopback_server server({http_reply(200, "ok\n")});
    // The count is compared with its value before the calls, since earlier tests in the same
    // process may have opened sockets.
    const std::size_t sockets = platform::http_sockets_opened();
    std::string answer = "old";
    EXPECT_EQ(online::http_get("/products/varnholt/web_logo.svg", answer), -1);
    EXPECT_EQ(online::http_post_multipart("/products/varnholt/hiscore_record.php", {{"a", "b"}}, answer), -1);
    EXPECT_EQ(answer, "old");
    EXPECT_EQ(platform::http_sockets_opened(), sockets);
    EXPECT_EQ(server.connections(), 0u);
}

TEST(HttpClient, ServerSettingAcceptsOnlyAHostAndPort)
{
    struct setting_case {
        const char* value;
        bool accepted;
    };
    const setting_case cases[] = {
        {"http://127.0.0.1:8080", true},
        {"https://example.invalid", true},
        {"", true}, // turns the services off
        {"http://127.0.0.1:8080/", false},
        {"http://127.0.0.1/products", false},
        {"http://user@127.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8080", false},
        {"http://", false},
        {"http://127.0.0.1:80 -o x", false},
        {"http://127.0.0.1\r\nHost: x", false},
    };
    for (const setting_case& c : cases) {
        SCOPED_TRACE(c.value);
        scoped_online_settings settings;
        // A known address is set first, so a refused value can be seen to leave the former one in
        // place instead of clearing it.
        online::set_server_address("http://kept");
        EXPECT_EQ(online::set_server_address(c.value), c.accepted);
        EXPECT_EQ(online::server_address(), c.accepted ? c.value : "http://kept");
    }
}

TEST(HttpClient, TheEnvironmentSetsTheServerAndABadValueMeansNone)
{
    const char* old = std::getenv("VARNHOLT_SERVER");
    // Copied at once, because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string kept = old ? old : "";
    // The second value starts with a usable address, yet the result is empty: a bad value is
    // dropped whole, not cut down to its good beginning.
    for (auto [value, expected] : {std::pair{"http://127.0.0.1:9", "http://127.0.0.1:9"},
                                   std::pair{"http://127.0.0.1:9/x; rm -rf /", ""}, std::pair{"", ""}}) {
        setenv("VARNHOLT_SERVER", value, 1);
        // The changed variable takes effect through this call, so it follows every change of the
        // environment in this test.
        online::reset_server_address();
        EXPECT_EQ(online::server_address(), expected) << value;
    }
    unsetenv("VARNHOLT_SERVER");
    online::reset_server_address();
    EXPECT_EQ(online::server_address(), "");
    // Put back only if it was set before; otherwise it stays unset, which is not the same as set
    // to an empty text.
    if (old)
        setenv("VARNHOLT_SERVER", kept.c_str(), 1);
    // Without this last call later tests would still work with the address read while the variable
    // was unset.
    online::reset_server_address();
}

TEST(Multipart, BodyLayoutAndBoundary)
{
    using parts = std::vector<online::upload_part>;
    EXPECT_EQ(online::multipart_body({}, online::multipart_boundary({})), "--913114112--");
    // The explicit length of 3 keeps the zero byte, at which a plain C string would end. The
    // expected text has the s suffix for the same reason.
    EXPECT_EQ(online::multipart_body({{"a", std::string("x\0y", 3)}}, "913114112"),
              "--913114112\r\nContent-Disposition: form-data; name=\"a\";\r\n\r\nx\0y\r\n--913114112--"s);

    struct boundary_case {
        parts given;
        const char* boundary;
    };
    // A letter is appended while the candidate occurs in some part. In the last case the plain
    // number is in the first value and the forms with a and b are in the second, so c is the first
    // one free.
    const boundary_case cases[] = {
        {{{"replay", "1 2 3"}}, "913114112"},
        {{{"replay", "--913114112--"}}, "913114112a"},
        {{{"a", "913114112"}, {"b", "913114112a 913114112b"}}, "913114112c"},
    };
    for (const boundary_case& c : cases) {
        const std::string b = online::multipart_boundary(c.given);
        EXPECT_EQ(b, c.boundary);
        // The body then holds the boundary only where the parts are delimited.
        const std::string body = online::multipart_body(c.given, b);
        std::size_t count = 0;
        for (std::size_t at = body.find(b); at != std::string::npos; at = body.find(b, at + 1))
            ++count;
        // One boundary stands before each part and one closes the body: two parts give three.
        EXPECT_EQ(count, c.given.size() + 1);
    }
}

namespace {
// Looks for the library's name among the mappings that Linux lists for the running process, one
// per line. If the list cannot be opened, the loop does not run and the answer is false.
bool curl_mapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libcurl") != std::string::npos)
            return true;
    return false;
}
} // namespace

// The HTTP library and its dependencies stay out of the process until the
// first exchange with a configured server.
TEST(HttpClient, TheHttpLibraryIsLoadedOnlyForAServer)
{
    if (curl_mapped()) {
        // A test run before this one in the same process loaded it: only a
        // fresh process can show when it is loaded, so the check runs in one.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // The quotes keep a path with spaces in one piece, and the filter limits the new process
        // to this one test. Its exit status is 0 only if that run passes.
        const std::string again = "'" + self + "' --gtest_filter=HttpClient.TheHttpLibraryIsLoadedOnlyForAServer";
        EXPECT_EQ(std::system(again.c_str()), 0);
        return;
    }
    scoped_online_settings settings;
    loopback_server server({http_reply(200, "1.1\n")});
    std::string answer;
    // Has to come before settings.use: a library once loaded may stay mapped, so its absence can
    // only be shown ahead of the first real exchange. The same path is asked for both times; only
    // the server setting differs.
    EXPECT_EQ(online::http_get("/products/varnholt/statistics.php", answer), -1);
    EXPECT_FALSE(curl_mapped()) << "loaded with no server set";
    settings.use(server);
    ASSERT_EQ(online::http_get("/products/varnholt/statistics.php", answer), 0);
    EXPECT_EQ(answer, "1.1\n");
    EXPECT_TRUE(curl_mapped());
}
