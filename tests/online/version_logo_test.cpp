// The version offer, the web logo's validation and the start-up downloads
// against the loopback server.
#include <gtest/gtest.h>

#include <chrono>

#include "online/services.hpp"
#include "online/statistics_identity.hpp"
#include "online/version_offer.hpp"
#include "online/web_downloads.hpp"
#include "online/web_logo.hpp"
#include "platform/folders.hpp"
#include "platform/http.hpp"
#include "tests/online/online_fixture.hpp"

using namespace test_online;
using namespace std::chrono_literals;

namespace {

const std::string good_logo = "<svg url=\"http://127.0.0.1:1/site\"><g>"
                              "<rect x=\"0\" y=\"0\" width=\"200\" height=\"50\" fill=\"#224488\"/>"
                              "<path d=\"M 10 10 L 190 10 L 100 40 Z\" fill=\"#ffffff\"/></g></svg>\n";
const std::string other_logo = "<svg><g><rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#884422\"/></g></svg>";

} // namespace

TEST(VersionOffer, OnlyANewerVersionWithAnAddressIsOffered)
{
    struct offer_case {
        const char* what;
        std::string bytes;
        const char* version; // nullptr: no offer
        const char* address;
    };
    const offer_case cases[] = {
        {"same version", "1.1\nhttp://127.0.0.1:1/get\n", nullptr, nullptr},
        {"newer", "1.2\nhttp://127.0.0.1:1/get\n", "1.2", "http://127.0.0.1:1/get"},
        {"newer, two digits", "1.10\nhttps://example.invalid/v\n", "1.10", "https://example.invalid/v"},
        {"newer major", "2\nhttp://h/x", "2", "http://h/x"},
        {"newer third number", "1.1.1\nhttp://h/x\n", "1.1.1", "http://h/x"},
        {"same with a zero", "1.1.0\nhttp://h/x\n", nullptr, nullptr},
        {"older", "1.0\nhttp://h/x\n", nullptr, nullptr},
        {"much older", "0.9.9\nhttp://h/x\n", nullptr, nullptr},
        {"error page", "<html><body>404 Not Found</body></html>\n", nullptr, nullptr},
        {"carriage-return line ends, same", "1.1\r\nhttp://h/x\r\n", nullptr, nullptr},
        {"carriage-return line ends, newer", "1.2\r\nhttp://h/x\r\n", "1.2", "http://h/x"},
        {"truncated in line 1", "1.", nullptr, nullptr},
        {"truncated after line 1", "1.2\n", nullptr, nullptr},
        {"truncated without a line end", "1.2", nullptr, nullptr},
        {"empty", "", nullptr, nullptr},
        {"version with words", "1.2 beta\nhttp://h/x\n", nullptr, nullptr},
        {"sign", "+1.2\nhttp://h/x\n", nullptr, nullptr},
        {"absurd number", "1.12345678901\nhttp://h/x\n", nullptr, nullptr},
        {"not a web address", "1.2\nfile:///etc/passwd\n", nullptr, nullptr},
        {"a command", "1.2\nhttp://h/x; rm -rf ~\n", nullptr, nullptr},
        {"javascript", "1.2\njavascript:alert(1)\n", nullptr, nullptr},
    };
    for (const offer_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto offer = online::parse_version_offer(c.bytes);
        ASSERT_EQ(offer.has_value(), c.version != nullptr);
        if (offer) {
            EXPECT_EQ(offer->version, c.version);
            EXPECT_EQ(offer->address, c.address);
        }
    }
}

TEST(VersionOffer, ReadFromTheSettingsFolder)
{
    scoped_online_settings settings;
    // Only read while a server is set; reading it opens no connection.
    ASSERT_TRUE(online::set_server_address("http://127.0.0.1:1"));
    EXPECT_FALSE(online::offered_version());
    test_support::write_file(settings.settings() / "version.dat", "1.3\nhttp://127.0.0.1:1/get\n");
    const auto offer = online::offered_version();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->version, "1.3");
    EXPECT_EQ(offer->address, "http://127.0.0.1:1/get");
}

