// The user-name editor: its ways out, the rules a name follows, and the
// users screen's New user, which writes the name typed in it to the users
// file.
#include "app/game_fonts.hpp"
#include "player_data/users.hpp"
#include "screens/editbox_dialog.hpp"
#include "screens/users_form.hpp"
#include "tests/screens/dialog_fixture.hpp"
#include "tests/support/layer_state.hpp"
#include "tests/support/users_on_disk.hpp"

#include <SDL.h>

#include <deque>
#include <functional>
#include <vector>

namespace {

using dialog_test::dialogs;

struct ended {
    bool result;
    std::u16string text;
    bool program_ends;
};

class name_dialog : public dialogs {
protected:
    // Opens the editor with a starting text, gives the input (the entry's
    // window passed along) and runs it to its end.
    ended run(const std::u16string& start, const std::function<void(platform::window_handle)>& input)
    {
        ended e{};
        {
            editbox_dialog d(host.main_frame());
            d.starting_text = start;
            d.prompt = u"Your name";
            d.create();
            input(d.form->entry->window_object().native_window());
            d.run_modal();
            e.result = d.form->result;
            e.text = d.form->text;
        }
        e.program_ends = main_loop_takes_quit();
        drain();
        return e;
    }
};

std::vector<std::u16string> user_names()
{
    std::vector<std::u16string> names;
    const data_objects::users list = test_support::users_on_disk();
    for (const auto& u : list)
        names.push_back(u->name);
    return names;
}

} // namespace

TEST_F(name_dialog, opens_with_the_prompt_the_starting_text_and_the_entry_focused)
{
    editbox_dialog d(host.main_frame());
    d.starting_text = u"Bob";
    d.prompt = u"New name";
    d.create();
    EXPECT_EQ(d.form->prompt->model().text, u"New name");
    EXPECT_EQ(platform::get_window_text(d.form->entry->window_object().native_window()), u"Bob");
    EXPECT_TRUE(d.form->entry->window_object().focused);
    EXPECT_EQ(d.form->ok->model().caption, u"OK");
    EXPECT_EQ(d.form->cancel->model().caption, u"Cancel");
}

TEST_F(name_dialog, every_way_out_of_the_editor)
{
    struct way {
        const char* name;
        std::function<void(platform::window_handle)> input;
        ended expected;
        std::u16string start = u"";
    };
    // clang-format off
    const way ways[] = {
        {"typed, OK clicked",
         [&](platform::window_handle e) {
             type(e, u"Ada");
             click_item(res::item::name_editor_ok);
         },
         {true, u"Ada", false}},
        {"typed, Cancel clicked: the text is kept, unconfirmed",
         [&](platform::window_handle e) {
             type(e, u"Ada");
             click_item(res::item::name_editor_cancel);
         },
         {false, u"Ada", false}},
        {"Tab to OK, Return",
         [&](platform::window_handle e) {
             type(e, u"Ada");
             key_to(e, platform::vk::tab);
             key(platform::vk::return_key);
         },
         {true, u"Ada", false}},
        {"Up to OK, Right to Cancel, Space",
         [&](platform::window_handle e) {
             type(e, u"Ada");
             key_to(e, platform::vk::up);
             key(platform::vk::right);
             key(platform::vk::space);
         },
         {false, u"Ada", false}},
        // Return and Escape in the entry do nothing: the click after them counts.
        {"Return and Escape in the entry, then Cancel",
         [&](platform::window_handle e) {
             type(e, u"Ada");
             key_to(e, platform::vk::return_key);
             key_to(e, platform::vk::escape);
             click_item(res::item::name_editor_cancel);
         },
         {false, u"Ada", false}},
        {"the starting text kept, OK", [&](platform::window_handle) { click_item(res::item::name_editor_ok); }, {true, u"Eve", false},
         u"Eve"},
        // Last: once the window is closed the quit stays raised for good.
        {"the window closed", [&](platform::window_handle e) {
             type(e, u"Ada");
             close_window();
         },
         {false, u"", true}},
    };
    // clang-format on
    for (const way& w : ways) {
        SCOPED_TRACE(w.name);
        const ended e = run(w.start, w.input);
        EXPECT_EQ(e.result, w.expected.result);
        EXPECT_EQ(e.text, w.expected.text);
        EXPECT_EQ(e.program_ends, w.expected.program_ends);
    }
}

