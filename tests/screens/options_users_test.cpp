// The options and users screens played with posted input on the dummy video
// driver, checked against the active user's state, the audio engine's calls
// and the files in the settings folder.
#include <gtest/gtest.h>

#include "foundation/utf.hpp"
#include "resource_manager/resource_manager.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "platform/folders.hpp"
#include "platform/disk_seam.hpp"
#include "platform/safe_file.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "screens/host.hpp"
#include "screens/menu_form.hpp"
#include "screens/options_form.hpp"
#include "screens/users_form.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/users_on_disk.hpp"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

namespace {

// Forms 11 and 16 as the shipped layout places them.
std::vector<ItemConfig> options_and_users_layout()
{
    std::vector<ItemConfig> items = screens_test::layout();
    auto add = [&](res::item_ref item, int tab, int order, int l, int t, int r, int b, std::u16string text = u"") {
        items.push_back(screens_test::layout_item(item, tab, order, l, t, r, b, std::move(text)));
    };
    add(res::item::users_background, 0, 0, 60, 20, 420, 460);
    add(res::item::users_title, 0, 0, 80, 32, 400, 62, u"Users");
    add(res::item::users_names, 1, 1, 90, 74, 390, 274);
    add(res::item::users_new_user, 2, 1, 90, 290, 234, 324, u"New");
    add(res::item::users_rename, 2, 2, 246, 290, 390, 324, u"Rename");
    add(res::item::users_delete, 2, 3, 90, 336, 234, 370, u"Delete");
    add(res::item::users_play_as, 2, 4, 140, 400, 340, 434, u"Select");
    add(res::item::users_back, 2, 5, 246, 336, 390, 370, u"Back");
    add(res::item::options_background, 0, 0, 60, 30, 420, 450);
    add(res::item::options_title, 0, 0, 80, 44, 400, 76, u"Options");
    add(res::item::options_sound, 1, 1, 100, 96, 380, 126, u"Sound");
    add(res::item::options_music_caption, 0, 0, 100, 146, 380, 170, u"Music");
    add(res::item::options_music_volume, 2, 1, 100, 174, 380, 198);
    add(res::item::options_effects_caption, 0, 0, 100, 218, 380, 242, u"Effects");
    add(res::item::options_effects_volume, 3, 1, 100, 246, 380, 270);
    add(res::item::options_language, 4, 1, 140, 300, 340, 334, u"Language");
    add(res::item::options_back, 4, 2, 140, 390, 340, 424, u"Back");
    return items;
}

class ScreensTest : public screens_test::screen_flow {
protected:
    void SetUp() override
    {
        screen_flow::SetUp();
        ResourceManager::SetItemConfigs(options_and_users_layout());
    }
    void TearDown() override
    {
        UsersForm::users_dialogs() = UsersForm::real_dialogs();
        screen_flow::TearDown();
    }

    // Users in file order; the first named is active.
    // The first user is active, and the state holds its settings.
    void write_users(std::initializer_list<const char16_t*> names)
    {
        data_objects::users list(data_objects::users::empty_tag{});
        for (const char16_t* n : names)
            list.add_user(n);
        set_active_user(list, *names.begin());
        ASSERT_TRUE(list.save());
        host.state.session.take(list.active_id(), *names.begin());
    }
};

// ---- options ---------------------------------------------------------------

using OptionsScreen = ScreensTest;

TEST_F(OptionsScreen, OpensOnTheStoredOptionsWithoutTouchingTheMixer)
{
    struct row {
        int music, effects;
        bool sound;
        int music_thumb, effects_thumb;
    };
    // Hand-edited or older files may hold volumes the sliders do not have.
    const row rows[] = {
        {30, 45, true, 30, 45}, {0, 60, false, 0, 60},    {61, 64, true, 60, 60},
        {-1, 63, true, 0, 60},  {100, -40, false, 60, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.music) + "/" + std::to_string(r.effects));
        host.state.options.music_volume = r.music;
        host.state.options.effects_volume = r.effects;
        host.state.options.sound = r.sound;
        const user_options before = host.state.options;
        ASSERT_NO_THROW(commands::ShowOptionsFormCommand().execute());
        auto& s = current<OptionsForm::screen>();
        EXPECT_EQ(s.music->model().position, r.music_thumb);
        EXPECT_EQ(s.effects->model().position, r.effects_thumb);
        EXPECT_EQ(s.sound->model().checked, r.sound);
        EXPECT_TRUE(s.back->window_object().focused);
        EXPECT_TRUE(host.engine.calls.empty());
        EXPECT_EQ(host.state.options, before);
        EXPECT_FALSE(host.pending);
    }
}

TEST_F(OptionsScreen, ASettingsFileWithVolumesOutOfRangeOpens)
{
    write_users({u"Ada"});
    const data_objects::users list = test_support::users_on_disk();
    // A file as the game writes it, with the volumes edited by hand.
    user_settings record(u"Ada");
    record.options.music_volume = 1;
    record.options.effects_volume = 2;
    const std::string written = user_settings_document(record);
    for (const char* effects : {"-1", "100"}) {
        SCOPED_TRACE(effects);
        std::string bytes = written;
        bytes.replace(bytes.find("sound_wav value=\"1\""), 19, "sound_wav value=\"63\"");
        bytes.replace(bytes.find("sound_music value=\"2\""), 21, std::string("sound_music value=\"") + effects + "\"");
        ASSERT_TRUE(platform::save_file(platform::to_path(user_settings_path(list.active_id())), bytes));
        host.state = {};
        apply_user_settings(host.state, &host.engine);
        host.engine.calls.clear();
        ASSERT_NO_THROW(commands::ShowOptionsFormCommand().execute());
        auto& s = current<OptionsForm::screen>();
        EXPECT_EQ(s.music->model().position, 60);
        EXPECT_EQ(s.effects->model().position, effects == std::string("-1") ? 0 : 60);
    }
}

TEST_F(OptionsScreen, EachSliderMoveSetsBothVolumesInTheOptionsAndTheMixer)
{
    host.state.options.music_volume = 30;
    host.state.options.effects_volume = 45;
    commands::ShowOptionsFormCommand().execute();
    auto& s = current<OptionsForm::screen>();
    auto* scope = notus::impl::details::display_scope::current();

    scope->set_focus(&s.effects->window_object());
    key(platform::vk::right);
    EXPECT_EQ(host.state.options.effects_volume, 46);
    EXPECT_EQ(host.state.options.music_volume, 30);
    EXPECT_EQ(host.engine.calls, (std::vector<std::string>{"music 30", "effects 46"}));

    host.engine.calls.clear();
    scope->set_focus(&s.music->window_object());
    key(platform::vk::left);
    key(platform::vk::left);
    EXPECT_EQ(host.state.options.music_volume, 28);
    EXPECT_EQ(host.engine.calls, (std::vector<std::string>{"music 29", "effects 46", "music 28", "effects 46"}));

    // The ends hold: no step below 0.
    host.state.options.music_volume = 0;
    host.state.options.effects_volume = 0;
    commands::ShowOptionsFormCommand().execute();
    auto& again = current<OptionsForm::screen>();
    host.engine.calls.clear();
    notus::impl::details::display_scope::current()->set_focus(&again.music->window_object());
    key(platform::vk::left);
    EXPECT_EQ(host.state.options.music_volume, 0);
    EXPECT_TRUE(host.engine.calls.empty());
}

