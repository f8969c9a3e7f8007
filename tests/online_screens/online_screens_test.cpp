// The online services where the player meets them, played through the
// platform layer's queue on the dummy video driver: the clickable splash. The
// browser is a stand-in that writes down what it was asked to open.
#include <gtest/gtest.h>

#include "app/online_startup.hpp"
#include "gui/app.hpp"
#include "online/server.hpp"
#include "tests/online/online_fixture.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/fake_browser.hpp"

namespace {

class OnlineScreens : public screens_test::screen_flow {
public:
    // Input for a loop of its own: posted, not yet taken.
    void queue_click_at(int x, int y)
    {
        platform::post_message(main, platform::msg::lbutton_down, platform::mouse_flags::left,
                               platform::make_lparam(x, y));
        platform::post_message(main, platform::msg::lbutton_up, 0, platform::make_lparam(x, y));
    }

    test_online::scoped_online_settings online_settings;
};

TEST_F(OnlineScreens, AClickOnTheSplashOpensTheSiteAndACloseEndsTheProgram)
{
    {
        // No server: nothing to open, so no wait either.
        test_support::fake_browser browser;
        const std::uint32_t start = platform::tick_count();
        queue_click_at(200, 200);
        EXPECT_TRUE(app::run_clickable_splash(main, 1));
        EXPECT_LT(platform::tick_count() - start, 500u);
        drain();
    }
    online::set_server_address("http://127.0.0.1:9");
    {
        test_support::fake_browser browser;
        queue_click_at(200, 200);
        EXPECT_TRUE(app::run_clickable_splash(main, 1));
        EXPECT_EQ(browser.arguments(), "http://127.0.0.1:9/|");
    }
    {
        // A logo named another site.
        online::set_web_site_address("https://127.0.0.1:9/logo-site");
        test_support::fake_browser browser;
        queue_click_at(10, 470);
        EXPECT_TRUE(app::run_clickable_splash(main, 1));
        EXPECT_EQ(browser.arguments(), "https://127.0.0.1:9/logo-site|");
    }
    {
        test_support::fake_browser browser;
        platform::post_message(main, platform::msg::close, 0, 0);
        const std::uint32_t start = platform::tick_count();
        EXPECT_FALSE(app::run_clickable_splash(main, 3));
        EXPECT_LT(platform::tick_count() - start, 1000u) << "the close ends it at once";
        // The quit is passed on: the main loop takes it too.
        EXPECT_TRUE(notus::impl::details::application().pump_message_step());
    }
}

} // namespace