TEST_F(name_dialog, the_rules_a_typed_name_follows)
{
    const std::u16string emoji = u"\U0001F600"; // two UTF-16 units
    struct rule {
        const char* name;
        std::u16string typed;
        bool accepted; // else OK is refused and Cancel ends the dialog
        std::u16string text;
    };
    // clang-format off
    const rule rules[] = {
        {"nothing typed", u"", false, u""},
        {"only spaces", u"    ", false, u""},
        {"only no-break and ideographic spaces", u"\u00A0\u3000", false, u""},
        {"spaces around", u"  Ada Lovelace  ", true, u"Ada Lovelace"},
        {"thirty characters", std::u16string(30, u'x'), true, std::u16string(30, u'x')},
        {"thirty-one characters", std::u16string(31, u'x'), true, std::u16string(30, u'x')},
        // The pair would pass the limit and is refused whole; the letter after it fits.
        {"a surrogate pair across the cut", std::u16string(29, u'x') + emoji + u"y", true,
         std::u16string(29, u'x') + u"y"},
        {"a surrogate pair ending at the cut", std::u16string(28, u'x') + emoji + u"y", true,
         std::u16string(28, u'x') + emoji},
        {"a space at the cut", std::u16string(29, u'x') + u" y", true, std::u16string(29, u'x')},
        {"control characters", u"A\tB\u0001C\u007F\rD", true, u"ABCD"},
    };
    // clang-format on
    for (const rule& r : rules) {
        SCOPED_TRACE(r.name);
        const ended e = run(u"", [&](platform::window_handle entry) {
            type(entry, r.typed);
            click_item(res::item::name_editor_ok);
            click_item(res::item::name_editor_cancel);
        });
        EXPECT_EQ(e.result, r.accepted);
        EXPECT_EQ(e.text, r.text);
    }
}

TEST_F(name_dialog, a_refused_name_gives_the_keyboard_back_to_the_entry)
{
    editbox_dialog d(host.main_frame());
    d.create();
    const auto entry = d.form->entry->window_object().native_window();
    click_item(res::item::name_editor_ok);
    drain();
    EXPECT_TRUE(d.form->entry->window_object().focused);
    EXPECT_EQ(platform::get_focus(), entry);
    type(entry, u"Ada");
    click_item(res::item::name_editor_ok);
    d.run_modal();
    EXPECT_TRUE(d.form->result);
    EXPECT_EQ(d.form->text, u"Ada");
}

TEST_F(name_dialog, a_refused_name_says_why_in_the_prompt)
{
    editbox_dialog d(host.main_frame());
    d.prompt = u"Your name";
    d.create();
    type(d.form->entry->window_object().native_window(), u"   ");
    click_item(res::item::name_editor_ok);
    drain();
    EXPECT_EQ(d.form->prompt->model().text, ResourceManager::GetString(res::text::name_refused_empty));
    EXPECT_NE(d.form->prompt->model().text, u"Your name");
}

TEST_F(name_dialog, the_entry_takes_no_more_than_thirty_characters_as_they_are_typed)
{
    editbox_dialog d(host.main_frame());
    d.create();
    const auto entry = d.form->entry->window_object().native_window();
    struct typing {
        std::u16string typed;
        std::u16string held;
    };
    const typing cases[] = {
        {std::u16string(40, u'W'), std::u16string(30, u'W')},
        {std::u16string(31, u'\u738B'), std::u16string(30, u'\u738B')},
        {std::u16string(30, u'x'), std::u16string(30, u'x')},
    };
    for (const typing& c : cases) {
        platform::set_window_text(entry, u"");
        type(entry, c.typed);
        drain();
        EXPECT_EQ(platform::get_window_text(entry), c.held);
    }
    // A starting text (a rename's old name) is shown whole; typing adds nothing to it.
    platform::set_window_text(entry, std::u16string(30, u'a'));
    type(entry, u"b");
    drain();
    EXPECT_EQ(platform::get_window_text(entry), std::u16string(30, u'a'));
}

// The limit counts what the name will be: blanks an empty name's refusal
// would leave behind take none of it.
TEST_F(name_dialog, a_blank_name_refused_leaves_the_whole_limit_for_the_name_typed_next)
{
    editbox_dialog d(host.main_frame());
    d.prompt = u"Your name";
    d.create();
    const auto entry = d.form->entry->window_object().native_window();
    type(entry, u"   ");
    click_item(res::item::name_editor_ok);
    drain();
    EXPECT_EQ(d.form->prompt->model().text, ResourceManager::GetString(res::text::name_refused_empty));
    EXPECT_EQ(platform::get_window_text(entry), u"");
    type(entry, std::u16string(36, u'k'));
    drain();
    EXPECT_EQ(platform::get_window_text(entry), std::u16string(30, u'k'));
    click_item(res::item::name_editor_ok);
    d.run_modal();
    EXPECT_TRUE(d.form->result);
    EXPECT_EQ(d.form->text, std::u16string(30, u'k'));
}

