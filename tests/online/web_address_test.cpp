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
#include "tests/support/test_support.hpp"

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
        if (!ok) {
            EXPECT_FALSE(platform::open_web_address(address)) << address;
        }
    }
}

namespace {

// A stand-in for xdg-open, first on PATH while the object lives, that writes
// down its arguments.
class fake_browser {
public:
    fake_browser() : log_(bin_.path() / "args.txt")
    {
        test_support::write_file(bin_.path() / "xdg-open",
                                 "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"" + log_.string() +
                                     ".tmp\"\nmv \"" + log_.string() + ".tmp\" \"" + log_.string() + "\"\n");
        std::filesystem::permissions(bin_.path() / "xdg-open", std::filesystem::perms::owner_all);
        const char* old_path = std::getenv("PATH");
        kept_path_ = old_path ? old_path : "";
        setenv("PATH", (bin_.path().string() + ":" + kept_path_).c_str(), 1);
    }
    ~fake_browser() { setenv("PATH", kept_path_.c_str(), 1); }

    // The arguments of the one start, each followed by '|'.
    std::string arguments() const
    {
        for (int i = 0; i < 300 && !std::filesystem::exists(log_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(log_) ? test_support::read_file(log_) : "(not started)";
    }

private:
    test_support::temp_dir bin_;
    std::filesystem::path log_;
    std::string kept_path_;
};

} // namespace

TEST(WebAddress, TheBrowserGetsTheAddressAsItsOneArgument)
{
    fake_browser browser;
    // Shell syntax in an address must reach the browser untouched.
    const std::string address = "http://127.0.0.1:1/a;touch${IFS}pwned&b=$(id)|x";
    ASSERT_TRUE(platform::open_web_address(address));
    EXPECT_EQ(browser.arguments(), address + "|");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(WebAddress, PagesOfTheServerAndTheOffer)
{
    test_online::scoped_online_settings settings;
    online::set_server_address("http://127.0.0.1:1");
    {
        fake_browser browser;
        ASSERT_TRUE(online::open_web_hiscore_page(3));
        EXPECT_EQ(browser.arguments(), "http://127.0.0.1:1/products/varnholt/hiscore.php?difficulty=3|");
    }
    {
        fake_browser browser;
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
    EXPECT_FALSE(online::open_offered_version({"1.2", "file:///etc/passwd"}));
}
