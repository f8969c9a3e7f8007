// Modal dialogs: their own scope, their loop's end, the close of the window
// during a dialog, and the asynchronous wake-up while one is open.
#include "gui/dialog.hpp"
#include "gui_fixture.hpp"

#include <SDL.h>

using namespace gui_test;
using notus::impl::details::display_scope;

namespace {

struct quitting_button {
    static inline bool* result = nullptr;
    template <class V>
    void on_event(V& v, notus::impl::ev_mouse& m)
    {
        if (m.action != notus::impl::mouse_action::up)
            return;
        *result = v.model().item_id == 2;
        platform::post_quit_message(0);
    }
};

using dialog_button = notus::view<notus::displays::virtual_window, std::tuple<quitting_button>, record_model>;

class test_dialog : public notus::impl::virtual_window_dialog {
public:
    void create() override
    {
        ok = std::make_shared<dialog_button>();
        cancel = std::make_shared<dialog_button>();
        ok->model().item_id = 2;
        ok->window_object().move_to(10, 10);
        ok->window_object().resize(30, 20);
        cancel->window_object().move_to(50, 10);
        cancel->window_object().resize(30, 20);
    }
    std::shared_ptr<dialog_button> ok, cancel;
};

// Asks the test dialog's question on its release, as a button that opens a
// dialog does; the dialog's buttons leave the answer in *quitting_button::result.
struct asking_button {
    template <class V>
    void on_event(V&, notus::impl::ev_mouse& m)
    {
        if (m.action != notus::impl::mouse_action::up)
            return;
        test_dialog d;
        d.create();
        d.run_modal();
    }
};

using asking_view = notus::view<notus::displays::virtual_window, std::tuple<asking_button>, record_model>;

// A press or release of the left button as the display server delivers it,
// with SDL's count of the clicks in its run.
void sdl_left(platform::window_handle main, int x, int y, bool down, int clicks = 1)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = platform::native_window_id(main);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<std::uint8_t>(clicks);
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void sdl_double_click(platform::window_handle main, int x, int y)
{
    for (int clicks : {1, 2}) {
        sdl_left(main, x, y, true, clicks);
        sdl_left(main, x, y, false);
    }
}

struct user_events {
    template <class V>
    void on_event(V& v, notus::impl::ev_user& u)
    {
        journal().push_back(v.model().name + ":user" + std::to_string(u.code));
    }
};

} // namespace

TEST_F(Gui, ADialogTakesTheInputUntilItsButtonPostsTheQuitAndTheMainLoopGoesOn)
{
    auto behind = std::make_shared<button_view>();
    place(*behind, 10, 10, 80, 30, "behind");
    display_scope* root = &scope();
    bool confirmed = false;
    quitting_button::result = &confirmed;
    journal().clear();
    {
        test_dialog d;
        d.create();
        press(15, 15); // over both the dialog's OK and the button behind
        release(15, 15);
        d.run_modal();
        EXPECT_TRUE(confirmed);
    }
    EXPECT_EQ(&scope(), root);
    // The button behind heard nothing and got no tick while the dialog ran;
    // once the dialog was gone it was painted again, as all of the screen is.
    EXPECT_EQ(journal(), std::vector<std::string>{"behind:paint"});
    // The quit was the dialog's: the main loop's next step goes on.
    EXPECT_FALSE(notus::impl::details::application().pump_message_step());
}

TEST_F(Gui, ClosingTheWindowDuringADialogEndsTheDialogAndThenTheMainLoop)
{
    bool confirmed = false;
    quitting_button::result = &confirmed;
    {
        test_dialog d;
        d.create();
        platform::post_message(main, platform::msg::close, 0, 0);
        d.run_modal();
    }
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(notus::impl::details::application().pump_message_step());
}

TEST_F(Gui, TheWakeUpForTheMainFrameArrivesWhileADialogScopeIsCurrent)
{
    using frame_view = notus::view<notus::displays::virtual_window_frame, std::tuple<user_events>, record_model>;
    auto frame = std::make_shared<frame_view>();
    frame->model().name = "frame";
    journal().clear();
    {
        display_scope nested;
        platform::post_message(main, platform::msg::user_event, 4,
                               reinterpret_cast<platform::lparam>(&frame->window_object()));
        drain();
        EXPECT_EQ(journal(), std::vector<std::string>{"frame:user4"});
    }
    // One addressed to an object no scope holds reaches nobody.
    journal().clear();
    auto gone = std::make_unique<notus::impl::details::winobj_virtual_window>(0);
    const auto address = reinterpret_cast<platform::lparam>(gone.get());
    gone.reset();
    platform::post_message(main, platform::msg::user_event, 5, address);
    drain();
    EXPECT_TRUE(journal().empty());
}

TEST(DialogText, TheCutKeepsSurrogatePairsWhole)
{
    const std::u16string thirty(30, u'a');
    struct row {
        std::u16string in, out;
    };
    const row rows[] = {
        {thirty, thirty},
        {thirty + u"b", thirty},
        {std::u16string(29, u'a') + u"\U0001F600", std::u16string(29, u'a')},
        {std::u16string(28, u'a') + u"\U0001F600" + u"b", std::u16string(28, u'a') + u"\U0001F600"},
        {u"", u""},
    };
    for (const row& r : rows)
        EXPECT_EQ(notus::impl::details::cut_to_characters(r.in, 30), r.out);
}

TEST_F(Gui, ADialogClosedInsideAnotherRepaintsEveryScopeBelowItRootFirst)
{
    auto behind = std::make_shared<label_view>();
    place(*behind, 0, 0, 200, 200, "behind");
    journal().clear();
    {
        notus::impl::virtual_window_dialog outer;
        auto box = std::make_shared<label_view>();
        place(*box, 20, 20, 180, 180, "outer");
        {
            notus::impl::virtual_window_dialog inner;
            auto small = std::make_shared<label_view>();
            place(*small, 40, 40, 90, 90, "inner");
        }
        // Where the inner box stood, the screen and then the outer box come back.
        EXPECT_EQ(journal(), (std::vector<std::string>{"behind:paint", "outer:paint"}));
        EXPECT_EQ(&scope(), &outer.scope);
        journal().clear();
    }
    EXPECT_EQ(journal(), std::vector<std::string>{"behind:paint"});
}

TEST_F(Gui, TheSecondClickOfADoubleClickNeverActsAcrossADialogItsFirstOpenedOrClosed)
{
    bool confirmed = false;
    quitting_button::result = &confirmed;

    // A button under the dialog's OK asks the question: the double click's
    // second click does not answer it; a single click on Cancel does.
    {
        auto asking = std::make_shared<asking_view>();
        place(*asking, 10, 10, 40, 30, "asking");
        sdl_double_click(main, 15, 15);
        sdl_left(main, 55, 15, true);
        sdl_left(main, 55, 15, false);
        drain();
        EXPECT_FALSE(confirmed) << "the second click answered the question the first one asked";
    }

    // A double click on OK: the first answers, the second does not reach the
    // button under OK once the dialog is gone.
    auto behind = std::make_shared<button_view>();
    place(*behind, 10, 10, 40, 30, "behind");
    journal().clear();
    {
        test_dialog d;
        d.create();
        sdl_double_click(main, 15, 15);
        d.run_modal();
    }
    EXPECT_TRUE(confirmed);
    drain();
    std::vector<std::string> heard;
    for (const std::string& j : journal())
        if (j.find(":mouse") != std::string::npos)
            heard.push_back(j);
    EXPECT_EQ(heard, std::vector<std::string>{});
}
