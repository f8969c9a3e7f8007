/*
 * Checks what the splash does with a logo file kept in the settings folder: whether it is drawn
 * into the back buffer, whether the file survives, and which web address results. Each test writes
 * the file, calls show_splash and then reads pixels, file and address back. Folders, item configs,
 * screen device and server address are shared state, so the fixture sets them up before each test
 * and resets or unloads them afterwards, except for the screen device, which the next SetUp
 * replaces.
 */
#include "resource_manager/resource_manager.hpp"
#include "app/splash.hpp"
#include "graphics/devices.hpp"
#include "online/server.hpp"
#include "platform/folders.hpp"
#include "tests/support/test_support.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using notus::impl::details::screen_device;

class Splash : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data home member already exists at this point. The reset has to come before the
        // settings folder is asked for below, so that the logo's path is not built from a folder
        // an earlier test used.
        platform::reset_folders();
        // The single item has the same 200 x 120 size as the back buffer made next; the pixel
        // positions in the tests rest on both.
        ResourceManager::SetItemConfigs({{0, 1, 0, 0, u"", 0, 0, 200, 120}});
        notus::impl::details::replace_screen_device(200, 120);
        online::reset_server_address();
        online::set_server_address("https://orrindale.example");
        logo_ = std::filesystem::path(platform::to_path(get_settings_folder())) / "web_logo.svg";
    }
    void TearDown() override
    {
        ResourceManager::Unload();
        online::reset_server_address();
        platform::reset_folders();
    }

    // Bytes B, G, R, A of one back-buffer pixel.
    std::array<int, 4> pixel(int x, int y) const
    {
        // A row is stride bytes long and a pixel four, so (100, 60) lies 60 strides and 400 bytes
        // from the start. Nothing is checked: x must be below 200 and y below 120.
        const std::uint8_t* p = screen_device()->pixels() + y * screen_device()->stride() + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    test_support::scoped_data_home home_;
    std::filesystem::path logo_;
};

TEST_F(Splash, NoLogoDrawsNothing)
{
    EXPECT_FALSE(app::show_splash(platform::window_handle::none));
    // The value 0xE1 in all four bytes is what a new back buffer holds before anything is drawn.
    EXPECT_EQ(pixel(100, 60), (std::array{0xE1, 0xE1, 0xE1, 0xE1})) << "the back buffer is untouched";
}

TEST_F(Splash, AWideLogoIsFittedAndCentredOnWhite)
{
    // A black bar four times as wide as high: scaled by the window's width,
    // it fills a 200 x 50 band in the middle of the 200 x 120 window.
    test_support::write_file(logo_, R"(<svg url="https://example.org/ours"><g>
        <rect x="10" y="10" width="40" height="10" fill="#000000"/></g></svg>)");
    ASSERT_TRUE(app::show_splash(platform::window_handle::none));
    EXPECT_EQ(pixel(100, 60), (std::array{0, 0, 0, 255}));
    EXPECT_EQ(pixel(100, 20), (std::array{255, 255, 255, 255})) << "white above";
    // The scale is 200 / 40 = 5, so the bar is 50 high and starts at (120 - 50) / 2 = 35: row 30
    // is still white and row 40 is black.
    EXPECT_EQ(pixel(100, 40), (std::array{0, 0, 0, 255})) << "the bar starts 35 pixels down";
    EXPECT_EQ(pixel(100, 30), (std::array{255, 255, 255, 255}));
    EXPECT_EQ(online::web_site_address(), "https://example.org/ours");
    EXPECT_TRUE(std::filesystem::exists(logo_)) << "a good logo stays for the next start";
}

TEST_F(Splash, WithNoServerAKeptLogoIsNotShown)
{
    // A logo that a start with a server kept; the server is gone since.
    test_support::write_file(logo_, R"(<svg url="https://example.org/ours"><g>
        <rect x="10" y="10" width="40" height="10" fill="#000000"/></g></svg>)");
    online::set_server_address("");
    EXPECT_FALSE(app::show_splash(platform::window_handle::none));
    EXPECT_EQ(pixel(100, 60), (std::array{0xE1, 0xE1, 0xE1, 0xE1})) << "the back buffer is untouched";
    EXPECT_EQ(online::web_site_address(), "") << "nothing to open on a click";
    EXPECT_TRUE(std::filesystem::exists(logo_)) << "kept for a start that has its server again";
    // One that is no picture goes all the same.
    test_support::write_file(logo_, "<svg url=\"https://evil.example/\"/>");
    // The picture is examined even when there is no server, so this file is deleted although a
    // good one would have been kept.
    EXPECT_FALSE(app::show_splash(platform::window_handle::none));
    EXPECT_FALSE(std::filesystem::exists(logo_));
}

TEST_F(Splash, AUrlThatIsNoWebAddressIsNotTaken)
{
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-n http://x", "ftp://host/"}) {
        test_support::write_file(logo_, std::string("<svg url=\"") + url +
                                            "\"><rect x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></svg>");
        // The picture itself is usable and is shown; only its address is passed over, and the
        // server's own stays in force.
        ASSERT_TRUE(app::show_splash(platform::window_handle::none)) << url;
        EXPECT_EQ(online::web_site_address(), "https://orrindale.example/") << url;
    }
}

TEST_F(Splash, AnythingButAUsablePictureIsDeleted)
{
    const std::string hostile[] = {
        "",
        "not xml at all",
        "<svg url=\"https://evil.example/\">",                       // a parse error
        "<svg url=\"https://evil.example/\"/>",                      // no child
        "<svg><g/></svg>",                                           // nothing of any size
        "<svg><path d=\"M 0 0\"/></svg>",                            // a path without extent
        "<svg><path d=\"M 0 0 L 1e308 1e308 L -1e308 0 Z\"/></svg>", // no finite size
        std::string(100000, '<') + "svg>",                           // nesting bomb
        "<svg>" + std::string(5000, ' ') + "<rect width=\"nan\" height=\"nan\"/></svg>",
    };
    for (const std::string& bytes : hostile) {
        // The round before has deleted the file, so it is written anew each time.
        test_support::write_file(logo_, bytes);
        // Only the first 50 characters go into the message, as one of the cases is 100,000
        // characters long.
        EXPECT_FALSE(app::show_splash(platform::window_handle::none)) << bytes.substr(0, 50);
        EXPECT_FALSE(std::filesystem::exists(logo_)) << bytes.substr(0, 50);
        EXPECT_EQ(online::web_site_address(), "https://orrindale.example/") << "a refused logo changes nothing";
    }
}

} // namespace
