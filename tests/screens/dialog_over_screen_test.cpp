// Dialogs over the screens the way a player sees them: the shipped layout,
// the main frame painting the start-up background as the real one does, and
// what the window shows compared before a dialog opened, while it is open
// and after it closed. A dialog paints its own box and nothing else; once it
// is gone the screen below is back whole.
#include "app/main_frame.hpp"
#include "graphics/devices.hpp"
#include "player_data/hiscore_table.hpp"
#include "player_data/users.hpp"
#include "screens/hiscore_map_form.hpp"
#include "screens/game_start.hpp"
#include "screens/options_form.hpp"
#include "screens/replay_form.hpp"
#include "screens/users_form.hpp"
#include "tests/screens/frame_bound.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/users_on_disk.hpp"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The real main frame's paint alone: the start-up background where a pass repaints.
using background_painter =
    notus::view<notus::displays::virtual_window_frame, std::tuple<mainwindow::size_paint>, std::u16string>;

struct window_pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

class dialog_over_screen : public screens_test::screen_flow {
protected:
    void SetUp() override
    {
        screen_flow::SetUp();
        ASSERT_TRUE(ResourceManager::Load(u"en", 480, 480)) << ResourceManager::LoadError();
        set_up_board();
        new_game_for_board();
        // A background no screen looks like: stripes in every channel.
        auto background = std::make_shared<notus::traits::device::offscreen>(480, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x) {
                std::uint8_t* p = background->pixels() + y * background->stride() + x * 4;
                p[0] = static_cast<std::uint8_t>(x * 7);
                p[1] = static_cast<std::uint8_t>(y * 5);
                p[2] = static_cast<std::uint8_t>((x + y) * 3);
                p[3] = 255;
            }
        background_surface() = background;
        painter = std::make_shared<background_painter>();
        painter->window_object().resize(480, 480);
    }
    void TearDown() override
    {
        host.current.reset();
        painter.reset();
        background_surface().reset();
        screen_flow::TearDown();
    }

    // Frames as the main loop makes them, repainted parts presented, until the
    // screen's opening band has grown and nothing is left to repaint.
    void settle()
    {
        for (int i = 0; i < 40; ++i) {
            auto* s = notus::impl::details::display_scope::current();
            notus::impl::details::present_repainted(main, s->repaint_dirty_displays(nullptr));
            drain();
        }
    }
    // The one repaint pass of the frame that follows, presented.
    void next_frame()
    {
        auto* s = notus::impl::details::display_scope::current();
        notus::impl::details::present_repainted(main, s->repaint_dirty_displays(nullptr));
    }
    window_pixels shown() const
    {
        window_pixels p;
        p.bytes = platform::read_window_pixels(main, p.width, p.height);
        return p;
    }
    // The pixels that differ, outside the rectangle given (none: everywhere).
    static int differing(const window_pixels& a, const window_pixels& b, const ItemConfig* except = nullptr)
    {
        if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size())
            return -1;
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (except && x >= except->left && x < except->right && y >= except->top && y < except->bottom)
                    continue;
                const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
                if (a.bytes[at] != b.bytes[at] || a.bytes[at + 1] != b.bytes[at + 1] ||
                    a.bytes[at + 2] != b.bytes[at + 2])
                    ++n;
            }
        return n;
    }
    void post_click(int x, int y)
    {
        platform::post_message(main, platform::msg::lbutton_down, platform::mouse_flags::left,
                               platform::make_lparam(x, y));
        platform::post_message(main, platform::msg::lbutton_up, 0, platform::make_lparam(x, y));
    }
    void post_click_item(res::item_ref item)
    {
        const ItemConfig& c = ResourceManager::GetItemConfig(item);
        post_click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    }
    // A notice's OK (the question without Cancel) stands alone in the middle
    // of the box.
    void post_click_notice_ok()
    {
        const ItemConfig& box = ResourceManager::GetItemConfig(res::item::question_box);
        const ItemConfig& ok = ResourceManager::GetItemConfig(res::item::question_ok);
        post_click((box.left + box.right) / 2, (ok.top + ok.bottom) / 2);
    }

    // Runs `open`, which shows the dialog of `box` and returns once it is
    // closed; on the dialog's first frame the window is looked at and
    // `answer` posts the input that closes it. Checks the window outside the
    // dialog's box while it was open, and the whole window on the first frame
    // after it closed (a later ordinary repaint would hide a close that
    // repaints nothing), against the screen before. A dialog that never opens
    // fails at once; one that does not close fails within the frame bound,
    // and so does every later dialog of the test, each at its first frame.
    void expect_screen_kept(const char* what, res::item_ref box_item, const std::function<void()>& open,
                            const std::function<void()>& answer)
    {
        SCOPED_TRACE(what);
        ASSERT_FALSE(screens_test::frame_bound::gave_up()) << "not checked: a wait before it was given up";
        settle();
        const window_pixels before = shown();
        window_pixels during;
        bool seen = false;
        {
            const screens_test::frame_bound bound(std::string("the dialog of \"") + what + "\" to close", [&] {
                if (seen)
                    return;
                seen = true;
                during = shown();
                answer();
            });
            open();
        }
        ASSERT_TRUE(seen) << "waited for the dialog of \"" << what << "\" to open: no frame of it was made";
        const ItemConfig& box = ResourceManager::GetItemConfig(box_item);
        EXPECT_EQ(differing(before, during, &box), 0) << "the screen beside the open dialog changed";
        EXPECT_GT(differing(before, during), 0) << "the dialog did not show";
        ASSERT_FALSE(screens_test::frame_bound::gave_up()) << "its close is not checked";
        next_frame();
        EXPECT_EQ(differing(before, shown()), 0) << "the first frame after the close did not show the screen whole";
        settle();
        EXPECT_EQ(differing(before, shown()), 0) << "the screen did not stay whole";
    }

    // The press gives the button the focus; it has it before the screen is
    // looked at, so the ring is the same before and after.
    template <class B>
    static void focus_on(B& button)
    {
        notus::impl::details::display_scope::current()->set_focus(&button.window_object());
    }
    // A click on a button as the main loop sees it: the press is painted by a
    // frame before the release arrives, whose handler may run a dialog.
    template <class B>
    void press_and_release(B& button)
    {
        const auto& w = button.window_object();
        const auto at = platform::make_lparam((w.left + w.right) / 2, (w.top + w.bottom) / 2);
        platform::post_message(main, platform::msg::lbutton_down, platform::mouse_flags::left, at);
        drain();
        auto* s = notus::impl::details::display_scope::current();
        notus::impl::details::present_repainted(main, s->repaint_dirty_displays(nullptr));
        platform::post_message(main, platform::msg::lbutton_up, 0, at);
        drain();
    }

    std::shared_ptr<background_painter> painter;
};