TEST_F(OptionsScreen, TheSoundBoxPausesAndResumesAtOnceAndBackGoesToTheMenu)
{
    commands::ShowOptionsFormCommand().execute();
    auto& s = current<OptionsForm::screen>();
    ASSERT_TRUE(s.sound->model().checked);
    // The check box at item (16, 2): a click on its box.
    click(110, 111);
    EXPECT_FALSE(s.sound->model().checked);
    EXPECT_FALSE(host.state.options.sound);
    EXPECT_TRUE(host.engine.is_paused);
    key(platform::vk::space);
    EXPECT_TRUE(s.sound->model().checked);
    EXPECT_TRUE(host.state.options.sound);
    EXPECT_EQ(host.engine.calls, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_FALSE(host.pending);

    // Escape does nothing; Return on the focused Back posts the menu.
    notus::impl::details::display_scope::current()->set_focus(&s.back->window_object());
    key(platform::vk::escape);
    EXPECT_FALSE(host.pending);
    key(platform::vk::return_key);
    EXPECT_TRUE(host.pending);
}

TEST_F(OptionsScreen, VolumesSetHereAreSavedAtQuitAndComeBackAtTheNextStart)
{
    write_users({u"Ada", u"Bo"});
    apply_user_settings(host.state, &host.engine);
    commands::ShowOptionsFormCommand().execute();
    auto& s = current<OptionsForm::screen>();
    auto* scope = notus::impl::details::display_scope::current();
    scope->set_focus(&s.music->window_object());
    for (int i = 0; i < 12; ++i)
        key(platform::vk::right);
    scope->set_focus(&s.effects->window_object());
    for (int i = 0; i < 5; ++i)
        key(platform::vk::left);
    click(110, 111);

    // A clean quit saves the active user's options.
    ASSERT_TRUE(save_user_settings(host.state));
    host.current.reset();
    const data_objects::users list = test_support::users_on_disk();
    const std::string bytes = test_support::read_file(platform::to_path(user_settings_path(list.active_id())));
    EXPECT_NE(bytes.find("sound_wav value=\"42\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("sound_music value=\"25\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("sound value=\"false\""), std::string::npos) << bytes;

    // The next start reads them back into a fresh state and the screen shows them.
    host.state = {};
    host.engine = {};
    apply_user_settings(host.state, &host.engine);
    EXPECT_EQ(host.engine.calls, (std::vector<std::string>{"music 42", "effects 25", "pause"}));
    commands::ShowOptionsFormCommand().execute();
    auto& next = current<OptionsForm::screen>();
    EXPECT_EQ(next.music->model().position, 42);
    EXPECT_EQ(next.effects->model().position, 25);
    EXPECT_FALSE(next.sound->model().checked);
}

// ---- users -----------------------------------------------------------------

// The dialogs answered from a script; every question asked is noted.
struct scripted_dialogs {
    struct answer {
        bool ok;
        std::u16string text;
    };
    std::deque<answer> answers;
    std::vector<std::string> asked;
    // Run once, before the next answer: what another program does while a
    // question is open.
    std::function<void()> meanwhile;

    void install()
    {
        // As the editor does: a refused name is said and the player answers
        // again, until a name goes through or the editor is cancelled.
        UsersForm::users_dialogs().edit_name = [this](std::u16string& name, int prompt,
                                                      const UsersForm::name_refusal& refuse) {
            asked.push_back("name " + std::to_string(prompt));
            for (;;) {
                std::u16string typed = name;
                if (!take(&typed))
                    return false;
                if (const int why = typed.empty() || !refuse ? 0 : refuse(typed)) {
                    asked.push_back("refused " + std::to_string(why));
                    continue;
                }
                name = typed;
                return true;
            }
        };
        UsersForm::users_dialogs().confirm_delete = [this] {
            asked.push_back("delete?");
            return take(nullptr);
        };
        UsersForm::users_dialogs().tell = [this](const std::u16string& caption, int text) {
            asked.push_back("told " + std::to_string(text) + " under " + wstring_to_utf8(caption));
        };
    }
    bool take(std::u16string* name)
    {
        if (auto m = std::exchange(meanwhile, nullptr))
            m();
        if (answers.empty())
            return false;
        const answer a = answers.front();
        answers.pop_front();
        if (a.ok && name)
            *name = a.text;
        return a.ok;
    }
};

class UsersScreen : public ScreensTest {
protected:
    std::vector<std::u16string> shown()
    {
        std::vector<std::u16string> names;
        for (const auto& item : current<UsersForm::screen>().users->list->model().items)
            names.push_back(*item);
        return names;
    }
    int selected() { return current<UsersForm::screen>().users->list->model().selected; }
    static bool add_to_file(const std::u16string& name)
    {
        data_objects::users list = test_support::users_on_disk();
        return list.add_user(name) && list.save();
    }
    static std::vector<std::u16string> in_file()
    {
        const data_objects::users list = test_support::users_on_disk();
        std::vector<std::u16string> names;
        for (const auto& u : list)
            names.push_back(u->name);
        return names;
    }
    using entries = std::vector<std::pair<std::u16string, std::int32_t>>;
    static std::filesystem::path settings(const std::string& name)
    {
        return platform::to_path(get_settings_folder()) / name;
    }
    // A fresh folder whose list names these users in this order, `active`
    // the active id, each with a settings file (music 10 + id) and a data
    // file of their own; the state holds the active user's settings. The
    // files as they stand then.
    std::map<std::string, std::string> folder_of(const entries& users, std::int32_t active)
    {
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            std::filesystem::remove_all(f.path());
        std::int32_t next = 0;
        std::string list;
        for (const auto& [name, id] : users) {
            list += test_support::user_record(name, id);
            next = std::max(next, id + 1);
            user_settings own(name);
            own.options.music_volume = 10 + id;
            EXPECT_TRUE(write_user_settings(own, id));
            test_support::write_file(settings("UserData" + std::to_string(id) + ".txt"), "data");
        }
        test_support::write_file(settings("users.txt"), std::to_string(next) + "\n" + std::to_string(active) + list);
        host.state = user_state{};
        apply_user_settings(host.state, &host.engine);
        return folder_files();
    }
    static std::map<std::string, std::string> folder_files()
    {
        std::map<std::string, std::string> files;
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            files[f.path().filename().string()] = test_support::read_file(f.path());
        return files;
    }
    // The id of each row, as the screen acts on them, and of each user of
    // the file in its order: the two must go in step.
    std::vector<std::int32_t> row_ids() { return current<UsersForm::screen>().ids; }
    static std::vector<std::int32_t> file_ids()
    {
        std::vector<std::int32_t> ids;
        for (const auto& u : test_support::users_on_disk())
            ids.push_back(u->id);
        return ids;
    }
    int first_visible() { return current<UsersForm::screen>().users->list->model().first_visible; }

    // A press on row i of the list at item (11, 5).
    void pick_row(int i) { click(110, 74 + 25 * i + 12); }
    // A press on the button of item (11, item).
    void press_button(int item)
    {
        notus::impl::event record(notus::impl::make_clicked_event(item, 0));
        for (const auto& b : current<UsersForm::screen>().buttons)
            if (b->model().item_id == item)
                b->display().handle_event(record);
        drain();
    }

    scripted_dialogs dialogs;
};

TEST_F(UsersScreen, ListsEveryUserWithTheActiveOneSelected)
{
    write_users({u"Bo", u"Ada", u"Cy"});
    {
        data_objects::users list = test_support::users_on_disk();
        set_active_user(list, u"Cy");
        ASSERT_TRUE(list.save());
        host.state.session.take(list.active_id(), u"Cy");
    }
    commands::ShowUsersFormCommand().execute();
    EXPECT_EQ(shown(), (std::vector<std::u16string>{u"Bo", u"Ada", u"Cy"}));
    EXPECT_EQ(selected(), 2);
    auto& s = current<UsersForm::screen>();
    EXPECT_EQ(s.caption->model().text, u"Users");
    EXPECT_EQ(s.buttons[3]->model().caption, u"Select");
}

// A hand-edited list of many users at one id is shown from one read of the
// file: every read gives each user after the first a free id, a look at the
// disk each, so one read too many costs as much again.
TEST_F(UsersScreen, AListOfManyUsersSharingAnIdIsShownFromOneRead)
{
    constexpr int count = 2000;
    std::string bytes = "1\n0";
    std::vector<std::u16string> names;
    for (int k = 0; k < count; ++k) {
        names.push_back(utf8_to_wstring("Player " + std::to_string(k)));
        bytes += "\n" + std::to_string(names.back().size()) + "\n";
        for (char16_t c : names.back())
            bytes += {static_cast<char>(c), '\0'};
        bytes += "\n0";
    }
    const auto folder = platform::to_path(get_settings_folder());
    test_support::write_file(folder / "users.txt", bytes);
    test_support::file_opens opens(folder);
    commands::ShowUsersFormCommand().execute();
    EXPECT_EQ(opens.of("users.txt"), 1);
    EXPECT_EQ(shown(), names);
    EXPECT_EQ(selected(), 0);
}

TEST_F(UsersScreen, FlowAgainstTheFilesOnDisk)
{
    write_users({u"Ada", u"Bo"});
    host.state.options.music_volume = 12; // Ada's current options, not yet saved
    dialogs.install();
    commands::ShowUsersFormCommand().execute();
    using names = std::vector<std::u16string>;

    struct step {
        const char* what;
        std::function<void()> act;
        names list;    // the screen's entries
        int selection; // the screen's selected entry
        names file;    // users.txt, in order
        const char16_t* active;
        std::vector<std::string> asked;
    };
    auto answer = [&](bool ok, std::u16string text = u"") { dialogs.answers.push_back({ok, std::move(text)}); };
    const std::u16string long_name(40, u'x');
    // clang-format off
    const step steps[] = {
        {"add", [&] { answer(true, u"Cy"); press_button(1); }, {u"Ada", u"Bo", u"Cy"}, 0,
         {u"Ada", u"Bo", u"Cy"}, u"Ada", {"name 401"}},
        {"a taken name is refused, saying why", [&] { answer(true, u"Bo"); answer(false); press_button(1); },
         {u"Ada", u"Bo", u"Cy"}, 0, {u"Ada", u"Bo", u"Cy"}, u"Ada", {"name 401", "refused 422"}},
        {"after the refusal another name goes through",
         [&] { answer(true, u"Cy"); answer(true, u"Di"); press_button(1); }, {u"Ada", u"Bo", u"Cy", u"Di"}, 0,
         {u"Ada", u"Bo", u"Cy", u"Di"}, u"Ada", {"name 401", "refused 422"}},
        {"a name in other letter case is another name", [&] { answer(true, u"di"); press_button(1); },
         {u"Ada", u"Bo", u"Cy", u"Di", u"di"}, 0, {u"Ada", u"Bo", u"Cy", u"Di", u"di"}, u"Ada", {"name 401"}},
        {"delete the two just added", [&] { pick_row(4); answer(true); press_button(3); pick_row(3); answer(true); press_button(3); pick_row(0); },
         {u"Ada", u"Bo", u"Cy"}, 0, {u"Ada", u"Bo", u"Cy"}, u"Ada", {"delete?", "delete?"}},
        {"an empty name is refused", [&] { answer(true, u""); press_button(1); }, {u"Ada", u"Bo", u"Cy"}, 0,
         {u"Ada", u"Bo", u"Cy"}, u"Ada", {"name 401"}},
        {"a long name is cut to 30", [&] { answer(true, long_name); press_button(1); },
         {u"Ada", u"Bo", u"Cy", std::u16string(30, u'x')}, 0, {u"Ada", u"Bo", u"Cy", std::u16string(30, u'x')},
         u"Ada", {"name 401"}},
        {"rename the active user", [&] { answer(true, u"Ada L"); press_button(2); },
         {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')}, 0, {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')},
         u"Ada L", {"name 400"}},
        {"rename to another user's name is refused, saying why",
         [&] { answer(true, u"Cy"); answer(false); press_button(2); },
         {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')}, 0, {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')},
         u"Ada L", {"name 400", "refused 422"}},
        {"rename to the user's own name is no change and no refusal",
         [&] { answer(true, u"Ada L"); press_button(2); },
         {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')}, 0, {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')},
         u"Ada L", {"name 400"}},
        {"rename to nothing is refused", [&] { answer(true, u""); press_button(2); },
         {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')}, 0, {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')},
         u"Ada L", {"name 400"}},
        {"a cancelled delete", [&] { answer(false); press_button(3); },
         {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')}, 0, {u"Ada L", u"Bo", u"Cy", std::u16string(30, u'x')},
         u"Ada L", {"delete?"}},
        {"delete the active user", [&] { answer(true); press_button(3); }, {u"Bo", u"Cy", std::u16string(30, u'x')},
         -1, {u"Bo", u"Cy", std::u16string(30, u'x')}, u"Bo", {"delete?"}},
        {"no selection: rename, delete and select do nothing",
         [&] {
             press_button(2);
             press_button(3);
             press_button(4);
         },
         {u"Bo", u"Cy", std::u16string(30, u'x')}, -1, {u"Bo", u"Cy", std::u16string(30, u'x')}, u"Bo", {}},
        {"pick a row and delete it", [&] { pick_row(2); answer(true); press_button(3); }, {u"Bo", u"Cy"}, -1,
         {u"Bo", u"Cy"}, u"Bo", {"delete?"}},
        {"select", [&] { pick_row(1); press_button(4); }, {u"Bo", u"Cy"}, 1, {u"Bo", u"Cy"}, u"Cy", {}},
        {"delete down to the last user", [&] { pick_row(0); answer(true); press_button(3); }, {u"Cy"}, -1,
         {u"Cy"}, u"Cy", {"delete?"}},
        {"the last user: told so, not asked", [&] { pick_row(0); press_button(3); }, {u"Cy"}, 0, {u"Cy"}, u"Cy",
         {"told 421 under question"}},
    };
    // clang-format on
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        dialogs.asked.clear();
        host.pending = nullptr;
        s.act();
        EXPECT_EQ(shown(), s.list);
        EXPECT_EQ(selected(), s.selection);
        EXPECT_EQ(in_file(), s.file);
        EXPECT_EQ(test_support::users_on_disk().active_user_name(), s.active);
        EXPECT_EQ(dialogs.asked, s.asked);
        EXPECT_TRUE(dialogs.answers.empty());
        EXPECT_EQ(row_ids(), file_ids()) << "a row whose id is not its user's acts on another user";
        // Only a select leaves the screen.
        EXPECT_EQ(static_cast<bool>(host.pending), std::string(s.what) == "select");
    }
}