TEST(WebLogo, OnlyAPictureWithASizeIsValid)
{
    struct logo_case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const logo_case cases[] = {
        {"a logo", good_logo, true},
        {"a logo without url", other_logo, true},
        {"an HTML page", "<html><head><title>404</title></head><body><p>Not found</p></body></html>", false},
        {"a truncated file", good_logo.substr(0, good_logo.size() / 2), false},
        {"an empty file", "", false},
        {"a picture of no size", "<svg><g><rect x=\"3\" y=\"3\" width=\"0\" height=\"0\"/></g></svg>", false},
        {"a flat picture", "<svg><g><path d=\"M 0 5 L 100 5\"/></g></svg>", false},
        {"no child element", "<svg url=\"http://h/\"></svg>", false},
        {"plain text", "hello", false},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), false},
    };
    for (const logo_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(online::is_valid_logo(c.bytes), c.valid);
    }
    EXPECT_EQ(online::logo_site_address(good_logo), "http://127.0.0.1:1/site");
    EXPECT_EQ(online::logo_site_address(other_logo), "");
    EXPECT_EQ(online::logo_site_address("<svg url=\"file:///etc\"><g><rect width=\"5\" height=\"5\"/></g></svg>"), "");
}

TEST(WebLogo, ABadLogoOnDiskIsDeletedAtTheSplash)
{
    scoped_online_settings settings;
    // Only read while a server is set; reading it opens no connection.
    ASSERT_TRUE(online::set_server_address("http://127.0.0.1:1"));
    const auto file = settings.settings() / "web_logo.svg";
    EXPECT_FALSE(online::splash_logo());
    for (const std::string& bad :
         {std::string("<html>not found</html>"), std::string("<svg><g><rect"), std::string()}) {
        test_support::write_file(file, bad);
        EXPECT_FALSE(online::splash_logo());
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    test_support::write_file(file, good_logo);
    const auto logo = online::splash_logo();
    ASSERT_TRUE(logo);
    EXPECT_EQ(*logo, good_logo);
    EXPECT_EQ(online::web_site_address(), "http://127.0.0.1:1/site");
}

TEST(WebDownloads, PingAndLogoAreKeptForTheNextStart)
{
    scoped_online_settings settings;
    loopback_server server({http_reply(200, "1.2\nhttp://127.0.0.1:1/get\n"), http_reply(200, good_logo)});
    settings.use(server);
    const std::string identity = online::start_online_services();
    ASSERT_TRUE(online::is_identity_text(identity));
    EXPECT_TRUE(online::wait_for_web_downloads(5s));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string tail = " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                             "\r\nUser-Agent: InetURL/1.0\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n\r\n";
    EXPECT_EQ(requests[0], "GET /products/varnholt/statistics.php?guid=" + identity + tail);
    EXPECT_EQ(requests[1], "GET /products/varnholt/web_logo.svg" + tail);

    EXPECT_EQ(test_support::read_file(settings.settings() / "version.dat"), "1.2\nhttp://127.0.0.1:1/get\n");
    EXPECT_EQ(test_support::read_file(settings.settings() / "web_logo.svg"), good_logo);
    const auto offer = online::offered_version();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->version, "1.2");
    // No temporary files are left beside them.
    // All three are names the start's sweep knows as the game's, whose
    // temporary files a crash may leave.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(settings.settings())) {
        ++files;
        EXPECT_TRUE(platform::is_game_file_name(e.path().filename().string())) << e.path().filename();
    }
    EXPECT_EQ(files, 3u); // remote.dat, version.dat, web_logo.svg
}

