// The ok/cancel question and the wait notice.
#include "resource_manager/resource_manager.hpp"
#include "resource_manager/resource_names.hpp"
#include "screens/ok_cancel_dialog.hpp"
#include "screens/wait_form.hpp"
#include "tests/screens/dialog_fixture.hpp"

#include <functional>

namespace {

using dialog_test::dialogs;

// The colour of the box's body, away from its header band and texts.
bool shows_box_body(platform::window_handle window, int x, int y)
{
    // Reads the window itself, not the screen device. A failed read or a point past the right or
    // bottom edge counts as no box.
    int w = 0, h = 0;
    const auto pixels = platform::read_window_pixels(window, w, h);
    if (pixels.empty() || x >= w || y >= h)
        return false;
    // Four bytes a pixel, row after row: in a window 480 wide, (10, 2) starts at byte (2 * 480 +
    // 10) * 4 = 3880.
    const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
    return pixels[at + 2] == 216 && pixels[at + 1] == 236 && pixels[at] == 231;
}

} // namespace

TEST_F(dialogs, the_question_shows_its_texts_and_opens_with_ok_focused)
{
    ok_cancel_dialog d;
    d.caption = u"Replay";
    d.message = u"A game is in progress.";
    d.create();
    EXPECT_EQ(d.form->box->model().text, u"Replay");
    EXPECT_EQ(d.form->message->model().text, u"A game is in progress.");
    EXPECT_EQ(d.form->ok->model().caption, u"OK");
    EXPECT_EQ(d.form->cancel->model().caption, u"Cancel");
    EXPECT_TRUE(d.form->ok->window_object().focused);
    // The dialog has a scope of its own, which becomes the current one on create(), before any
    // modal loop runs.
    EXPECT_EQ(notus::impl::details::display_scope::current(), &d.scope);
}

// A notice (no Cancel) centres its OK in the box; a question keeps OK beside
// Cancel.
TEST_F(dialogs, a_notice_centres_its_ok_and_a_question_keeps_ok_beside_cancel)
{
    const ItemConfig& box = ResourceManager::GetItemConfig(res::item::question_box);
    for (const bool notice : {true, false}) {
        ok_cancel_dialog d;
        d.caption = u"Replay";
        d.message = u"The replay could not be read.";
        // Set before create(), so that the controls are laid out for the right case. A notice
        // still has its Cancel control, only hidden.
        d.offer_cancel = !notice;
        d.create();
        const auto& ok = d.form->ok->window_object();
        const auto& cancel = d.form->cancel->window_object();
        EXPECT_EQ(cancel.visible != 0, !notice);
        if (notice)
            EXPECT_EQ(ok.left - box.left, box.right - ok.right);
        else
            EXPECT_LT(ok.right, cancel.left);
    }
}

TEST_F(dialogs, every_way_out_of_the_question)
{
    struct way {
        const char* name;
        std::function<void()> input;
        bool result;
        bool program_ends;
    };
    // The input of each row is queued before the modal loop starts, and the loop then takes it
    // from the queue.
    const way ways[] = {
        {"click on OK", [&] { click_item(res::item::question_ok); }, true, false},
        {"click on Cancel", [&] { click_item(res::item::question_cancel); }, false, false},
        {"Return on the focused OK", [&] { key(platform::vk::return_key); }, true, false},
        {"Space on the focused OK", [&] { key(platform::vk::space); }, true, false},
        {"Down to Cancel, then Return",
         [&] {
             key(platform::vk::down);
             key(platform::vk::return_key);
         },
         false, false},
        // Escape is no key of the dialog's: the click after it still counts.
        {"Escape, then OK",
         [&] {
             key(platform::vk::escape);
             click_item(res::item::question_ok);
         },
         true, false},
        // Last: once the window is closed the quit stays raised for good.
        {"the window closed", [&] { close_window(); }, false, true},
    };
    auto* behind = notus::impl::details::display_scope::current();
    // A copy, so that it still holds the old order when compared after the dialog has come and
    // gone.
    const auto listed_behind = behind->z_order();
    for (const way& w : ways) {
        SCOPED_TRACE(w.name);
        bool result = false;
        {
            ok_cancel_dialog d;
            d.caption = u"Question";
            d.create();
            // The input comes after create(), when the controls it aims at exist, and before
            // run_modal(), which would otherwise wait for an answer.
            w.input();
            d.run_modal();
            // Taken out before the brace destroys the dialog. The scope checks below need it gone.
            result = d.result();
        }
        EXPECT_EQ(result, w.result);
        // A close that arrives in the dialog's loop must end the dialog and still reach the main
        // loop as a quit.
        EXPECT_EQ(main_loop_takes_quit(), w.program_ends);
        drain();
        // Nothing of the dialog is left in the scope behind it.
        EXPECT_EQ(notus::impl::details::display_scope::current(), behind);
        EXPECT_EQ(behind->z_order(), listed_behind);
    }
}

TEST_F(dialogs, a_question_asked_from_a_dialog_returns_to_that_dialog)
{
    ok_cancel_dialog outer;
    outer.create();
    // Queued while only the outer dialog exists, but taken by the inner one, whose loop is the
    // first to run.
    click_item(res::item::question_cancel);
    EXPECT_FALSE(screens::ask_ok_cancel(u"Inner", u"Sure?"));
    EXPECT_EQ(notus::impl::details::display_scope::current(), &outer.scope);
    // Queued once the inner question is gone, so this click answers the outer one.
    click_item(res::item::question_ok);
    outer.run_modal();
    EXPECT_TRUE(outer.result());
}

TEST_F(dialogs, the_wait_notice_is_on_the_window_before_any_frame_and_goes_with_its_form)
{
    const ItemConfig& box = ResourceManager::GetItemConfig(res::item::wait_box);
    // Four pixels in from the left edge and six up from the bottom, clear of the header and the
    // text.
    const int x = box.left + 4, y = box.bottom - 6;
    EXPECT_FALSE(shows_box_body(main, x, y));
    std::size_t listed = 0;
    {
        const auto notice = wait_form::show();
        // No frame runs between show() and this read, so show() itself must have put the notice on
        // the window.
        EXPECT_TRUE(shows_box_body(main, x, y));
        EXPECT_EQ(notice->box->model().text, u"Please wait");
        EXPECT_EQ(notice->notice->model().text, u"Loading the texts");
        listed = notus::impl::details::display_scope::current()->z_order().size();
    }
    // The form is destroyed at the brace and takes its two controls, the box and the text, out of
    // the z-order.
    EXPECT_EQ(notus::impl::details::display_scope::current()->z_order().size(), listed - 2);
}
