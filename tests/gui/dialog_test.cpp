// Modal dialogs: their own scope, their loop's end, the close of the window
// during a dialog, and the asynchronous wake-up while one is open.
#include "gui/dialog.hpp"
#include "gui_fixture.hpp"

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
