// The options and users screens with the real dialogs over them, answered by
// input posted before the dialog's own loop runs, on the shipped resources.
#include "player_data/users.hpp"
#include "screens/options_form.hpp"
#include "screens/users_form.hpp"
#include "tests/screens/dialog_fixture.hpp"
#include "tests/support/users_on_disk.hpp"

namespace {

class options_users_dialogs : public dialog_test::dialogs {
protected:
    void SetUp() override
    {
        dialogs::SetUp();
        // The real question, counted: one that never came is told apart
        // from one answered Cancel.
        auto& ask = UsersForm::users_dialogs().confirm_delete;
        ask = [this, real = ask] {
            ++questions;
            return real();
        };
    }
    void TearDown() override
    {
        UsersForm::users_dialogs() = UsersForm::real_dialogs();
        dialogs::TearDown();
    }
    template <class S>
    S& current()
    {
        return *static_cast<S*>(host.current.get());
    }
    template <class B>
    void use_button(B& button, int item)
    {
        notus::impl::event record(notus::impl::make_clicked_event(item, 0));
        button.display().handle_event(record);
        drain();
    }

    int questions = 0;
};

TEST_F(options_users_dialogs, the_language_button_rebuilds_options_only_after_a_change)
{
    host.state.options.language = u"en";
    commands::ShowOptionsFormCommand().execute();
    auto& s = current<OptionsForm::screen>();

    // OK on the language already in use: the screen stays as it is.
    click_item(res::item::language_ok);
    use_button(*s.language, 9);
    EXPECT_FALSE(host.pending);
    EXPECT_EQ(host.state.options.language, u"en");

    // German chosen in the list, then OK: the screen is built again, in German.
    const ItemConfig& combo = ResourceManager::GetItemConfig(res::item::language_languages);
    click(combo.left + 30, combo.top + 10);
    click(combo.left + 30, combo.top + 20 + 25 + 12);
    click_item(res::item::language_ok);
    use_button(*s.language, 9);
    EXPECT_EQ(host.state.options.language, u"de");
    ASSERT_TRUE(host.pending);
    host.pending();
    EXPECT_EQ(current<OptionsForm::screen>().back->model().caption, u"Zur\u00fcck");
    EXPECT_EQ(current<OptionsForm::screen>().form_label->model().text, u"Optionen");
}

TEST_F(options_users_dialogs, delete_asks_the_ok_cancel_question_first)
{
    data_objects::users list(data_objects::users::empty_tag{});
    list.add_user(u"Ada");
    list.add_user(u"Bo");
    set_active_user(list, u"Ada");
    ASSERT_TRUE(list.save());
    commands::ShowUsersFormCommand().execute();
    auto& s = current<UsersForm::screen>();

    click_item(res::item::question_cancel); // Cancel
    answered("the delete question, answered Cancel", [&] { use_button(*s.buttons[2], 3); });
    ASSERT_EQ(questions, 1) << "Delete on the active user's row asked no question";
    EXPECT_EQ(s.users->list->model().count(), 2);
    EXPECT_EQ(test_support::users_on_disk().size(), 2u);

    click_item(res::item::question_ok); // OK
    answered("the delete question, answered OK", [&] { use_button(*s.buttons[2], 3); });
    ASSERT_EQ(questions, 2) << "Delete again asked no question";
    EXPECT_EQ(s.users->list->model().count(), 1);
    EXPECT_EQ(test_support::users_on_disk().active_user_name(), u"Bo");
}

} // namespace
