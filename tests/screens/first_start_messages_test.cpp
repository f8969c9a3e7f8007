// The first start's messages over the start-up background while the skin
// loads, as the loading wait shows them for a slow loader.
#include "game/skin_loading.hpp"
#include "graphics/devices.hpp"
#include "screens/first_start_dialog.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/screens/dialog_fixture.hpp"

#include <atomic>
#include <thread>

namespace {

using dialog_test::dialogs;
using paint_test::at;
using paint_test::pixel;

const pixel backdrop{30, 20, 10, 255}; // B, G, R, A

// The loading wait's view of the window: messages painted for real, and a
// loader that ends after a given number of one-second waits.
class message_screen final : public skin::loading_screen {
public:
    message_screen(platform::window_handle window, std::shared_ptr<notus::displays::display> frame, int polls)
        : window_(window)
        , frame_(std::move(frame))
        , polls_(polls)
    {}
    void present(int x, int y, int w, int h) override { platform::present_rect(window_, {x, y, x + w, y + h}); }
    void wait_one_second() override
    {
        if (++waits == polls_)
            end_loader();
    }
    void show_first_start_text(int caption, int text) override
    {
        auto& buffer = *notus::impl::details::screen_device();
        mark_wiped.push_back(at(buffer, 2, 2) == backdrop);
        captions.push_back(screens::show_first_start_text(caption, text, frame_).caption);
        // A mark beside the box, which the next message must wipe.
        buffer.ren_base.copy_pixel(2, 2, agg::rgba8(255, 0, 0, 255));
    }
    void end_loader()
    {
        release = true;
        while (worker && worker->still_active())
            std::this_thread::yield();
    }

    std::atomic<bool> release{false};
    skin::loader_thread_handle* worker = nullptr;
    int waits = 0;
    std::vector<std::u16string> captions;
    std::vector<bool> mark_wiped;

private:
    platform::window_handle window_;
    std::shared_ptr<notus::displays::display> frame_;
    int polls_;
};

class first_start_messages : public dialogs {
protected:
    void SetUp() override
    {
        dialogs::SetUp();
        background_surface() = std::make_shared<notus::traits::device::offscreen>(480, 480);
        background_surface()->clear(agg::rgba8(backdrop.r, backdrop.g, backdrop.b, 255));
    }
    void TearDown() override
    {
        background_surface().reset();
        dialogs::TearDown();
    }

    // The loading wait on the first start around a loader that ends after `polls` waits.
    std::vector<std::u16string> wait_for(int polls, std::vector<bool>* wiped = nullptr)
    {
        message_screen screen(main, host.main_frame(), polls);
        skin::loader_thread_handle worker([&screen] {
            while (!screen.release.load())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            return 1u;
        });
        screen.worker = &worker;
        if (polls == 0)
            screen.end_loader();
        skin::wait_for_loader(worker, true, screen);
        worker.finish();
        if (wiped)
            *wiped = screen.mark_wiped;
        return screen.captions;
    }

    // Whether the window shows the message box's body colour at a point.
    bool window_shows_box(int x, int y)
    {
        int w = 0, h = 0;
        const auto pixels = platform::read_window_pixels(main, w, h);
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return !pixels.empty() && pixels[i + 2] == 216 && pixels[i + 1] == 236 && pixels[i] == 231;
    }
};

} // namespace

TEST_F(first_start_messages, a_slow_loader_sees_every_message_in_turn_each_over_a_fresh_background)
{
    std::vector<bool> wiped;
    const auto captions = wait_for(50, &wiped);
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"Welcome to Varnholt", u"Towers", u"Creatures", u"Money",
                                                     u"Waves", u"Lives", u"Almost done"}));
    // The first message comes before any mark was made.
    ASSERT_EQ(wiped.size(), captions.size());
    EXPECT_EQ(std::count(wiped.begin() + 1, wiped.end(), false), 0);
    const ItemConfig& box = ResourceManager::GetItemConfig(res::item::first_start_box);
    EXPECT_TRUE(window_shows_box(box.left + 4, box.bottom - 6));
    // The mark is outside the box: only the background shows there.
    EXPECT_FALSE(window_shows_box(2, 2));
}

TEST_F(first_start_messages, a_loader_done_before_the_first_poll_leaves_the_welcome_alone)
{
    EXPECT_EQ(wait_for(0), std::vector<std::u16string>{u"Welcome to Varnholt"});
}

TEST_F(first_start_messages, the_message_replaces_the_items_own_text_and_keeps_to_its_box)
{
    const std::u16string body = u"one two three four five six seven eight nine ten eleven twelve";
    std::u16string long_body;
    for (int i = 0; i < 12; ++i)
        long_body += body + u" ";
    constexpr int welcome = res::text::first_start_caption, tip = res::text::first_start_first_tip;
    ResourceManager::SetStrings(
        {{welcome, u"Short"}, {welcome + 1, u"Just a line."}, {tip, u"Long"}, {tip + 1, long_body}});

    const auto first = screens::show_first_start_text(welcome, welcome + 1, host.main_frame());
    EXPECT_EQ(first.caption, u"Short");
    EXPECT_EQ(first.lines, std::vector<std::u16string>{u"Just a line."});

    const auto second = screens::show_first_start_text(tip, tip + 1, host.main_frame());
    const ItemConfig& text = ResourceManager::GetItemConfig(res::item::first_start_text);
    const ItemConfig& box = ResourceManager::GetItemConfig(res::item::first_start_box);
    // More lines than the text box holds; the box below the text stays clear.
    EXPECT_GT(second.lines.size() * 20, static_cast<std::size_t>(text.bottom - text.top));
    for (int y = text.bottom + 1; y < box.bottom - 3; ++y)
        EXPECT_TRUE(window_shows_box((text.left + text.right) / 2, y)) << "row " << y;
    // Nothing of the messages is left registered.
    EXPECT_EQ(notus::impl::details::display_scope::current()->z_order().size(), 1u);
}