TEST_F(name_dialog, a_refusal_says_why_and_typing_brings_the_prompt_back)
{
    editbox_dialog d(host.main_frame());
    d.prompt = u"Your name";
    d.refusal = [](const std::u16string& name) { return name == u"Bo" ? 422 : 0; };
    d.create();
    const auto entry = d.form->entry->window_object().native_window();
    const auto prompt = [&] { return d.form->prompt->model().text; };

    struct step {
        const char* what;
        std::function<void()> input;
        std::u16string shown;
    };
    const step steps[] = {
        {"OK on nothing", [&] { click_item(res::item::name_editor_ok); },
         ResourceManager::GetString(res::text::name_refused_empty)},
        {"typing resumes", [&] { type(entry, u"B"); }, u"Your name"},
        {"OK on a taken name",
         [&] {
             type(entry, u"o");
             click_item(res::item::name_editor_ok);
         },
         ResourceManager::GetString(res::text::name_taken)},
        {"the refusal stays while nothing is typed", [&] { key_to(entry, platform::vk::tab); },
         ResourceManager::GetString(res::text::name_taken)},
        {"typing resumes again",
         [&] {
             key_to(main, platform::vk::tab);
             key_to(main, platform::vk::tab);
             type(entry, u"b");
         },
         u"Your name"},
    };
    for (const step& s : steps) {
        s.input();
        drain();
        EXPECT_EQ(prompt(), s.shown) << s.what;
        EXPECT_FALSE(main_loop_takes_quit()) << s.what << ": the dialog ended";
    }
    click_item(res::item::name_editor_ok);
    d.run_modal();
    EXPECT_TRUE(d.form->result);
    EXPECT_EQ(d.form->text, u"Bob");
}

// Tab goes to whatever has the keyboard, as a real key press does: from the
// entry to OK, to Cancel and back to the entry, where typing lands again.
TEST_F(name_dialog, tab_cycles_entry_ok_cancel_and_back_to_the_entry)
{
    editbox_dialog d(host.main_frame());
    d.create();
    drain();
    const auto entry = d.form->entry->window_object().native_window();
    const auto has_keyboard = [&]() -> std::string {
        if (d.form->entry->window_object().focused)
            return platform::get_focus() == entry ? "entry" : "entry without the keyboard";
        if (d.form->ok->window_object().focused)
            return "OK";
        if (d.form->cancel->window_object().focused)
            return "Cancel";
        return "nothing";
    };
    const auto tab = [&] {
        const auto to = platform::get_focus();
        key_to(to == platform::window_handle::none ? main : to, platform::vk::tab);
        drain();
    };
    ASSERT_EQ(has_keyboard(), "entry");
    const char* expected[] = {"OK", "Cancel", "entry", "OK"};
    for (const char* e : expected) {
        tab();
        EXPECT_EQ(has_keyboard(), e);
    }
    tab();
    tab();
    ASSERT_EQ(has_keyboard(), "entry");
    type(platform::get_focus(), u"Ada");
    click_item(res::item::name_editor_ok);
    d.run_modal();
    EXPECT_TRUE(d.form->result);
    EXPECT_EQ(d.form->text, u"Ada");
}

// The users screen's New user as the game runs it: the name dialog over the
// screen, answered by typing and clicks as the display delivers them. They
// wait in its queue until the dialog's loop takes them, and the typing then
// goes to what has the keyboard: the dialog's entry, which does not exist yet
// when the answer is given.
class new_user_by_name : public name_dialog {
    // Made before the fonts are loaded, which it puts back at the end.
    test_support::layer_state_guard layers_;

protected:
    // The game's font, so the dialog's prompt shows as the player reads it.
    void SetUp() override
    {
        name_dialog::SetUp();
        load_fonts(game_font_boxes());
    }

