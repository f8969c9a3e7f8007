// The language dialog: its ways out, with and without Cancel, and the switch
// of every text to the chosen language.
#include "screens/language_dialog.hpp"
#include "tests/screens/dialog_fixture.hpp"

#include <functional>

namespace {

using dialog_test::dialogs;

class language_dialog : public dialogs {
protected:
    // The middle of the closed row's text, and of list row i once it is open.
    void open_list()
    {
        const ItemConfig& c = ResourceManager::GetItemConfig(res::item::language_languages);
        click(c.left + 30, c.top + 10);
    }
    void choose_row(int i)
    {
        const ItemConfig& c = ResourceManager::GetItemConfig(res::item::language_languages);
        click(c.left + 30, c.top + 20 + 25 * i + 12);
    }
};

} // namespace

TEST_F(language_dialog, opens_on_the_current_language_and_without_cancel_on_the_first_start)
{
    struct opening {
        const char* name;
        std::u16string current;
        bool cancel_allowed;
        std::u16string shown;
    };
    const opening openings[] = {
        {"English, first start", u"en", false, u"en"},
        {"German, from the options", u"de", true, u"de"},
        {"a code the resources lack", u"fr", true, u"en"},
    };
    for (const opening& o : openings) {
        SCOPED_TRACE(o.name);
        change_language_dialog_type d(host.main_frame(), o.current, o.cancel_allowed);
        d.create();
        EXPECT_EQ(d.form->combo_box->label_box->model().text, o.shown);
        EXPECT_EQ(d.form->combo_box->list->model().count(), 2);
        EXPECT_EQ(d.form->cancel != nullptr, o.cancel_allowed);
        EXPECT_EQ(d.form->caption->model().text, u"Language");
        EXPECT_TRUE(d.form->ok->window_object().focused);
    }
}

TEST_F(language_dialog, every_way_out_of_the_dialog)
{
    struct way {
        const char* name;
        bool cancel_allowed;
        std::function<void()> input;
        bool result;
        bool changed;
        std::u16string language;
        bool program_ends = false;
    };
    // clang-format off
    const way ways[] = {
        {"OK on the current language", false, [&] { click_item(res::item::language_ok); }, true, false, u"en"},
        {"Return on the focused OK", false, [&] { key(platform::vk::return_key); }, true, false, u"en"},
        {"Cancel", true, [&] { click_item(res::item::language_cancel); }, false, false, u"en"},
        {"German chosen, then Cancel",
         true,
         [&] {
             open_list();
             choose_row(1);
             click_item(res::item::language_cancel);
         },
         false, false, u"en"},
        // Escape is no key of the dialog's: the click after it counts.
        {"Escape, then OK",
         false,
         [&] {
             key(platform::vk::escape);
             click_item(res::item::language_ok);
         },
         true, false, u"en"},
        // A press on OK while the list is open only closes the list.
        {"the list left open, OK twice",
         false,
         [&] {
             open_list();
             click_item(res::item::language_ok);
             click_item(res::item::language_ok);
         },
         true, false, u"en"},
        // Last: once the window is closed the quit stays raised for good.
        {"the window closed", false, [&] { close_window(); }, false, false, u"en", true},
    };
    // clang-format on
    for (const way& w : ways) {
        SCOPED_TRACE(w.name);
        host.state.options.language = u"en";
        commands::LanguageChangeCommand request(w.cancel_allowed);
        request.changed = true;
        w.input();
        EXPECT_EQ(show_change_language_dialog(request), w.result);
        EXPECT_EQ(request.changed, w.changed);
        EXPECT_EQ(host.state.options.language, w.language);
        EXPECT_EQ(ResourceManager::GetItemConfig(res::item::name_editor_cancel).text, u"Cancel");
        EXPECT_EQ(main_loop_takes_quit(), w.program_ends);
        drain();
    }
}

TEST_F(language_dialog, another_language_confirmed_switches_every_text_and_the_option)
{
    host.state.options.language = u"en";
    commands::LanguageChangeCommand request(true);
    open_list();
    choose_row(1);
    click_item(res::item::language_ok);
    EXPECT_TRUE(show_change_language_dialog(request));
    EXPECT_TRUE(request.changed);
    EXPECT_EQ(host.state.options.language, u"de");
    EXPECT_EQ(ResourceManager::GetItemConfig(res::item::name_editor_cancel).text, u"Abbrechen");
    EXPECT_EQ(ResourceManager::GetItemConfig(res::item::wait_box).text, u"Bitte warten");
    // The dialog and its notice are gone; the main loop goes on.
    EXPECT_EQ(notus::impl::details::display_scope::current()->z_order().size(), 1u);
    EXPECT_FALSE(main_loop_takes_quit());

    // And back, from a dialog that now speaks German.
    commands::LanguageChangeCommand back(false);
    open_list();
    choose_row(0);
    click_item(res::item::language_ok);
    EXPECT_TRUE(show_change_language_dialog(back));
    EXPECT_TRUE(back.changed);
    EXPECT_EQ(ResourceManager::GetItemConfig(res::item::name_editor_cancel).text, u"Cancel");
}

TEST_F(language_dialog, a_language_that_lacks_anything_is_not_taken_and_the_player_is_told_what)
{
    // German, as the check sees it, lacks a form; English lacks nothing.
    host.missing = [] {
        return ResourceManager::GetItemConfig(res::item::name_editor_cancel).text == u"Abbrechen"
                   ? std::string("it has no form 14")
                   : std::string();
    };
    host.state.options.language = u"en";
    commands::LanguageChangeCommand request(true);
    open_list();
    choose_row(1);
    click_item(res::item::language_ok);
    // The notice that follows: its own OK closes it.
    click_notice_ok();
    test_support::stderr_capture capture;
    EXPECT_TRUE(show_change_language_dialog(request));
    const std::string said = capture.take();
    EXPECT_FALSE(request.changed);
    EXPECT_EQ(host.state.options.language, u"en");
    EXPECT_EQ(ResourceManager::GetItemConfig(res::item::name_editor_cancel).text, u"Cancel")
        << "the English texts are back";
    EXPECT_NE(said.find("the language \"de\" is incomplete and was not chosen: it has no form 14"), std::string::npos)
        << said;
    // Both dialogs and the notice are gone; the main loop goes on.
    EXPECT_EQ(notus::impl::details::display_scope::current()->z_order().size(), 1u);
    EXPECT_FALSE(main_loop_takes_quit());
    host.missing = nullptr;
}
