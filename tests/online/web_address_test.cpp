// Opening web addresses: which are opened, and that the browser gets the
// address as one argument with no shell in between.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/web_address.hpp"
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

TEST(WebAddress, TheBrowserGetsTheAddressAsItsOneArgument)
{
    // A stand-in for xdg-open that writes down its arguments.
    test_support::temp_dir bin;
    const auto log = bin.path() / "args.txt";
    test_support::write_file(bin.path() / "xdg-open",
                             "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"" + log.string() + ".tmp\"\n"
                             "mv \"" + log.string() + ".tmp\" \"" + log.string() + "\"\n");
    std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    const std::string kept = old_path ? old_path : "";
    setenv("PATH", (bin.path().string() + ":" + kept).c_str(), 1);

    // Shell syntax in an address must reach the browser untouched.
    const std::string address = "http://127.0.0.1:1/a;touch${IFS}pwned&b=$(id)|x";
    const bool opened = platform::open_web_address(address);
    setenv("PATH", kept.c_str(), 1);
    ASSERT_TRUE(opened);
    for (int i = 0; i < 200 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test_support::read_file(log), address + "|");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}
