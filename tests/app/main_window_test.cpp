// The main window's procedure, the application state and its main frame, on
// SDL's dummy driver with messages going through the platform's queue.
#include "app/commands.hpp"
#include "app/domain.hpp"
#include "app/main_frame.hpp"
#include "app/main_run.hpp"
#include "app/main_window.hpp"
#include "resource_manager/resource_manager.hpp"
#include "graphics/devices.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/view.hpp"

#include <gtest/gtest.h>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> heard;

struct size_recorder {
    template <class V>
    void on_event(V&, notus::impl::ev_size& s)
    {
        heard.push_back("size " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    template <class V>
    void on_event(V&, notus::impl::ev_user& u)
    {
        heard.push_back("user " + std::to_string(u.code));
    }
};
using recording_view = notus::view<notus::displays::virtual_window, std::tuple<size_recorder>, int>;
using recording_frame = notus::view<notus::displays::virtual_window_frame, std::tuple<size_recorder>, int>;

int commands_run = 0;
struct counted_command {
    void execute() { ++commands_run; }
};

class ShellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        heard.clear();
        commands_run = 0;
        ResourceManager::SetItemConfigs({{0, 1, 0, 0, u"", 0, 0, 320, 240}});
        main_ = app::create_main_window();
        drain();
    }
    void TearDown() override
    {
        domain::destroy();
        commands::pending_slot().reset();
        ResourceManager::Unload();
        platform::destroy_window(main_);
        notus::impl::details::application().set_main_window(platform::window_handle::none);
    }
    void drain()
    {
        platform::message m;
        while (platform::peek_message(m)) {
            if (m.id == platform::msg::quit) {
                quit_seen_ = true;
                break;
            }
            platform::translate_message(m);
            platform::dispatch_message(m);
        }
    }
    platform::lparam address(notus::impl::details::winobj_virtual_window& w)
    {
        return reinterpret_cast<platform::lparam>(&w);
    }

    platform::window_handle main_ = platform::window_handle::none;
    bool quit_seen_ = false;
};

TEST_F(ShellWindow, TheStartWindowIsSmallWithABackBuffer)
{
    EXPECT_EQ(platform::get_client_rect(main_), (platform::rect{0, 0, 200, 200}));
    ASSERT_TRUE(notus::impl::details::screen_device());
    EXPECT_EQ(notus::impl::details::screen_device()->width(), 200);
}

TEST_F(ShellWindow, ACloseAsksToQuitAndLeavesTheWindow)
{
    EXPECT_EQ(app::main_window_proc(main_, platform::msg::set_focus, 0, 0), 0);
    EXPECT_EQ(app::main_window_proc(main_, platform::msg::kill_focus, 0, 0), 0);
    platform::post_message(main_, platform::msg::close, 0, 0);
    drain();
    drain();
    EXPECT_TRUE(quit_seen_);
    EXPECT_TRUE(platform::is_window(main_));
    // The quit stays raised: the next loop (the main loop after a dialog or a
    // start-up wait) ends too.
    platform::message m;
    ASSERT_TRUE(platform::peek_message(m));
    EXPECT_EQ(m.id, platform::msg::quit);
}

// The splash hold waits up to three seconds; a player who closes the window
// meanwhile must not watch it for the rest of them. A wait of an hour here:
// only the close can end it while the test runs (how soon it does is a
// figure of bench/shell).
TEST_F(ShellWindow, AStartUpWaitEndsAtTheClose)
{
    platform::post_message(main_, platform::msg::close, 0, 0);
    EXPECT_FALSE(app::wait_pumping_messages(3600));
    // The main loop after start-up still ends.
    platform::message m;
    ASSERT_TRUE(platform::peek_message(m));
    EXPECT_EQ(m.id, platform::msg::quit);
}

TEST_F(ShellWindow, AStartUpWaitWithoutACloseRunsItsTime)
{
    const std::uint32_t start = platform::tick_count() / 1000;
    EXPECT_TRUE(app::wait_pumping_messages(1));
    EXPECT_GE(platform::tick_count() / 1000 - start, 1u);
}

TEST_F(ShellWindow, TheDomainSizesItsMainFrameAndTheWindow)
{
    domain& d = domain::create();
    EXPECT_EQ(&d, domain::instance());
    EXPECT_EQ(d.main_frame_window().width(), 320);
    EXPECT_EQ(d.main_frame_window().height(), 240);
    EXPECT_EQ(platform::get_client_rect(main_), (platform::rect{0, 0, 320, 240}));
    ASSERT_TRUE(notus::impl::details::screen_device());
    EXPECT_EQ(notus::impl::details::screen_device()->width(), 320) << "the resize made a new back buffer at once";
    EXPECT_EQ(notus::impl::details::screen_device()->height(), 240);
    try {
        domain::create();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Only one domain is possible.");
    }
    domain::destroy();
    EXPECT_EQ(domain::instance(), nullptr) << "the pointer goes with the object";
}

TEST_F(ShellWindow, AResizeRebuildsTheBackBufferAndTellsTheFrameBeforeItReturns)
{
    recording_frame frame;
    frame.window_object().resize(200, 200);
    heard.clear();
    platform::resize_client(main_, 300, 180);
    EXPECT_EQ(notus::impl::details::screen_device()->width(), 300);
    EXPECT_EQ(notus::impl::details::screen_device()->height(), 180);
    EXPECT_EQ(heard, (std::vector<std::string>{"size 300x180"}));
}

TEST_F(ShellWindow, PrivateMessagesReachRegisteredDisplaysOnly)
{
    recording_view registered;
    registered.window_object().resize(40, 30);
    heard.clear();
    app::main_window_proc(main_, platform::msg::size_event, 0, address(registered.window_object()));
    platform::post_message(main_, platform::msg::user_event, 7, address(registered.window_object()));
    drain();
    EXPECT_EQ(heard, (std::vector<std::string>{"size 40x30", "user 7"}));

    heard.clear();
    auto* outside = new recording_view;
    notus::impl::details::winobj_virtual_window* gone = &outside->window_object();
    delete outside; // unregistered with its window object
    app::main_window_proc(main_, platform::msg::size_event, 0, reinterpret_cast<platform::lparam>(gone));
    platform::post_message(main_, platform::msg::user_event, 7, reinterpret_cast<platform::lparam>(gone));
    drain();
    EXPECT_TRUE(heard.empty());
}

TEST_F(ShellWindow, AWakeUpOfTheMainFrameRunsThePendingCommand)
{
    domain::create();
    commands::post_async(std::make_shared<counted_command>());
    EXPECT_EQ(commands_run, 0);
    drain();
    EXPECT_EQ(commands_run, 1);
    EXPECT_FALSE(commands::pending_slot());

    // While a nested scope is current (a dialog), the wake-up still reaches
    // the main frame of the outer scope.
    {
        notus::impl::details::display_scope dialog;
        commands::post_async(std::make_shared<counted_command>());
        drain();
    }
    EXPECT_EQ(commands_run, 2);
}

} // namespace
