// Opening web addresses: which are opened, and that the browser gets the
// address as one argument with no shell in between.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "online/services.hpp"
#include "platform/web_address.hpp"
#include "tests/online/online_fixture.hpp"
#include "tests/support/fake_browser.hpp"
#include "tests/support/test_support.hpp"

// The refused rows cover a scheme in capitals, a missing host, other schemes, a leading dash, and
// spaces, quotes, backquotes, line feeds, non-ASCII bytes and excessive length after a valid
// start.
TEST(WebAddress, OnlyPlainHttpAndHttpsAddresses)
{
    const std::pair<std::string, bool> cases[] = {
        {"http://127.0.0.1:8080/", true},
        {"https://example.invalid/get?v=1.2&os=linux#top", true},
        {"http://h", true},
        {"HTTP://h/", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://h/", false},
        {"-h", false},
        {"http://h/a b", false},
        {"http://h/\"quoted\"", false},
        {"http://h/`id`", false},
        {"http://h/\n", false},
        {"http://h/\xc3\xa9", false},
        {"http://h/" + std::string(2100, 'a'), false},
        {"", false},
    };
    for (const auto& [address, ok] : cases) {
        EXPECT_EQ(platform::is_web_address(address), ok) << address;
        // Only refused addresses are passed on to be opened, since no fake browser stands in here
        // and an accepted one could start a real browser.
        if (!ok) {
            EXPECT_FALSE(platform::open_web_address(address)) << address;
        }
    }
}

using test_support::fake_browser;

TEST(WebAddress, TheBrowserGetsTheAddressAsItsOneArgument)
{
    fake_browser browser;
    // Shell syntax in an address must reach the browser untouched.
    const std::string address = "http://127.0.0.1:1/a;touch${IFS}pwned&b=$(id)|x";
    ASSERT_TRUE(platform::open_web_address(address));
    // The expected text is the address closed by a single bar. A split at the semicolon or an
    // expanded ${IFS} would change it.
    EXPECT_EQ(browser.arguments(), address + "|");
    // A shell would have run the touch command and left this file in the working directory.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(WebAddress, PagesOfTheServerAndTheOffer)
{
    test_online::scoped_online_settings settings;
    // A server address must be set first, because the hiscore page and the site's default address
    // are built from it. The pages go to the fake browser, so nothing has to listen on port 1.
    online::set_server_address("http://127.0.0.1:1");
    {
        fake_browser browser;
        ASSERT_TRUE(online::open_web_hiscore_page(3));
        EXPECT_EQ(browser.arguments(), "http://127.0.0.1:1/products/varnholt/hiscore.php?difficulty=3|");
    }
    {
        fake_browser browser;
        // No site address has been set yet, so the root of the server is expected. This block has
        // to stay ahead of the one that sets an address, which then takes precedence.
        ASSERT_TRUE(online::open_web_site());
        EXPECT_EQ(browser.arguments(), "http://127.0.0.1:1/|");
    }
    {
        fake_browser browser;
        online::set_web_site_address("http://127.0.0.1:1/from-logo");
        ASSERT_TRUE(online::open_web_site());
        EXPECT_EQ(browser.arguments(), "http://127.0.0.1:1/from-logo|");
    }
    {
        fake_browser browser;
        ASSERT_TRUE(online::open_offered_version({"1.2", "https://127.0.0.1:1/get"}));
        EXPECT_EQ(browser.arguments(), "https://127.0.0.1:1/get|");
    }
    // An offer's address is checked again when it is opened, so a file address is refused even in
    // an offer built by hand.
    EXPECT_FALSE(online::open_offered_version({"1.2", "file:///etc/passwd"}));
}