TEST_F(UsersScreen, DeletingRemovesTheUsersFilesAndSelectSwitchesSettings)
{
    write_users({u"Ada", u"Bo", u"Cy"});
    data_objects::users list = test_support::users_on_disk();
    const std::int32_t ada = test_support::id_of(list, u"Ada").value_or(-1);
    const std::int32_t bo = test_support::id_of(list, u"Bo").value_or(-1);
    const std::int32_t cy = test_support::id_of(list, u"Cy").value_or(-1);
    user_settings bo_settings(u"Bo");
    bo_settings.options.music_volume = 7;
    bo_settings.options.sound = false;
    ASSERT_TRUE(write_user_settings(bo_settings, bo));
    ASSERT_TRUE(write_user_settings(user_settings(u"Cy"), cy));
    ASSERT_TRUE(platform::save_file(platform::to_path(user_data_path(cy)), "data"));
    host.state.options.music_volume = 50;
    dialogs.install();
    commands::ShowUsersFormCommand().execute();

    pick_row(2);
    dialogs.answers.push_back({true, {}});
    press_button(3);
    EXPECT_FALSE(std::filesystem::exists(platform::to_path(user_settings_path(cy))));
    EXPECT_FALSE(std::filesystem::exists(platform::to_path(user_data_path(cy))));
    EXPECT_TRUE(std::filesystem::exists(platform::to_path(user_settings_path(bo))));

    // Select saves the outgoing user's options and loads Bo's.
    pick_row(1);
    press_button(4);
    EXPECT_EQ(host.state.options.music_volume, 7);
    EXPECT_FALSE(host.state.options.sound);
    EXPECT_TRUE(host.engine.is_paused);
    user_settings ada_saved(u"Ada");
    ASSERT_TRUE(load_user_settings(ada_saved, ada));
    EXPECT_EQ(ada_saved.options.music_volume, 50);
    EXPECT_TRUE(host.pending);
}