TEST(WebDownloads, AFailedOrInvalidDownloadLeavesNoOfferAndNoLogoForTheNextStart)
{
    struct failure_case {
        const char* what;
        reply ping;
        reply logo;
    };
    // Over the client's cap of 1 MiB: the answer is cut and refused.
    const std::string oversized_version = "1.5\nhttp://h/x\n" + std::string(1u << 21, '\n');
    const std::string oversized_logo =
        other_logo.substr(0, other_logo.size() - 6) + "<!--" + std::string(1u << 21, 'x') + "--></svg>";
    // clang-format off
    const failure_case cases[] = {
        {"error statuses", http_reply(404, "1.5\nhttp://h/x\n"), http_reply(404, other_logo)},
        {"error pages with 200", http_reply(200, "<html>oops</html>"), http_reply(200, "<html><body>oops</body></html>")},
        {"truncated", {"HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\n1.5\n"}, http_reply(200, other_logo.substr(0, 30))},
        {"empty", http_reply(200, ""), http_reply(200, "")},
        {"garbage", http_reply(200, std::string("\x01\xff\xfe garbage\0\n", 14)), http_reply(200, "\x89PNG\r\n\x1a\n")},
        {"oversized", http_reply(200, oversized_version), http_reply(200, oversized_logo)},
        {"a picture of no size", http_reply(200, "\n"), http_reply(200, "<svg><g><line x1=\"1\" y1=\"1\" x2=\"1\" y2=\"1\"/></g></svg>")},
    };
    // clang-format on
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        scoped_online_settings settings;
        // What an earlier start with a working server kept.
        test_support::write_file(settings.settings() / "version.dat", "1.2\nhttp://h/old\n");
        test_support::write_file(settings.settings() / "web_logo.svg", good_logo);
        loopback_server server({c.ping, c.logo});
        settings.use(server);
        online::start_online_services();
        EXPECT_TRUE(online::wait_for_web_downloads(5s));
        EXPECT_EQ(server.connections(), 2u);
        EXPECT_EQ(test_support::read_file(settings.settings() / "version.dat"), "");
        EXPECT_FALSE(std::filesystem::exists(settings.settings() / "web_logo.svg"));
        // The next start offers nothing, shows no logo and does not stumble.
        EXPECT_FALSE(online::offered_version());
        EXPECT_FALSE(online::splash_logo());
    }
}

TEST(WebDownloads, AServerThatIsGoneOrNoServerAtAllLeavesNoStaleOfferOrLogo)
{
    // One start with a server that answers, then the later starts.
    scoped_online_settings settings;
    {
        loopback_server server({http_reply(200, "1.2\nhttp://127.0.0.1:1/get\n"), http_reply(200, good_logo)});
        settings.use(server);
        online::start_online_services();
        ASSERT_TRUE(online::wait_for_web_downloads(5s));
        ASSERT_TRUE(online::offered_version());
        ASSERT_TRUE(online::splash_logo());
    }

    // No server configured any more: what was kept is not shown, and nothing
    // is sent; the files stay for a start that has its server again.
    online::set_server_address("");
    EXPECT_FALSE(online::offered_version());
    EXPECT_FALSE(online::splash_logo());
    online::start_online_services();
    EXPECT_TRUE(online::wait_for_web_downloads(1s));
    EXPECT_TRUE(std::filesystem::exists(settings.settings() / "web_logo.svg"));

    // The server configured but gone (nothing listens on its port): the
    // requests fail, and the start after that, and every one after it while
    // the server stays away, offers nothing and shows no logo.
    std::string gone;
    {
        loopback_server closed({http_reply(200, "")});
        gone = closed.address();
    }
    ASSERT_TRUE(online::set_server_address(gone));
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        online::start_online_services();
        EXPECT_TRUE(online::wait_for_web_downloads(5s));
        EXPECT_FALSE(online::offered_version());
        EXPECT_FALSE(online::splash_logo());
        EXPECT_FALSE(std::filesystem::exists(settings.settings() / "web_logo.svg"));
    }
}

TEST(WebDownloads, ShutDownDoesNotWaitForAStalledServer)
{
    scoped_online_settings settings;
    // The server never answers and the requests' own time-out is an hour:
    // only the shut-down can end them while the test runs, however slow the
    // machine (how soon it does is measured in bench/online).
    online::request_limits l = online::current_limits();
    l.total_timeout = std::chrono::hours(1);
    online::set_limits(l);
    loopback_server server({{"", true}});
    settings.use(server);
    online::start_online_services();
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(online::stop_online_services(60s));
    EXPECT_FALSE(std::filesystem::exists(settings.settings() / "version.dat"));
}

TEST(WebDownloads, WithNoServerTheStartUpSendsNothing)
{
    scoped_online_settings settings;
    loopback_server server({http_reply(200, "1.2\nhttp://h/x\n")});
    const std::size_t sockets = platform::http_sockets_opened();
    // The identity is still made: it is local and the upload needs it.
    EXPECT_TRUE(online::is_identity_text(online::start_online_services()));
    EXPECT_TRUE(online::stop_online_services(1s));
    EXPECT_FALSE(online::open_web_hiscore_page(2));
    EXPECT_FALSE(online::open_web_site());
    EXPECT_EQ(platform::http_sockets_opened(), sockets);
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_FALSE(std::filesystem::exists(settings.settings() / "version.dat"));
}
