#pragma once
// The dialogs driven the way a player drives them: the real resources, input
// posted to the platform layer's queue before the dialog's own loop runs,
// the stand-in shell whose main frame the dialogs are built on.
#include <gtest/gtest.h>

#include "resource_manager/resource_manager.hpp"
#include "resource_manager/resource_names.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/view.hpp"
#include "platform/folders.hpp"
#include "player_data/user_management.hpp"
#include "screens/host.hpp"
#include "tests/gui/gui_fixture.hpp"
#include "tests/screens/frame_bound.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/test_support.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace dialog_test {

class dialogs : public gui_test::Gui {
protected:
    void SetUp() override
    {
        platform::reset_folders();
        Gui::SetUp();
        platform::resize_client(main, 480, 480);
        drain();
        ASSERT_TRUE(ResourceManager::Load(u"en", 480, 480)) << ResourceManager::LoadError();
        host.frame = std::make_shared<screens_test::frame_view>();
        host.frame->window_object().resize(480, 480);
        screens::install_host(&host);
    }
    void TearDown() override
    {
        host.frame.reset();
        screens::install_host(nullptr);
        ResourceManager::Unload();
        Gui::TearDown();
        platform::reset_folders();
    }

    // Input as the platform queues it: keys and characters to the window
    // that will have the keyboard when they arrive (the main window, or a
    // text entry), clicks to the main window. Nothing is dispatched here:
    // the dialog's own loop takes it, and the quit a button posts.
    void key_to(platform::window_handle to, platform::wparam vk)
    {
        platform::post_message(to, platform::msg::key_down, vk, 1);
        platform::post_message(to, platform::msg::key_up, vk,
                               platform::key_flags::previous_down | platform::key_flags::released | 1);
    }
    void key(platform::wparam vk) { key_to(main, vk); }
    void type(platform::window_handle entry, const std::u16string& text)
    {
        for (char16_t c : text)
            platform::post_message(entry, platform::msg::character, c, 1);
    }
    void click(int x, int y)
    {
        press(x, y);
        release(x, y);
    }
    // A click in the middle of an item of the loaded layout.
    void click_item(res::item_ref item)
    {
        const ItemConfig& c = ResourceManager::GetItemConfig(item);
        click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    }
    // A click on the OK of a notice (the question without Cancel): OK then
    // stands alone in the middle of the box.
    void click_notice_ok()
    {
        const ItemConfig& box = ResourceManager::GetItemConfig(res::item::question_box);
        const ItemConfig& ok = ResourceManager::GetItemConfig(res::item::question_ok);
        click((box.left + box.right) / 2, (ok.top + ok.bottom) / 2);
    }
    void close_window() { platform::post_message(main, platform::msg::close, 0, 0); }
    // The main loop's next step: true when it takes a quit the dialog left raised.
    bool main_loop_takes_quit() { return notus::impl::details::application().pump_message_step(); }

    // Runs `action`, which brings up a dialog (`which`, for the message)
    // whose answer the test posted before. Nothing else can answer it: a
    // dialog whose loop makes frame after frame with no message left to take
    // lost its answer (it went to the screen below before the dialog came,
    // where it may have opened another), and would wait for ever. A quit
    // then ends that loop, and any the action opens after it, and the test
    // fails at once, naming the dialog it waited for, instead of at ctest's
    // time-out. Frames counted as idle are made with nothing waiting, so the
    // count does not depend on the machine's speed; the frame bound stands
    // behind it for a loop that never runs dry.
    // A dialog that should refuse an answer and ask again is answered in
    // turns: each time it stands with all its input taken, the next turn
    // looks at it as the player would and posts the next answer. A dialog
    // that closed with turns still to come took an answer it should have
    // refused.
    void answered(const std::string& which, const std::function<void()>& action,
                  std::deque<std::function<void()>> turns = {})
    {
        constexpr int idle_frames = 10;
        int idle = 0;
        bool stranded = false;
        screens_test::frame_bound bound("the answer to " + which, [&] {
            if (platform::wait_message(0)) {
                idle = 0;
            } else if (!turns.empty()) {
                idle = 0;
                const std::function<void()> turn = std::move(turns.front());
                turns.pop_front();
                turn();
            } else if (++idle >= idle_frames) {
                stranded = true;
                platform::post_quit_message(0);
            }
        });
        action();
        EXPECT_FALSE(stranded) << "waiting for " << which
                               << ": a dialog stood with nothing left to answer it (the answer went elsewhere)";
        EXPECT_TRUE(turns.empty()) << which << " closed with " << turns.size()
                                   << " answer(s) of the player still to come: it took one it should have refused";
    }

    test_support::scoped_data_home home;
    screens_test::test_host host;
};

} // namespace dialog_test