// A delete leaves the list with no row selected; Back, which needs none,
// still leads to the menu, by the mouse as by Return on the focused button.
TEST_F(UsersScreen, BackRightAfterADeleteGoesToTheMenu)
{
    const auto middle = [](res::item_ref item) {
        const ItemConfig& c = ResourceManager::GetItemConfig(item);
        return std::pair{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
    };
    for (const bool by_mouse : {true, false}) {
        SCOPED_TRACE(by_mouse ? "a click on Back" : "Return on Back");
        write_users({u"Ada", u"Bo", u"Cy"});
        dialogs.install();
        commands::ShowUsersFormCommand().execute();
        host.pending = nullptr;
        pick_row(2);
        dialogs.answers.push_back({true, {}});
        const auto [delete_x, delete_y] = middle(res::item::users_delete);
        click(delete_x, delete_y);
        ASSERT_EQ(in_file(), (std::vector<std::u16string>{u"Ada", u"Bo"}));
        ASSERT_EQ(selected(), -1);
        ASSERT_FALSE(host.pending);

        if (by_mouse) {
            const auto [back_x, back_y] = middle(res::item::users_back);
            click(back_x, back_y);
        } else {
            auto& back = *current<UsersForm::screen>().buttons[4];
            notus::impl::details::display_scope::current()->set_focus(&back.window_object());
            key(platform::vk::return_key);
        }
        ASSERT_TRUE(host.pending) << "Back did nothing";
        const void* users_screen = host.current.get();
        run_pending();
        ASSERT_NE(host.current.get(), users_screen);
        // The menu, naming the user still active.
        EXPECT_EQ(current<menuform::screen>().user_name->model().text, u"Ada");
    }
}

TEST_F(UsersScreen, TheLastUserCannotBeDeleted)
{
    write_users({u"Ada"});
    dialogs.install();
    commands::ShowUsersFormCommand().execute();
    dialogs.answers.push_back({true, {}});
    press_button(3);
    EXPECT_EQ(shown(), (std::vector<std::u16string>{u"Ada"}));
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(in_file(), (std::vector<std::u16string>{u"Ada"}));
}

// On a full disk no change goes through, and the player is told on this
// screen, under a caption that names what they did, rather than left to find
// the old user playing. Back leaves all the same, the old user still active.
TEST_F(UsersScreen, AChangeTheDiskRefusesIsToldAndTheScreenStaysUntilBack)
{
    ResourceManager::SetStrings({{UsersForm::new_user_caption_text, u"New user"},
                                 {UsersForm::rename_caption_text, u"Rename user"},
                                 {UsersForm::choose_user_caption_text, u"Choose user"}});
    write_users({u"Ada", u"Bo"});
    dialogs.install();
    commands::ShowUsersFormCommand().execute();
    host.pending = nullptr;
    std::optional<platform::disk_seam> full_disk;
    full_disk.emplace(platform::disk_step_kind::create, ENOSPC, platform::disk_seam::how::always);
    const auto told = [](const std::string& caption) {
        return "told " + std::to_string(UsersForm::users_not_saved_text) + " under " + caption;
    };
    struct row {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> asked;
    };
    const std::string new_prompt = "name " + std::to_string(UsersForm::new_user_prompt_text);
    const std::string rename_prompt = "name " + std::to_string(UsersForm::rename_prompt_text);
    const row rows[] = {
        {"a new user",
         [&] {
             dialogs.answers.push_back({true, u"Cy"});
             press_button(1);
         },
         {new_prompt, told("New user")}},
        {"a rename",
         [&] {
             pick_row(1);
             dialogs.answers.push_back({true, u"Cy"});
             press_button(2);
         },
         {rename_prompt, told("Rename user")}},
        // The question box's own caption, as in the fixture's layout.
        {"a delete",
         [&] {
             pick_row(1);
             dialogs.answers.push_back({true, {}});
             press_button(3);
         },
         {"delete?", told("question")}},
        {"a choice of user",
         [&] {
             pick_row(1);
             press_button(4);
         },
         {told("Choose user")}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        dialogs.asked.clear();
        r.act();
        EXPECT_EQ(dialogs.asked, r.asked);
        EXPECT_EQ(shown(), (std::vector<std::u16string>{u"Ada", u"Bo"}));
        EXPECT_FALSE(host.pending) << "the menu is not shown as if Bo played";
    }

    dialogs.asked.clear();
    press_button(res::item::users_back.item());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(host.pending) << "no way back to the menu";
    full_disk.reset();
    EXPECT_EQ(test_support::users_on_disk().active_user_name(), u"Ada");
    EXPECT_EQ(in_file(), (std::vector<std::u16string>{u"Ada", u"Bo"}));
}

// Ann has a game in progress and opens the users screen from the menu. While
// the screen shows Bob, another program (a sync tool, a backup put back)
// writes a users list without him, or with him renamed. Whatever the player
// then does with his row is told under the action's caption; the list shows
// the file as it now stands, nothing is written, and Ann's game goes on.
TEST_F(UsersScreen, AUserAnotherProgramTookOutOfTheListIsToldAndTheGameGoesOn)
{
    ResourceManager::SetStrings({{res::text::continue_game, u"Continue"},
                                 {UsersForm::rename_caption_text, u"Rename user"},
                                 {UsersForm::choose_user_caption_text, u"Choose user"}});
    using names = std::vector<std::u16string>;
    // Eight rows show: Bob, the last of twenty, is reached by scrolling, the
    // list then shown from its thirteenth row.
    const names others = {u"Cy", u"Di", u"Ed",  u"Flo", u"Gus", u"Hal",   u"Ida", u"Jo",  u"Kai",
                          u"Lu", u"Mo", u"Ned", u"Oz",  u"Pia", u"Quinn", u"Ray", u"Sue", u"Tom"};
    names everyone = {u"Ann"};
    everyone.insert(everyone.end(), others.begin(), others.end());
    everyone.push_back(u"Bob");

    struct change {
        const char* what;
        std::function<void(data_objects::users&)> edit;
        names after;
        int first_visible; // the list's last rows in sight, however far it was scrolled
    };
    names renamed = everyone;
    renamed.back() = u"Robert";
    names without_bob = everyone;
    without_bob.pop_back();
    // Shorter than the scroll position, longer than the rows that show.
    const names first_ten(everyone.begin(), everyone.begin() + 10);
    const change changes[] = {
        {"Bob removed", [](data_objects::users& l) { data_objects::delete_user(l, u"Bob"); }, without_bob, 11},
        {"Bob renamed Robert", [](data_objects::users& l) { data_objects::rename(l, u"Bob", u"Robert"); }, renamed, 12},
        {"an old list of the first ten",
         [&](data_objects::users& l) {
             for (auto n = everyone.begin() + 10; n != everyone.end(); ++n)
                 data_objects::delete_user(l, *n);
         },
         first_ten, 2},
        {"an old list of Ann alone",
         [&](data_objects::users& l) {
             for (const auto& n : others)
                 data_objects::delete_user(l, n);
             data_objects::delete_user(l, u"Bob");
         },
         {u"Ann"},
         0},
    };
    const auto told = [](const std::string& caption) {
        return "told " + std::to_string(UsersForm::user_gone_text) + " under " + caption;
    };
    const std::string rename_prompt = "name " + std::to_string(UsersForm::rename_prompt_text);
    struct action {
        const char* what;
        bool while_asked; // the list changes while the action's question is open
        std::vector<scripted_dialogs::answer> answers;
        int button;
        std::vector<std::string> asked;
    };
    const action actions[] = {
        {"select", false, {}, 4, {told("Choose user")}},
        {"delete", false, {}, 3, {told("question")}},
        {"rename", false, {}, 2, {told("Rename user")}},
        {"delete, answered OK", true, {{true, {}}}, 3, {"delete?", told("question")}},
        {"rename, answered Bert", true, {{true, u"Bert"}}, 2, {rename_prompt, told("Rename user")}},
    };
    for (const change& c : changes)
        for (const action& a : actions) {
            SCOPED_TRACE(std::string(c.what) + ", " + a.what);
            new_game();
            write_users({u"Ann"});
            for (const auto& n : others)
                ASSERT_TRUE(add_to_file(n));
            ASSERT_TRUE(add_to_file(u"Bob"));
            for (const auto& n : everyone) {
                const std::optional<std::int32_t> found = test_support::id_of(test_support::users_on_disk(), n);
                ASSERT_TRUE(found);
                const std::int32_t id = *found;
                user_settings own(n);
                own.options.music_volume = id;
                ASSERT_TRUE(write_user_settings(own, id));
            }
            apply_user_settings(host.state, &host.engine);
            host.state.options.music_volume = 50; // set in this session, not yet saved
            const std::optional<std::int32_t> ann_id = host.state.session.id();
            const user_options ann_options = host.state.options;

            start_and_build();
            const auto tower = game->towers.find_first({{10, 8}});
            ASSERT_TRUE(tower);
            const int money = game->money;
            key('M');
            run_pending();
            click(240, 195); // the menu's Users
            run_pending();
            for (int i = 0; i < 19; ++i)
                key(platform::vk::down);
            ASSERT_EQ(selected(), 19);
            ASSERT_EQ(current<UsersForm::screen>().users->list->model().first_visible, 12);

            std::map<std::string, std::string> theirs;
            const auto other_program = [&] {
                data_objects::users list = test_support::users_on_disk();
                c.edit(list);
                test_support::write_file(platform::to_path(player_data::users_file_path()), list.write());
                theirs = folder_files();
            };
            dialogs.install();
            dialogs.asked.clear();
            dialogs.answers.assign(a.answers.begin(), a.answers.end());
            if (a.while_asked)
                dialogs.meanwhile = other_program;
            else
                other_program();
            host.engine.calls.clear();
            host.pending = nullptr;
            EXPECT_NO_THROW(press_button(a.button));

            EXPECT_EQ(dialogs.asked, a.asked);
            EXPECT_TRUE(dialogs.answers.empty());
            EXPECT_EQ(in_file(), c.after);
            EXPECT_EQ(shown(), c.after);
            EXPECT_EQ(selected(), -1) << "no row is the user chosen any more";
            EXPECT_EQ(first_visible(), c.first_visible) << "the list's last rows in sight";
            EXPECT_EQ(current<UsersForm::screen>().users->bar->model().position, c.first_visible) << "the bar along";
            // The player repeats the action, and tries the others: with no
            // row chosen none reaches anybody.
            dialogs.asked.clear();
            for (const int again : {a.button, 2, 3, 4})
                press_button(again);
            EXPECT_TRUE(dialogs.asked.empty());
            EXPECT_EQ(folder_files(), theirs) << "nothing written";
            EXPECT_FALSE(host.pending) << "the screen stays";
            EXPECT_EQ(host.state.session.id(), ann_id);
            EXPECT_EQ(host.state.session.name(), u"Ann");
            EXPECT_EQ(host.state.options, ann_options);
            EXPECT_TRUE(host.engine.calls.empty());

            // Back, and Ann's game goes on where she left it.
            press_button(res::item::users_back.item());
            run_pending();
            auto& menu = current<menuform::screen>();
            EXPECT_EQ(menu.user_name->model().text, u"Ann");
            EXPECT_EQ(menu.buttons[1]->model().caption, u"Continue");
            key(platform::vk::return_key);
            run_pending();
            EXPECT_FALSE(game->paused);
            EXPECT_EQ(game->towers.find_first({{10, 8}}), tower);
            EXPECT_EQ(game->money, money);
        }
}

// A list another program wrote (a line added by hand, two merged) may hold
// two users of one name. Each row's action reaches the user of that row and
// no other: its files alone go with a deletion, it alone is renamed or
// chosen, and the session the game holds stays its own user's.
TEST_F(UsersScreen, EachRowOfTwoUsersOfOneNameActsOnItsOwnUser)
{
    using names = std::vector<std::u16string>;
    const entries anns = {{u"Ann", 0}, {u"Bob", 1}, {u"Ann", 2}};
    const entries bobs = {{u"Bob", 1}, {u"Bob", 2}};
    const struct {
        const char* what;
        entries list;
        std::int32_t active; // whose session the game holds, its music volume set to 44
        int row;
        int button;
        std::vector<scripted_dialogs::answer> answers;
        names shown_after;
        entries file_after;
        std::int32_t active_after;
        std::vector<std::int32_t> files_gone;
        std::int32_t music_after; // the session's
    } cases[] = {
        {"rename the second Ann",
         anns,
         1,
         2,
         2,
         {{true, u"Cleo"}},
         {u"Ann", u"Bob", u"Cleo"},
         {{u"Ann", 0}, {u"Bob", 1}, {u"Cleo", 2}},
         1,
         {},
         44},
        {"delete the second Ann",
         anns,
         1,
         2,
         3,
         {{true, {}}},
         {u"Ann", u"Bob"},
         {{u"Ann", 0}, {u"Bob", 1}},
         1,
         {2},
         44},
        {"delete the first Ann", anns, 1, 0, 3, {{true, {}}}, {u"Bob", u"Ann"}, {{u"Bob", 1}, {u"Ann", 2}}, 1, {0}, 44},
        {"play as the second Ann", anns, 1, 2, 4, {}, {u"Ann", u"Bob", u"Ann"}, anns, 2, {}, 12},
        {"delete the other Bob", bobs, 2, 0, 3, {{true, {}}}, {u"Bob"}, {{u"Bob", 2}}, 2, {1}, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto files = folder_of(c.list, c.active);
        ASSERT_EQ(host.state.options.music_volume, 10 + c.active);
        host.state.options.music_volume = 44;

        dialogs.install();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        commands::ShowUsersFormCommand().execute();
        pick_row(c.row);
        ASSERT_EQ(selected(), c.row);
        press_button(c.button);
        EXPECT_TRUE(dialogs.answers.empty());
        EXPECT_EQ(shown(), c.shown_after);

        const data_objects::users now = test_support::users_on_disk();
        entries listed;
        for (const auto& u : now)
            listed.emplace_back(u->name, u->id);
        EXPECT_EQ(listed, c.file_after);
        EXPECT_EQ(now.active_id(), c.active_after);
        EXPECT_EQ(host.state.options.music_volume, c.music_after);
        EXPECT_EQ(host.state.session.id(), c.active_after);
        for (const auto& [name, bytes] : files) {
            if (name == "users.txt")
                continue;
            const std::int32_t id = name.back() == 'l' ? std::stoi(name.substr(12)) : std::stoi(name.substr(8));
            const bool gone = std::count(c.files_gone.begin(), c.files_gone.end(), id) > 0;
            // Choosing a user saves the outgoing one's session first.
            const bool saved = c.button == 4 && id == c.active && name.back() == 'l';
            if (gone) {
                EXPECT_FALSE(std::filesystem::exists(settings(name))) << name;
            } else if (!saved) {
                EXPECT_EQ(test_support::read_file(settings(name)), bytes) << name;
            }
        }
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            EXPECT_TRUE(files.count(f.path().filename().string())) << "no copy: " << f.path().filename();
    }
}

// The screen opens on the active user, who is their id: of two users of their
// name the other is someone else, and Select with no row clicked goes on with
// the player who plays. The active row shows, however far down it stands.
TEST_F(UsersScreen, OpensOnTheActiveUsersOwnRowScrolledIntoView)
{
    entries fourteen;
    for (std::int32_t id = 0; id < 14; ++id)
        fourteen.emplace_back(u"Player " + utf8_to_wstring(std::to_string(id)), id);
    const entries anns = {{u"Ann", 0}, {u"Bob", 1}, {u"Ann", 2}};
    const struct {
        const char* what;
        entries list;
        std::int32_t active;
        int row;
        int first_visible; // eight rows show
    } cases[] = {
        {"the first of two Anns", anns, 0, 0, 0},     {"the second of two Anns", anns, 2, 2, 0},
        {"the first of fourteen", fourteen, 0, 0, 0}, {"the eighth of fourteen", fourteen, 7, 7, 0},
        {"the ninth of fourteen", fourteen, 8, 8, 1}, {"the last of fourteen", fourteen, 13, 13, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_of(c.list, c.active);
        host.state.options.music_volume = 44;
        commands::ShowUsersFormCommand().execute();
        EXPECT_EQ(selected(), c.row);
        EXPECT_EQ(first_visible(), c.first_visible);
        EXPECT_EQ(current<UsersForm::screen>().users->bar->model().position, c.first_visible) << "the bar along";
        EXPECT_EQ(row_ids(), file_ids());

        host.pending = nullptr;
        press_button(4);
        EXPECT_TRUE(host.pending) << "to the menu";
        EXPECT_EQ(host.state.session.id(), c.active);
        EXPECT_EQ(host.state.options.music_volume, 44) << "the session goes on";
        EXPECT_EQ(test_support::users_on_disk().active_id(), c.active);
    }
}

// Another program takes the user of the chosen row out of the list, or gives
// their id another name, while another user of their name stays: the action
// reaches nobody, says so, and the list shows the file as it stands, the
// active user's row selected, not the other user of the name.
TEST_F(UsersScreen, ARowWhoseUserAnotherProgramRenamedReachesNoOtherUserOfTheName)
{
    ResourceManager::SetStrings(
        {{UsersForm::rename_caption_text, u"Rename user"}, {UsersForm::choose_user_caption_text, u"Choose user"}});
    using names = std::vector<std::u16string>;
    const struct {
        const char* what;
        entries list; // what the other program writes, Ann active
    } changes[] = {
        {"the second Bob removed", {{u"Ann", 0}, {u"Bob", 1}}},
        {"the second Bob renamed Robert", {{u"Ann", 0}, {u"Bob", 1}, {u"Robert", 2}}},
    };
    const auto told = [](const std::string& caption) {
        return "told " + std::to_string(UsersForm::user_gone_text) + " under " + caption;
    };
    const struct {
        const char* what;
        int button;
        std::string asked;
    } actions[] = {
        {"select", 4, told("Choose user")},
        {"delete", 3, told("question")},
        {"rename", 2, told("Rename user")},
    };
    for (const auto& c : changes)
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(c.what) + ", " + a.what);
            folder_of({{u"Ann", 0}, {u"Bob", 1}, {u"Bob", 2}}, 0);
            host.state.options.music_volume = 44;
            dialogs.install();
            dialogs.asked.clear();
            dialogs.answers = {{true, u"Bert"}};
            commands::ShowUsersFormCommand().execute();
            pick_row(2);
            ASSERT_EQ(selected(), 2);
            std::string list = "3\n0";
            for (const auto& [name, id] : c.list)
                list += test_support::user_record(name, id);
            test_support::write_file(settings("users.txt"), list);
            const auto theirs = folder_files();
            host.pending = nullptr;

            press_button(a.button);
            EXPECT_EQ(dialogs.asked, std::vector<std::string>{a.asked});
            EXPECT_EQ(folder_files(), theirs) << "nothing written, nothing deleted";
            names listed;
            for (const auto& [name, id] : c.list)
                listed.push_back(name);
            EXPECT_EQ(shown(), listed);
            EXPECT_EQ(selected(), -1) << "a row chosen for the player, whom the action repeated would reach";
            EXPECT_EQ(row_ids(), file_ids());

            // Return pressed again on the focused button, or a click on
            // another: no row is chosen, and nobody is reached.
            dialogs.asked.clear();
            dialogs.answers = {{true, u"Bert"}, {true, {}}};
            for (const int again : {a.button, 2, 3, 4})
                press_button(again);
            EXPECT_TRUE(dialogs.asked.empty());
            EXPECT_EQ(folder_files(), theirs) << "nothing written, nothing deleted";
            EXPECT_EQ(shown(), listed);
            EXPECT_FALSE(host.pending) << "the screen stays";
            EXPECT_EQ(host.state.session.id(), 0);
            EXPECT_EQ(host.state.session.name(), u"Ann");
            EXPECT_EQ(host.state.options.music_volume, 44);
        }
}

// The screen opens on the user the game plays as, not on whoever the list on
// disk names active: a sync tool may have written a list from another
// machine, where someone else played last, and that knows the player under
// an id of its own. The row is the one the save, a rename and a deletion
// take for the player; Select with no row clicked then goes on with the
// player, under the id that list gives them. Where the list has nobody who
// can be the player, no row is chosen, though the list names someone active
// (another user of her name, whose id the run knew as another's): Select
// then reaches nobody, and the close adds her back, the active user, so the
// next start plays her with the options she had.
TEST_F(UsersScreen, OpensOnTheRowOfTheUserWhoPlays)
{
    const struct {
        const char* what;
        entries list; // what the sync tool writes
        std::int32_t active_in_list;
        int row;               // -1: none
        std::int32_t plays_as; // after Select, or after the close where no row is chosen
    } cases[] = {
        {"another user named active", {{u"Ann", 0}, {u"Bob", 1}}, 1, 0, 0},
        {"another Ann named active", {{u"Ann", 0}, {u"Bob", 1}, {u"Ann", 2}}, 2, 0, 0},
        {"the player's own id named active", {{u"Bob", 1}, {u"Ann", 0}}, 0, 1, 0},
        {"the player's id renamed Anna", {{u"Anna", 0}, {u"Bob", 1}}, 1, -1, 3},
        {"the player taken out", {{u"Bob", 1}, {u"Cy", 2}}, 2, -1, 3},
        {"the ids of Ann and Bob swapped, the other Ann named active", {{u"Bob", 0}, {u"Ann", 1}}, 1, -1, 3},
        {"the player known as id 5, Bob named active", {{u"Ann", 5}, {u"Bob", 1}}, 1, 0, 5},
        {"the player's id given to Cleo, named active, the player id 5", {{u"Cleo", 0}, {u"Ann", 5}}, 0, 1, 5},
        {"the player's id given to Anna, named active, the player id 7",
         {{u"Anna", 0}, {u"Bob", 1}, {u"Ann", 7}},
         0,
         2,
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_of({{u"Ann", 0}, {u"Bob", 1}, {u"Cy", 2}}, 0);
        ASSERT_EQ(host.state.session.id(), 0);
        host.state.options.music_volume = 44;
        std::string list = "3\n" + std::to_string(c.active_in_list);
        for (const auto& [name, id] : c.list)
            list += test_support::user_record(name, id);
        test_support::write_file(settings("users.txt"), list);
        dialogs.install();
        dialogs.asked.clear();

        commands::ShowUsersFormCommand().execute();
        EXPECT_EQ(selected(), c.row);
        EXPECT_EQ(row_ids(), file_ids());
        const auto before = folder_files();
        host.pending = nullptr;
        press_button(4);
        EXPECT_TRUE(dialogs.asked.empty());
        if (c.row >= 0) {
            EXPECT_TRUE(host.pending) << "to the menu";
            EXPECT_EQ(row_ids(), file_ids()) << "nobody added";
        } else {
            EXPECT_FALSE(host.pending) << "the screen stays";
            EXPECT_EQ(folder_files(), before) << "nothing written";
            EXPECT_EQ(host.state.session.id(), 0);
            test_support::stderr_capture capture;
            ASSERT_TRUE(save_user_settings(host.state)) << "the close";
            EXPECT_NE(capture.take().find("Ann is added to it as id " + std::to_string(c.plays_as)), std::string::npos);
        }
        EXPECT_EQ(host.state.session.id(), c.plays_as);
        EXPECT_EQ(host.state.session.name(), u"Ann");
        EXPECT_EQ(host.state.options.music_volume, 44) << "the session goes on";
        EXPECT_EQ(test_support::users_on_disk().active_id(), c.plays_as);
        const player_data::start_files next = player_data::read_start_files();
        EXPECT_EQ(next.list.active_user_name(), u"Ann");
        EXPECT_EQ(next.settings.options.music_volume, 44) << "the next start plays her with her options";
    }
}

// Select on the row that shows the player keeps her wherever the list has
// her when it is pressed: a sync that renumbered her while the screen
// showed, or a list merged from two machines that gives her id to another
// user too (read before the screen opened or while it showed; every read
// gives her the same free id, never Bob's). No notice; she is the list's
// active user under that id, and every settings file written is one the
// list on disk gives to her.
TEST_F(UsersScreen, SelectOnThePlayersOwnRowKeepsHerWhereverTheListMovedHer)
{
    const std::string merged = "1\n0" + test_support::user_record(u"Cleo", 0) + test_support::user_record(u"Ann", 0);
    const struct {
        const char* what;
        std::string list;
        bool before_screen; // moved in before the screen opened, else while it showed
        int row;
        std::int32_t plays_as;
        bool kept_aside; // the list moved in kept as users.txt.bad
    } cases[] = {
        {"a sync renumbered her while the screen showed",
         "10\n1" + test_support::user_record(u"Bob", 1) + test_support::user_record(u"Ann", 9), false, 0, 9, false},
        {"a merged list giving her id to Cleo, moved in before", merged, true, 1, 2, true},
        {"the same, moved in while the screen showed", merged, false, 0, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_of({{u"Ann", 0}, {u"Bob", 1}}, 0);
        host.state.options.music_volume = 44;
        dialogs.install();
        dialogs.asked.clear();
        if (c.before_screen)
            test_support::write_file(settings("users.txt"), c.list);
        commands::ShowUsersFormCommand().execute();
        ASSERT_EQ(selected(), c.row);
        if (!c.before_screen) {
            test_support::write_file(settings("users.txt"), c.list);
            // The sync brings her file along under her new id.
            if (c.plays_as == 9)
                test_support::write_file(settings("UserSettings9.xml"),
                                         test_support::read_file(settings("UserSettings0.xml")));
        }
        const auto before = folder_files();
        host.pending = nullptr;

        press_button(4);
        EXPECT_TRUE(dialogs.asked.empty()) << "no notice";
        EXPECT_TRUE(host.pending) << "to the menu";
        EXPECT_EQ(host.state.session.id(), c.plays_as);
        EXPECT_EQ(host.state.session.name(), u"Ann");
        EXPECT_EQ(host.state.options.music_volume, 44);
        const data_objects::users now = test_support::users_on_disk();
        EXPECT_EQ(now.active_id(), c.plays_as);
        EXPECT_NE(now.find_user(u"Ann", c.plays_as), now.end());
        for (const auto& [name, bytes] : folder_files()) {
            if (name == "users.txt" || (before.count(name) && before.at(name) == bytes))
                continue;
            if (name == "users.txt.bad") {
                EXPECT_TRUE(c.kept_aside);
                EXPECT_EQ(bytes, c.list) << "the list moved in, kept as it was";
            } else if (name.size() > 4 && name.ends_with(".bad")) {
                EXPECT_EQ(bytes, before.at(name.substr(0, name.size() - 4))) << "what another program put there, kept";
            } else {
                EXPECT_EQ(name, "UserSettings" + std::to_string(c.plays_as) + ".xml")
                    << "a file written that the list on disk does not give to her";
            }
        }
        const player_data::start_files next = player_data::read_start_files();
        EXPECT_EQ(next.list.active_user_name(), u"Ann");
        EXPECT_EQ(next.settings.options.music_volume, 44);
    }
}

// The row that shows the player moves with the rows a deletion takes out,
// and where the deletion took her session, to the user the game plays as
// then: Select on any other row always reaches that row's user, and on the
// player's row the player, though a sync renumbered him since.
TEST_F(UsersScreen, AfterADeletionSelectReachesTheUserOfTheRowChosen)
{
    const struct {
        const char* what;
        int deleted;
        int chosen; // after the deletion
        std::int32_t plays_as;
        bool bob_renumbered = false; // to 9 by a sync, after the deletion
    } cases[] = {
        {"the row above the player's deleted, the row below chosen", 0, 1, 2},
        {"the player's own row deleted, the row below chosen", 1, 1, 2},
        {"the player's own row deleted, the new player's row chosen", 1, 0, 0},
        {"the same, the new player renumbered by a sync", 1, 0, 9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_of({{u"Bob", 0}, {u"Ann", 1}, {u"Cy", 2}}, 1);
        dialogs.install();
        dialogs.answers = {{true, {}}};
        commands::ShowUsersFormCommand().execute();
        pick_row(c.deleted);
        press_button(3);
        ASSERT_EQ(shown().size(), 2u);
        if (c.bob_renumbered) {
            test_support::write_file(settings("users.txt"), "10\n2" + test_support::user_record(u"Bob", 9) +
                                                                test_support::user_record(u"Cy", 2));
            test_support::write_file(settings("UserSettings9.xml"),
                                     test_support::read_file(settings("UserSettings0.xml")));
        }
        pick_row(c.chosen);
        host.pending = nullptr;
        press_button(4);
        EXPECT_TRUE(host.pending) << "to the menu";
        EXPECT_EQ(host.state.session.id(), c.plays_as);
        EXPECT_EQ(host.state.options.music_volume, 10 + (c.bob_renumbered ? 0 : c.plays_as))
            << "the user of the row chosen";
        EXPECT_EQ(test_support::users_on_disk().active_id(), c.plays_as);
    }
}

// Ann plays and looks at the users screen, her row the second. Another
// program writes a list without Cy, whom she picked, and Select tells her
// he is gone and shows the list as it now stands. The row that was hers is
// another user's by then, or no user's: Select on it reaches that user, or
// nobody, never her, and tells nothing.
TEST_F(UsersScreen, AfterTheListIsFilledAgainSelectOnTheRowThatWasThePlayersReachesItsUserNow)
{
    ResourceManager::SetStrings({{UsersForm::choose_user_caption_text, u"Choose user"}});
    const std::string gone = "told " + std::to_string(UsersForm::user_gone_text) + " under Choose user";
    const struct {
        const char* what;
        entries list;            // what the other program writes
        const char16_t* reached; // by Select on the second row; none: nobody
        std::int32_t id;
    } cases[] = {
        {"Ann taken out with Cy, her row now Dan's", {{u"Bob", 1}, {u"Dan", 3}}, u"Dan", 3},
        {"Ann moved to the end, her row now Dan's", {{u"Bob", 1}, {u"Dan", 3}, {u"Ann", 0}}, u"Dan", 3},
        {"Ann taken out with Cy and Dan, no row where hers was", {{u"Bob", 1}}, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_of({{u"Bob", 1}, {u"Ann", 0}, {u"Cy", 2}, {u"Dan", 3}}, 0);
        host.state.options.music_volume = 44;
        dialogs.install();
        dialogs.asked.clear();
        commands::ShowUsersFormCommand().execute();
        ASSERT_EQ(selected(), 1) << "her row";
        pick_row(2);
        std::string list = "4\n" + std::to_string(c.list.front().second);
        std::vector<std::u16string> listed;
        for (const auto& [name, id] : c.list) {
            list += test_support::user_record(name, id);
            listed.push_back(name);
        }
        test_support::write_file(settings("users.txt"), list);
        host.pending = nullptr;
        press_button(4);
        ASSERT_EQ(dialogs.asked, std::vector<std::string>{gone});
        ASSERT_EQ(shown(), listed) << "the list filled again";
        ASSERT_EQ(selected(), -1);

        dialogs.asked.clear();
        pick_row(1);
        press_button(4);
        EXPECT_EQ(dialogs.asked, std::vector<std::string>{})
            << "Select on the row that showed her before the list was filled again went for her, not for the "
               "user the row shows now";
        if (c.reached) {
            EXPECT_TRUE(host.pending) << "to the menu";
            EXPECT_EQ(host.state.session.name(), c.reached) << "the row that was hers still reaches her";
            EXPECT_EQ(host.state.session.id(), c.id);
            EXPECT_EQ(host.state.options.music_volume, 10 + c.id) << "the options of the user of the row";
            EXPECT_EQ(test_support::users_on_disk().active_id(), c.id);
        } else {
            EXPECT_FALSE(host.pending) << "the screen stays";
            EXPECT_EQ(host.state.session.name(), u"Ann");
            EXPECT_EQ(host.state.options.music_volume, 44) << "her session goes on";
        }
    }
}

// New user puts the name in the list box as the player sees it: drawn in
// its row where it comes within sight, reached by the bar's down arrow
// where it comes past the last row in sight, and chosen there by a click.
TEST_F(UsersScreen, ANewUserIsDrawnInTheListAndReachedByTheBarAndAClick)
{
    const struct {
        const char* what;
        entries list;
        int arrow_clicks; // on the bar's down arrow
        int row;          // that draws the new user then
    } cases[] = {
        {"a fourth user, in sight", {{u"Ann", 0}, {u"Bob", 1}, {u"Cy", 2}}, 0, 3},
        {"a ninth user, below the eight rows in sight",
         {{u"Ann", 0}, {u"Bob", 1}, {u"Cy", 2}, {u"Dan", 3}, {u"Eve", 4}, {u"Flo", 5}, {u"Gus", 6}, {u"Hal", 7}},
         1,
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_of(c.list, 0);
        dialogs.install();
        dialogs.answers = {{true, u"Ivy"}};
        commands::ShowUsersFormCommand().execute();
        auto& users = *current<UsersForm::screen>().users;
        press_button(1);
        ASSERT_EQ(shown().back(), u"Ivy");

        // The bar's down arrow, at the foot of the bar beside the rows.
        for (int k = 0; k < c.arrow_clicks; ++k)
            click(380, 264);
        EXPECT_EQ(first_visible(), c.arrow_clicks) << "the bar does not reach the new user's row";
        std::vector<std::u16string> drawn;
        for (const auto& row : users.rows())
            drawn.push_back(row.text);
        EXPECT_EQ(drawn[static_cast<std::size_t>(c.row)], u"Ivy")
            << "the list box draws the rows it had before New user";

        pick_row(c.row);
        EXPECT_EQ(selected(), static_cast<int>(c.list.size()));
        EXPECT_TRUE(users.rows()[static_cast<std::size_t>(c.row)].selected) << "the row shows the choice";
        host.pending = nullptr;
        press_button(4);
        EXPECT_TRUE(host.pending) << "to the menu";
        EXPECT_EQ(host.state.session.name(), u"Ivy");
    }
}

// A list that gives one id to two users gives the second a free id at
// every read, the same each time, until the list is written with it: the
// row the screen shows for her reaches her, and choosing her writes the
// list so (the list as it was kept aside).
TEST_F(UsersScreen, SelectReachesAUserWhomTheReadingGaveAFreeId)
{
    const std::string merged = "1\n0" + test_support::user_record(u"Ann", 0) + test_support::user_record(u"Cleo", 0);
    for (const int reads_before : {0, 3}) {
        SCOPED_TRACE(std::to_string(reads_before) + " reads of the list before the screen");
        folder_of({{u"Ann", 0}}, 0);
        test_support::write_file(settings("users.txt"), merged);
        for (int k = 0; k < reads_before; ++k)
            (void)host.state.session.read_list();
        dialogs.install();
        dialogs.asked.clear();
        commands::ShowUsersFormCommand().execute();
        ASSERT_EQ(row_ids(), (std::vector<std::int32_t>{0, 1}));
        pick_row(1);
        host.pending = nullptr;
        press_button(4);
        EXPECT_TRUE(dialogs.asked.empty()) << "no notice";
        EXPECT_TRUE(host.pending) << "to the menu";
        EXPECT_EQ(host.state.session.id(), 1);
        EXPECT_EQ(host.state.session.name(), u"Cleo");
        const data_objects::users now = test_support::users_on_disk();
        EXPECT_EQ(now.active_id(), 1);
        EXPECT_NE(now.find_user(u"Cleo", 1), now.end()) << "the list written with her id";
        EXPECT_EQ(test_support::read_file(settings("users.txt.bad")), merged);
    }
}

// The screen's own read of the list is one the session learns from: Bob (id
// 2) plays, another program adds a second Bob (id 1), the player looks at
// the users screen, and an editor then renames id 2. The close must not
// take the other Bob for the player: the run saw him beside her on the
// screen. His file keeps his options; the player is added back.
TEST_F(UsersScreen, TheListTheScreenShowsTeachesTheSessionItsOtherUsers)
{
    folder_of({{u"Ann", 0}, {u"Bob", 2}}, 2);
    host.state.options.music_volume = 44;
    std::string two_bobs = "3\n2";
    for (const auto& [name, id] : entries{{u"Ann", 0}, {u"Bob", 1}, {u"Bob", 2}})
        two_bobs += test_support::user_record(name, id);
    user_settings other(u"Bob");
    other.options.music_volume = 11;
    ASSERT_TRUE(write_user_settings(other, 1));
    test_support::write_file(settings("users.txt"), two_bobs);

    commands::ShowUsersFormCommand().execute();
    EXPECT_EQ(selected(), 2);
    std::string renamed = "3\n2";
    for (const auto& [name, id] : entries{{u"Ann", 0}, {u"Bob", 1}, {u"Robert", 2}})
        renamed += test_support::user_record(name, id);
    test_support::write_file(settings("users.txt"), renamed);

    test_support::stderr_capture capture;
    ASSERT_TRUE(save_user_settings(host.state));
    const std::string told = capture.take();
    user_settings his;
    ASSERT_TRUE(load_user_settings(his, 1));
    EXPECT_EQ(his.options.music_volume, 11) << "the other Bob's file took the player's session: " << told;
    EXPECT_EQ(host.state.session.id(), 3) << told;
}

TEST(UserRename, RefusesWhatWouldMakeTwoUsersOneName)
{
    struct row {
        const char16_t* from;
        const char16_t* to;
        bool done;
        std::vector<std::u16string> after;
    };
    // clang-format off
    const row rows[] = {
        {u"Ada", u"Ann", true, {u"Ann", u"Bo"}},  {u"Ada", u"Bo", false, {u"Ada", u"Bo"}},
        {u"Ada", u"", false, {u"Ada", u"Bo"}},    {u"Zed", u"Ann", false, {u"Ada", u"Bo"}},
        {u"Ada", u"Ada", true, {u"Ada", u"Bo"}},  {u"Bo", u"bo", true, {u"Ada", u"bo"}},
    };
    // clang-format on
    for (const row& r : rows) {
        data_objects::users list(data_objects::users::empty_tag{});
        list.add_user(u"Ada");
        list.add_user(u"Bo");
        EXPECT_EQ(data_objects::rename(list, r.from, r.to), r.done);
        std::vector<std::u16string> names;
        for (const auto& u : list)
            names.push_back(u->name);
        EXPECT_EQ(names, r.after);
    }
}

} // namespace