    void type_as_player(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = platform::native_window_id(main);
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void click_as_player(res::item_ref item)
    {
        const ItemConfig& c = ResourceManager::GetItemConfig(item);
        for (const bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = platform::native_window_id(main);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = (c.left + c.right) / 2;
            e.button.y = (c.top + c.bottom) / 2;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
    }

    // The pixels of the name dialog's box from just inside its top edge down
    // to its entry: the header band, where the prompt shows.
    std::vector<std::uint8_t> prompt_band() const
    {
        const ItemConfig& box = ResourceManager::GetItemConfig(res::item::name_editor_box);
        const ItemConfig& entry = ResourceManager::GetItemConfig(res::item::name_editor_entry);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> window = platform::read_window_pixels(main, w, h);
        std::vector<std::uint8_t> band;
        // Clear of the box's rounded corners, whose edge shows what lies below.
        for (int y = box.top + 3; y < entry.top - 2 && y < h; ++y)
            for (int x = box.left + 8; x < box.right - 8 && x < w; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
                band.insert(band.end(), window.begin() + at, window.begin() + at + 3);
            }
        return band;
    }
    // The band as the name dialog shows it with prompt text `text`, on its
    // first frame over the screen as it stands.
    std::vector<std::uint8_t> band_saying(int text)
    {
        std::vector<std::uint8_t> seen;
        editbox_dialog d(host.main_frame());
        d.prompt = ResourceManager::GetString(text);
        d.create();
        auto& app = notus::impl::details::application();
        app.set_frame_observer([&] {
            if (seen.empty()) {
                seen = prompt_band();
                platform::post_quit_message(0);
            }
        });
        d.run_modal();
        app.set_frame_observer({});
        return seen;
    }
};

TEST_F(new_user_by_name, the_name_typed_is_added_once_to_the_file_and_the_screen)
{
    {
        data_objects::users list(data_objects::users::empty_tag{});
        list.add_user(u"Ada");
        set_active_user(list, u"Ada");
        ASSERT_TRUE(list.save());
    }
    commands::ShowUsersFormCommand().execute();
    auto& screen = *static_cast<UsersForm::screen*>(host.current.get());
    const auto ok = res::item::name_editor_ok;
    const auto cancel = res::item::name_editor_cancel;
    const std::vector<std::uint8_t> taken = band_saying(UsersForm::name_taken_text);
    ASSERT_FALSE(taken.empty()) << "no frame of the dialog was made";
    ASSERT_TRUE(taken != band_saying(UsersForm::new_user_prompt_text)) << "the band shows no prompt";

    // The dialog after OK on a name another user has, as the player sees it:
    // open, the name still in its entry, the prompt saying it is taken; no
    // user added. Were the dialog to let the name through, the list would
    // refuse it all the same, but the player would be back on the screen
    // without a word.
    const auto refused_as_taken = [&](const std::u16string& typed, const std::vector<std::u16string>& users) {
        const platform::window_handle focus = platform::get_focus();
        EXPECT_TRUE(focus != platform::window_handle::none && focus != main)
            << "the keyboard is not in the name dialog's entry";
        EXPECT_EQ(platform::get_window_text(focus), typed) << "the name dialog's entry";
        EXPECT_TRUE(prompt_band() == taken) << "the prompt does not say the name is taken";
        EXPECT_EQ(user_names(), users) << "a user added while the dialog asks again";
    };
    struct step {
        const char* name;
        std::function<void()> answer;
        std::vector<std::u16string> users;
        // Each time the dialog asks again.
        std::deque<std::function<void()>> turns = {};
    };
    const step steps[] = {
        {"a new name",
         [&] {
             type_as_player("Bob");
             click_as_player(ok);
         },
         {u"Ada", u"Bob"}},
        {"spaces around the name go",
         [&] {
             type_as_player("  Cy  ");
             click_as_player(ok);
         },
         {u"Ada", u"Bob", u"Cy"}},
        {"a name taken, then cancelled",
         [&] {
             type_as_player("Ada");
             click_as_player(ok);
         },
         {u"Ada", u"Bob", u"Cy"},
         {[&] {
             refused_as_taken(u"Ada", {u"Ada", u"Bob", u"Cy"});
             click_as_player(cancel);
         }}},
        {"a name taken, then typed on to another",
         [&] {
             type_as_player("Bob");
             click_as_player(ok);
         },
         {u"Ada", u"Bob", u"Cy", u"Bobby"},
         {[&] {
             refused_as_taken(u"Bob", {u"Ada", u"Bob", u"Cy"});
             type_as_player("by");
             click_as_player(ok);
         }}},
        {"the same name in other letter case",
         [&] {
             type_as_player("ada");
             click_as_player(ok);
         },
         {u"Ada", u"Bob", u"Cy", u"Bobby", u"ada"}},
        {"typed, then cancelled",
         [&] {
             type_as_player("Dee");
             click_as_player(cancel);
         },
         {u"Ada", u"Bob", u"Cy", u"Bobby", u"ada"}},
        {"OK on no name, then cancelled",
         [&] {
             click_as_player(ok);
             click_as_player(cancel);
         },
         {u"Ada", u"Bob", u"Cy", u"Bobby", u"ada"}},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        s.answer();
        answered(
            "the name dialog",
            [&] {
                notus::impl::event press(notus::impl::make_clicked_event(res::item::users_new_user.item(), 0));
                screen.buttons[0]->display().handle_event(press);
                drain();
            },
            s.turns);
        EXPECT_EQ(user_names(), s.users);
        std::vector<std::u16string> rows;
        for (const auto& row : screen.users->list->model().items)
            rows.push_back(*row);
        EXPECT_EQ(rows, s.users);
    }
}