TEST_F(dialog_over_screen, every_dialog_of_the_users_screen_leaves_the_screen_as_it_was)
{
    data_objects::users list(data_objects::users::empty_tag{});
    list.add_user(u"Ada");
    set_active_user(list, u"Ada");
    ASSERT_TRUE(list.save());
    commands::ShowUsersFormCommand().execute();
    auto& s = current<UsersForm::screen>();

    struct way {
        const char* what;
        std::size_t button; // of the users screen: new, rename, delete
        res::item_ref box;
        res::item_ref answer;
    };
    using item = res::item;
    const way ways[] = {
        {"new user, cancelled", 0, item::name_editor_box, item::name_editor_cancel},
        {"new user, OK on no name", 0, item::name_editor_box, item::name_editor_ok},
        {"rename, cancelled", 1, item::name_editor_box, item::name_editor_cancel},
        {"rename to the same name", 1, item::name_editor_box, item::name_editor_ok},
        // The last user cannot go: a notice says so, the row stays, and so
        // does the screen.
        {"delete of the last user, told", 2, item::question_box, item::question_ok},
    };
    for (const way& w : ways) {
        focus_on(*s.buttons[w.button]);
        expect_screen_kept(
            w.what, w.box, [&] { press_and_release(*s.buttons[w.button]); },
            [&] {
                if (w.answer == item::name_editor_ok && w.button == 0) {
                    // OK on the empty box is refused; Cancel then closes.
                    post_click_item(item::name_editor_ok);
                    post_click_item(item::name_editor_cancel);
                } else if (w.answer == item::question_ok && w.button == 2) {
                    post_click_notice_ok();
                } else {
                    post_click_item(w.answer);
                }
            });
        EXPECT_EQ(s.users->list->model().count(), 1);
        EXPECT_EQ(*s.users->list->model().items[0], u"Ada");
    }
    EXPECT_EQ(test_support::users_on_disk().size(), 1u);
}

TEST_F(dialog_over_screen, the_replay_question_and_notice_leave_the_hiscore_map_as_it_was)
{
    hiscore_table table(0);
    table.insert(4210, hiscore_entry{3, u"Ada", {{4, 4, 0, 0}, {4, 8, 1, 2}, {8, 6, 3, 1}, {12, 4, 5, 0}}});
    table.insert(980, hiscore_entry{4, u"Emeka", {{5, 5, 6, 4}}});
    ASSERT_TRUE(table.save(board_state().margin));
    // The first entry's replay can be read; the second's is not there.
    std::ofstream(platform::to_path(get_settings_folder() + replay_file_name(0, 3))) << "0\n7,1\n2\n1,40\n";
    // A question that the answer below cannot close would never end.
    ASSERT_TRUE(replay_game_form::read_stored_replay(0, 3).usable());
    ASSERT_FALSE(replay_game_form::read_stored_replay(0, 4).usable());
    NewGameForm::start_game(*game, 0, host.state.options);
    ASSERT_TRUE(game->game_started);

    struct way {
        const char* what;
        int entry;
        res::item_ref answer;
        bool notice; // OK alone
    };
    const way ways[] = {
        {"a game in progress, kept", 0, res::item::question_cancel, false},
        {"a replay that cannot be read", 1, res::item::question_ok, true},
    };
    for (const way& w : ways) {
        commands::ShowHiScoreMapFormCommand{w.entry, 0}.execute();
        auto* map = host.current.get();
        auto& m = current<hiscore_map_form::screen>();
        focus_on(*m.glyphs[1]);
        expect_screen_kept(
            w.what, res::item::question_box,
            [&] {
                press_and_release(*m.glyphs[1]);
                settle();
                run_pending();
            },
            [&] {
                if (w.notice)
                    post_click_notice_ok();
                else
                    post_click_item(w.answer);
            });
        EXPECT_EQ(host.current.get(), map);
        EXPECT_TRUE(game->game_started);
        EXPECT_FALSE(game->replay_playing);
    }
}

TEST_F(dialog_over_screen, the_language_dialog_leaves_the_options_as_they_were)
{
    host.state.options.language = u"en";
    commands::ShowOptionsFormCommand().execute();
    auto& s = current<OptionsForm::screen>();
    focus_on(*s.language);
    const auto open = [&] { press_and_release(*s.language); };
    expect_screen_kept("cancelled", res::item::language_box, open,
                       [&] { post_click_item(res::item::language_cancel); });
    expect_screen_kept("OK on the language in use", res::item::language_box, open,
                       [&] { post_click_item(res::item::language_ok); });
    EXPECT_FALSE(host.pending);
}

} // namespace
