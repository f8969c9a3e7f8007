#include "player_data/user_management.hpp"
#include "player_data/hiscore_table.hpp"
#include "player_data/users.hpp"
#include "platform/disk_seam.hpp"
#include "tests/player_data/player_data_fixture.hpp"
#include "tests/support/users_on_disk.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// Records what the user management asks of the audio engine.
class fake_engine : public player_data::audio_settings_target {
public:
    void set_music_volume(std::int32_t v) override { music = v; }
    void set_effects_volume(std::int32_t v) override { effects = v; }
    bool paused() const override { return is_paused; }
    void pause() override
    {
        is_paused = true;
        ++pauses;
    }
    void resume() override
    {
        is_paused = false;
        ++resumes;
    }

    std::int32_t music = -1;
    std::int32_t effects = -1;
    bool is_paused = false;
    int pauses = 0;
    int resumes = 0;
};

// Both dialogs run `meanwhile`, when given, while they are open: what
// another program does before the player answers.
class fixed_answer : public player_data::delete_question {
public:
    explicit fixed_answer(bool ok, std::function<void()> meanwhile = {}) : ok_(ok), meanwhile_(std::move(meanwhile)) {}
    bool ask() override
    {
        ++asked;
        if (meanwhile_)
            meanwhile_();
        return ok_;
    }
    int asked = 0;

private:
    bool ok_;
    std::function<void()> meanwhile_;
};

class typed_name : public player_data::user_name_editor {
public:
    typed_name(std::u16string name, bool confirm = true, std::function<void()> meanwhile = {})
        : name_(std::move(name))
        , confirm_(confirm)
        , meanwhile_(std::move(meanwhile))
    {}
    bool edit(std::u16string& name) override
    {
        ++opened;
        shown = name;
        if (meanwhile_)
            meanwhile_();
        name = name_;
        return confirm_;
    }
    int opened = 0;
    std::u16string shown; // the name the editor opened with

private:
    std::u16string name_;
    bool confirm_;
    std::function<void()> meanwhile_;
};

user_options options_with_volume(std::int32_t music)
{
    user_options o;
    o.music_volume = music;
    return o;
}

} // namespace

class user_management : public player_data_test {
protected:
    // A list of users a (id 0, active), b (1) and c (2); the state holds
    // the active user's settings.
    void make_users(std::int32_t active = 0)
    {
        data_objects::users list = test_support::users_on_disk();
        for (auto n : {u"a", u"b", u"c"})
            list.add_user(n);
        set_active_user(list, std::u16string(1, char16_t(u'a' + active)));
        ASSERT_TRUE(list.save());
        domain_.session.take(active, std::u16string(1, char16_t(u'a' + active)));
    }
    // The settings folder as a fresh start finds it, for a case of a table.
    void empty_folder()
    {
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            std::filesystem::remove_all(f.path());
        domain_ = user_state{};
    }
    void store(std::int32_t id, const user_options& options, statistics_table stats = {})
    {
        user_settings r;
        r.options = options;
        r.statistics = std::move(stats);
        ASSERT_TRUE(write_user_settings(r, id));
    }
    user_options stored(std::int32_t id)
    {
        user_settings r;
        EXPECT_TRUE(load_user_settings(r, id));
        return r.options;
    }

    fake_engine engine_;
    user_state domain_;
};

TEST_F(user_management, apply_without_a_settings_file_gives_the_defaults)
{
    make_users();
    domain_.options = options_with_volume(3);
    domain_.statistics = {{1, 1, 1, 1}};
    apply_user_settings(domain_, &engine_);
    EXPECT_EQ(domain_.options, user_options{});
    EXPECT_TRUE(domain_.statistics.empty());
    EXPECT_EQ(engine_.music, 30);
    EXPECT_EQ(engine_.effects, 30);
    EXPECT_FALSE(engine_.is_paused);
    EXPECT_EQ(engine_.resumes + engine_.pauses, 0);
}

TEST_F(user_management, the_sound_flag_pauses_or_resumes_the_engine)
{
    make_users();
    user_options off;
    off.sound = false;
    off.music_volume = 10;
    off.effects_volume = 20;
    store(0, off);
    apply_user_settings(domain_, &engine_);
    EXPECT_TRUE(engine_.is_paused);
    EXPECT_EQ(engine_.music, 10);
    EXPECT_EQ(engine_.effects, 20);

    store(0, user_options{});
    apply_user_settings(domain_, &engine_);
    EXPECT_FALSE(engine_.is_paused);
    EXPECT_EQ(engine_.resumes, 1);

    EXPECT_NO_THROW(apply_user_settings(domain_, nullptr)) << "no engine yet";
}

TEST_F(user_management, save_writes_the_active_users_file)
{
    make_users(1);
    domain_.options = options_with_volume(12);
    domain_.statistics = {{3, 4, 5, 6}};
    EXPECT_TRUE(save_user_settings(domain_));
    EXPECT_EQ(stored(1).music_volume, 12);
    EXPECT_FALSE(exists("UserSettings0.xml"));
}

TEST_F(user_management, switching_to_a_new_user_carries_the_options_over)
{
    make_users();
    domain_.options = options_with_volume(44);
    EXPECT_EQ(select_user({u"b"}, domain_, &engine_), user_change::made);
    EXPECT_EQ(stored(0).music_volume, 44) << "the outgoing user is saved";
    EXPECT_EQ(test_support::users_on_disk().active_user_name(), u"b");
    EXPECT_EQ(domain_.options.music_volume, 44);
    EXPECT_FALSE(exists("UserSettings1.xml"));
    save_user_settings(domain_);
    EXPECT_EQ(stored(1).music_volume, 44);
}

TEST_F(user_management, switching_to_a_saved_user_loads_its_options)
{
    make_users();
    store(2, options_with_volume(5), {{0, 1, 2, 3}});
    domain_.options = options_with_volume(44);
    EXPECT_EQ(select_user({u"c"}, domain_, &engine_), user_change::made);
    EXPECT_EQ(domain_.options.music_volume, 5);
    EXPECT_EQ(domain_.statistics, (statistics_table{{0, 1, 2, 3}}));
    EXPECT_EQ(engine_.music, 5);

    // Switching to the active user changes nothing.
    EXPECT_EQ(select_user({u"c"}, domain_, &engine_), user_change::made);
    EXPECT_EQ(domain_.options.music_volume, 5);
    EXPECT_EQ(stored(2).music_volume, 5);
}

TEST_F(user_management, switching_to_a_user_whose_file_lacks_statistics_keeps_the_options_read)
{
    make_users();
    write("UserSettings1.xml", "<root version=\"1\"><options><sound_wav value=\"12\" /><language value=\"fr\" />"
                               "</options></root>");
    domain_.options = options_with_volume(44);
    domain_.statistics = {{0, 1, 2, 3}};
    select_user({u"b"}, domain_, &engine_);
    EXPECT_EQ(domain_.options.music_volume, 12);
    EXPECT_EQ(domain_.options.language, u"fr");
    EXPECT_EQ(engine_.music, 12);
    EXPECT_TRUE(domain_.statistics.empty()) << "the outgoing user's statistics stay with them";
}

TEST_F(user_management, deleting_the_active_user_loads_the_next_users_own_settings)
{
    make_users();
    store(1, options_with_volume(7), {{1, 1, 1, 1}});
    write("UserData0.txt", "");
    store(0, options_with_volume(50));
    domain_.options = options_with_volume(60);
    domain_.statistics = {{3, 9, 9, 9}};

    delete_user_request request(u"a");
    execute_delete_user(request, domain_, &engine_);
    EXPECT_TRUE(request.done);
    EXPECT_FALSE(request.failed);
    EXPECT_FALSE(exists("UserSettings0.xml"));
    EXPECT_FALSE(exists("UserData0.txt"));
    EXPECT_EQ(test_support::users_on_disk().active_user_name(), u"b");
    EXPECT_EQ(domain_.options.music_volume, 7);
    EXPECT_EQ(domain_.statistics, (statistics_table{{1, 1, 1, 1}}));

    save_user_settings(domain_);
    EXPECT_EQ(stored(1).music_volume, 7) << "b's file is not overwritten with a's options";
}

TEST_F(user_management, deleting_another_user_keeps_the_active_one_and_its_options)
{
    make_users();
    store(2, options_with_volume(9));
    domain_.options = options_with_volume(33);
    delete_user_request request(u"c");
    execute_delete_user(request, domain_, &engine_);
    EXPECT_FALSE(request.failed);
    EXPECT_FALSE(exists("UserSettings2.xml"));
    EXPECT_EQ(test_support::users_on_disk().active_user_name(), u"a");
    EXPECT_EQ(domain_.options.music_volume, 33);
}

TEST_F(user_management, the_question_and_refused_deletions)
{
    make_users();
    store(1, options_with_volume(9));
    const std::string before = read("users.txt");

    fixed_answer cancel(false);
    delete_user_request cancelled(u"b", true);
    delete_user_confirmed(cancelled, domain_, &engine_, &cancel);
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_FALSE(cancelled.done);
    EXPECT_EQ(read("users.txt"), before);

    delete_user_request unanswerable(u"b", true);
    delete_user_confirmed(unanswerable, domain_, &engine_, nullptr);
    EXPECT_FALSE(unanswerable.done) << "no question, no deletion";
    EXPECT_EQ(read("users.txt"), before);

    delete_user_request unknown(u"zz");
    delete_user_confirmed(unknown, domain_, &engine_, &cancel);
    EXPECT_EQ(cancel.asked, 1) << "no question without ask_confirmation";
    EXPECT_TRUE(unknown.done);
    EXPECT_TRUE(unknown.failed);
    EXPECT_TRUE(unknown.gone);

    fixed_answer ok(true);
    delete_user_request confirmed(u"b", true);
    delete_user_confirmed(confirmed, domain_, &engine_, &ok);
    EXPECT_TRUE(confirmed.done);
    EXPECT_FALSE(confirmed.failed);
    EXPECT_FALSE(exists("UserSettings1.xml"));
}

TEST_F(user_management, the_last_user_cannot_be_deleted)
{
    ASSERT_TRUE(player_data::create_default_user());
    store(0, options_with_volume(8));
    const std::string before = read("users.txt");
    delete_user_request request(u"Player 1");
    execute_delete_user(request, domain_, &engine_);
    EXPECT_TRUE(request.done);
    EXPECT_TRUE(request.failed);
    EXPECT_FALSE(request.gone);
    EXPECT_EQ(read("users.txt"), before);
    EXPECT_TRUE(exists("UserSettings0.xml"));

    // Nothing to ask when the answer could only be no.
    fixed_answer ok(true);
    delete_user_request asked(u"Player 1", true);
    delete_user_confirmed(asked, domain_, &engine_, &ok);
    EXPECT_EQ(ok.asked, 0);
    EXPECT_TRUE(asked.failed);
    EXPECT_FALSE(asked.gone);
    EXPECT_EQ(read("users.txt"), before);
}

TEST_F(user_management, first_start_replaces_the_default_user_and_keeps_the_chosen_options)
{
    const bool created = player_data::create_default_user();
    ASSERT_TRUE(created);
    domain_.options.language = u"de"; // chosen in the language dialog
    typed_name editor(u"Émile \U0001F3AE and a name that is far too long");
    player_data::first_start_user(editor, created, domain_, &engine_);

    const data_objects::users list = test_support::users_on_disk();
    ASSERT_EQ(list.size(), 1u);
    const std::u16string expected_name =
        std::u16string(u"Émile \U0001F3AE and a name that is far too long").substr(0, 30);
    EXPECT_EQ(list.active_user_name(), expected_name);
    EXPECT_EQ(list.active_id(), 1);
    EXPECT_EQ(domain_.options.language, u"de");
    save_user_settings(domain_);
    user_settings r;
    ASSERT_TRUE(load_user_settings(r, 1));
    EXPECT_EQ(r.options.language, u"de");
}

// Files of the next id that no user owns (a deletion that could not remove
// them, a list edited by hand) are not the new user's: it takes the id after
// them, and they stay as they were, named on stderr.
TEST_F(user_management, a_new_user_takes_an_id_whose_files_are_free)
{
    make_users(); // next id 3
    write("UserSettings3.xml", "someone's settings");
    write("UserData4.txt", "someone's data");
    data_objects::users::item_type added;
    typed_name editor(u"Dana");
    test_support::stderr_capture capture;
    ASSERT_EQ(player_data::add_user_with_editor(editor, added, domain_), user_change::made);
    const std::string message = capture.take();

    data_objects::users list = test_support::users_on_disk();
    EXPECT_EQ(test_support::id_of(list, u"Dana"), 5);
    EXPECT_EQ(list.next_id(), 6);
    for (const char* name : {"UserSettings3.xml", "UserData4.txt"})
        EXPECT_NE(message.find(settings(name).string() + ": no user of the users list owns it"), std::string::npos)
            << message;

    // Dana's own life leaves them as they were.
    ASSERT_EQ(select_user({u"Dana"}, domain_, &engine_), user_change::made);
    ASSERT_TRUE(save_user_settings(domain_));
    delete_user_request request(u"Dana");
    execute_delete_user(request, domain_, &engine_);
    EXPECT_FALSE(request.failed);
    EXPECT_EQ(read("UserSettings3.xml"), "someone's settings");
    EXPECT_EQ(read("UserData4.txt"), "someone's data");
}

TEST_F(user_management, the_editor_keeps_names_unique_and_whole_characters)
{
    ASSERT_TRUE(player_data::create_default_user());
    data_objects::users::item_type added;
    typed_name taken(u"Player 1");
    EXPECT_EQ(player_data::add_user_with_editor(taken, added, domain_), user_change::refused);
    typed_name cancelled(u"Nia", false);
    EXPECT_EQ(player_data::add_user_with_editor(cancelled, added, domain_), user_change::refused);
    typed_name empty(u"");
    EXPECT_EQ(player_data::add_user_with_editor(empty, added, domain_), user_change::refused);

    // Unit 30 would be the first half of a surrogate pair: it goes too.
    const std::u16string name = std::u16string(29, u'x') + u"\U0001F600";
    typed_name pair(name);
    ASSERT_EQ(player_data::add_user_with_editor(pair, added, domain_), user_change::made);
    EXPECT_EQ(added.name, std::u16string(29, u'x'));
    EXPECT_EQ(test_support::users_on_disk().size(), 2u);

    // Not the first start: the default user stays.
    typed_name another(u"Oskar");
    player_data::first_start_user(another, false, domain_, &engine_);
    EXPECT_EQ(test_support::users_on_disk().size(), 3u);

    // A hand-made name longer than the editor gives is shown only as far as
    // it could be given back (an entry would measure all of it), so that
    // OK on it unchanged gives what it shows.
    const std::u16string shown = std::u16string(29, u'y');
    const std::u16string long_name = shown + u"\U0001F600" + std::u16string(100000, u'z');
    {
        data_objects::users list = test_support::users_on_disk();
        ASSERT_TRUE(list.add_user(long_name));
        ASSERT_TRUE(list.save());
    }
    typed_name unchanged(shown);
    std::u16string renamed;
    ASSERT_EQ(player_data::rename_user_with_editor(unchanged, long_name, {}, renamed, domain_), user_change::made);
    EXPECT_EQ(unchanged.shown, shown);
    EXPECT_EQ(renamed, shown);
}

// On a full disk no operation may leave the list and the files telling
// different stories.
TEST_F(user_management, a_list_that_cannot_be_written_changes_nothing)
{
    make_users();
    store(1, options_with_volume(5));
    store(2, options_with_volume(9));
    domain_.options = options_with_volume(44);
    const std::string before = read("users.txt");
    std::optional<platform::disk_seam> full_disk;
    full_disk.emplace(platform::disk_step_kind::create, ENOSPC, platform::disk_seam::how::always);

    // Each failure is told to the caller, who tells the player.
    EXPECT_EQ(select_user({u"b"}, domain_, &engine_), user_change::not_saved);
    EXPECT_EQ(domain_.options.music_volume, 44) << "a's settings stay with a, who stays active";

    delete_user_request request(u"c");
    execute_delete_user(request, domain_, &engine_);
    EXPECT_TRUE(request.done);
    EXPECT_TRUE(request.failed);
    EXPECT_TRUE(request.not_saved);
    EXPECT_TRUE(exists("UserSettings2.xml"));

    data_objects::users::item_type added;
    typed_name editor(u"Dana");
    EXPECT_EQ(player_data::add_user_with_editor(editor, added, domain_), user_change::not_saved);
    std::u16string renamed;
    EXPECT_EQ(player_data::rename_user_with_editor(editor, u"b", {}, renamed, domain_), user_change::not_saved);
    // A refusal that is no failed save is not one.
    typed_name taken(u"b");
    EXPECT_EQ(player_data::add_user_with_editor(taken, added, domain_), user_change::refused);

    full_disk.reset();
    EXPECT_EQ(read("users.txt"), before);
    ASSERT_TRUE(save_user_settings(domain_));
    EXPECT_EQ(stored(0).music_volume, 44);
    EXPECT_EQ(stored(1).music_volume, 5) << "b's file is untouched";
}

// Another program (a sync tool, a backup put back) takes b out of the users
// list, or renames him, while the users screen offers him. Each operation on
// him says he is gone, and nothing is written: the list stays as the other
// program left it, every settings file as it was, the state as it was.
class user_gone : public user_management {
protected:
    struct change {
        const char* what;
        std::function<void(data_objects::users&)> edit;
    };
    static std::vector<change> changes()
    {
        return {
            {"b removed", [](data_objects::users& l) { ASSERT_TRUE(data_objects::delete_user(l, u"b")); }},
            {"b renamed Robert", [](data_objects::users& l) { ASSERT_TRUE(data_objects::rename(l, u"b", u"Robert")); }},
            // A user who is gone is told as gone, not as the last user.
            {"an old list of a alone", [](data_objects::users& l) {
                 ASSERT_TRUE(data_objects::delete_user(l, u"b"));
                 ASSERT_TRUE(data_objects::delete_user(l, u"c"));
             }}};
    }
    // a (active, whose settings the state holds, changed since they were
    // read), b and c, each with a file.
    void start()
    {
        empty_folder();
        make_users();
        store(0, options_with_volume(10));
        store(1, options_with_volume(20));
        store(2, options_with_volume(30));
        apply_user_settings(domain_, &engine_);
        domain_.options.music_volume = 44;
        engine_ = fake_engine{};
    }
    // What the other program writes over users.txt.
    void other_program(const change& c)
    {
        data_objects::users list = test_support::users_on_disk();
        c.edit(list);
        write("users.txt", list.write());
    }
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> all;
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            all[f.path().filename().string()] = read(f.path().filename().string());
        return all;
    }
    void expect_untouched(const std::map<std::string, std::string>& before)
    {
        EXPECT_EQ(files(), before);
        EXPECT_EQ(domain_.session.id(), 0);
        EXPECT_EQ(domain_.session.name(), u"a");
        EXPECT_EQ(domain_.options.music_volume, 44);
        EXPECT_EQ(engine_.music, -1) << "the engine is left alone";
    }
    static std::string outcome(const delete_user_request& r)
    {
        std::string flags;
        for (const auto& [set, name] : {std::pair{r.done, "done"}, std::pair{r.failed, " failed"},
                                        std::pair{r.not_saved, " not_saved"}, std::pair{r.gone, " gone"}})
            if (set)
                flags += name;
        return flags;
    }
    // Each operation of the users screen on the user of a row (by name and,
    // where the row knows it, id), with what it comes to, answering any
    // question with `ok` and any name editor with `editor`.
    struct operation {
        const char* what;
        std::function<std::string()> act;
        std::string expected;
    };
    std::vector<operation> operations_on(const char16_t* name, std::optional<std::int32_t> id,
                                         player_data::delete_question& ok, player_data::user_name_editor& editor)
    {
        return {
            {"select",
             [=, this] {
                 return outcome(select_user({name, id}, domain_, &engine_));
             },
             "gone"},
            {"delete after a question",
             [=, this, &ok] {
                 delete_user_request r(name, true, id);
                 delete_user_confirmed(r, domain_, &engine_, &ok);
                 return outcome(r);
             },
             "done failed gone"},
            {"delete",
             [=, this] {
                 delete_user_request r(name, false, id);
                 execute_delete_user(r, domain_, &engine_);
                 return outcome(r);
             },
             "done failed gone"},
            {"rename",
             [=, this, &editor] {
                 std::u16string renamed;
                 return outcome(player_data::rename_user_with_editor(editor, name, id, renamed, domain_));
             },
             "gone"},
        };
    }
    // Runs an operation on a user who is gone: it comes to what it says,
    // nothing is written, and nobody is asked a thing.
    void run_on_gone(const operation& op, const fixed_answer& ok, const typed_name& editor)
    {
        const auto before = files();
        std::string got;
        EXPECT_NO_THROW(got = op.act());
        EXPECT_EQ(got, op.expected);
        expect_untouched(before);
        EXPECT_EQ(ok.asked, 0) << "no question about a user who is gone";
        EXPECT_EQ(editor.opened, 0) << "no name asked for a user who is gone";
    }
    static std::string outcome(user_change c)
    {
        switch (c) {
        case user_change::made:
            return "made";
        case user_change::refused:
            return "refused";
        case user_change::not_saved:
            return "not_saved";
        case user_change::gone:
            return "gone";
        }
        return "?";
    }
};

TEST_F(user_gone, every_operation_on_a_user_the_list_no_longer_has_says_so_and_writes_nothing)
{
    fixed_answer ok(true);
    typed_name editor(u"Bert");
    for (const change& c : changes())
        for (const auto& op : operations_on(u"b", std::nullopt, ok, editor)) {
            SCOPED_TRACE(std::string(c.what) + ", " + op.what);
            start();
            other_program(c);
            run_on_gone(op, ok, editor);
        }
}

// The users screen's row of the second of two Bobs, whom another program then
// takes out of the list or renames (or whose id it gives to someone else):
// an action on that row reaches nobody, not the other Bob, and says the user
// is gone. Nobody's files are touched, the one whose id it was included.
TEST_F(user_gone, a_row_whose_user_another_program_renamed_reaches_no_other_user_of_the_name)
{
    using entries = std::vector<std::pair<std::u16string, std::int32_t>>;
    fixed_answer ok(true);
    typed_name editor(u"Bert");
    const struct {
        const char* what;
        entries list; // what the other program writes, a active
    } changes[] = {
        {"the second Bob removed", {{u"a", 0}, {u"Bob", 1}}},
        {"the second Bob renamed Robert", {{u"a", 0}, {u"Bob", 1}, {u"Robert", 2}}},
        {"his id given to another", {{u"a", 0}, {u"Bob", 1}, {u"Cleo", 2}}},
    };
    for (const auto& c : changes)
        for (const auto& op : operations_on(u"Bob", 2, ok, editor)) { // the second Bob's row
            SCOPED_TRACE(std::string(c.what) + ", " + op.what);
            empty_folder();
            write("users.txt", "3\n0" + user_record(u"a", 0) + user_record(u"Bob", 1) + user_record(u"Bob", 2));
            for (std::int32_t id = 0; id < 3; ++id) {
                store(id, options_with_volume(10 * (id + 1)));
                write("UserData" + std::to_string(id) + ".txt", "data of " + std::to_string(id));
            }
            apply_user_settings(domain_, &engine_);
            domain_.options.music_volume = 44;
            engine_ = fake_engine{};
            std::string list = "3\n0";
            for (const auto& [name, id] : c.list)
                list += user_record(name, id);
            write("users.txt", list);
            run_on_gone(op, ok, editor);
        }
}

// The question and the editor are open while the other program acts: the
// answer is given for a user who is gone by then.
TEST_F(user_gone, a_user_the_list_loses_while_the_player_answers_is_gone_too)
{
    for (const change& c : changes()) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> before;
        const auto meanwhile = [&] {
            other_program(c);
            before = files();
        };

        start();
        fixed_answer ok(true, meanwhile);
        delete_user_request deleted(u"b", true);
        EXPECT_NO_THROW(delete_user_confirmed(deleted, domain_, &engine_, &ok));
        EXPECT_EQ(ok.asked, 1);
        EXPECT_EQ(outcome(deleted), "done failed gone");
        expect_untouched(before);

        start();
        typed_name editor(u"Bert", true, meanwhile);
        std::u16string renamed;
        user_change got = user_change::made;
        EXPECT_NO_THROW(got = player_data::rename_user_with_editor(editor, u"b", {}, renamed, domain_));
        EXPECT_EQ(editor.opened, 1);
        EXPECT_EQ(outcome(got), "gone");
        EXPECT_TRUE(renamed.empty());
        expect_untouched(before);
    }
}

// The name the state holds the settings for follows the game's own rename of
// that user, and only that: not another user's, whatever their name, nor that
// of a user the list on disk gives the state's id under another name; but
// whatever id the list on disk gives the state's user now. The session then
// goes to the renamed user's file at the close, and no one is added to the
// list for it.
TEST_F(user_management, a_rename_of_the_user_the_state_holds_carries_the_state_along)
{
    using entries = std::vector<std::pair<std::u16string, std::int32_t>>;
    const struct {
        const char* what;
        entries list; // put in place before the rename, the first active; none: a (0), b (1), c (2)
        const char16_t* from;
        std::optional<std::int32_t> from_id;
        const char16_t* state_name_after;
        std::int32_t saved_under;
        bool added; // the list gains the session's user, whom it no longer had
    } cases[] = {
        {"the state's user", {}, u"a", std::nullopt, u"Ann", 0, false},
        {"the state's user by its id", {}, u"a", 0, u"Ann", 0, false},
        {"another user", {}, u"b", std::nullopt, u"a", 0, false},
        {"the state's id under another name on disk",
         {{u"Zed", 0}, {u"b", 1}, {u"c", 2}},
         u"Zed",
         std::nullopt,
         u"a",
         6,
         true},
        {"the state's user moved to another id on disk", {{u"a", 5}, {u"b", 1}, {u"c", 2}}, u"a", 5, u"Ann", 5, false},
        {"another user of the state's name", {{u"a", 0}, {u"b", 1}, {u"a", 2}}, u"a", 2, u"a", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        make_users();
        apply_user_settings(domain_, &engine_);
        ASSERT_EQ(domain_.session.name(), u"a");
        domain_.options = options_with_volume(44);
        if (!c.list.empty()) {
            std::string bytes = "6\n" + std::to_string(c.list.front().second);
            for (const auto& [name, id] : c.list)
                bytes += user_record(name, id);
            write("users.txt", bytes);
        }
        typed_name editor(u"Ann");
        std::u16string renamed;
        ASSERT_EQ(player_data::rename_user_with_editor(editor, c.from, c.from_id, renamed, domain_), user_change::made);
        EXPECT_EQ(renamed, u"Ann");
        EXPECT_EQ(domain_.session.name(), c.state_name_after);

        // The close: the session goes to the file of the user it followed.
        test_support::stderr_capture capture;
        ASSERT_TRUE(save_user_settings(domain_));
        capture.take();
        EXPECT_EQ(stored(c.saved_under).music_volume, 44);
        const data_objects::users now = test_support::users_on_disk();
        const auto saved = now.find_user(c.state_name_after, c.saved_under);
        ASSERT_NE(saved, now.end());
        EXPECT_EQ((*saved)->id, c.saved_under) << "the list gives the session's file to its user";
        EXPECT_EQ(now.size(), (c.list.empty() ? 3u : c.list.size()) + c.added) << "no one else is added";
    }
}

// A list another program wrote (a line added by hand, two lists merged) may
// hold two users of one name. Each is a user of their own: the session is
// saved into the file of the user it was read for, an action on a row of the
// users screen reaches the user of that row (its name and id), and nothing of
// the other user of the name is written, read into the session or deleted.
TEST_F(user_management, two_users_of_one_name_each_keep_their_own_files)
{
    using entries = std::vector<std::pair<std::u16string, std::int32_t>>;
    const entries bobs = {{u"Bob", 1}, {u"Bob", 2}};
    const entries anns = {{u"Ann", 0}, {u"Bob", 1}, {u"Ann", 2}};
    const auto delete_row = [this](const char16_t* name, std::int32_t id) {
        return [this, name, id] {
            fixed_answer ok(true);
            delete_user_request request(name, true, id);
            delete_user_confirmed(request, domain_, &engine_, &ok);
            EXPECT_TRUE(request.done && !request.failed);
        };
    };
    const auto choose_row = [this](const char16_t* name, std::int32_t id) {
        return [this, name, id] { EXPECT_EQ(select_user({name, id}, domain_, &engine_), user_change::made); };
    };
    const auto rename_row = [this](const char16_t* name, std::int32_t id) {
        return [this, name, id] {
            typed_name editor(u"Cleo");
            std::u16string renamed;
            EXPECT_EQ(player_data::rename_user_with_editor(editor, name, id, renamed, domain_), user_change::made);
        };
    };
    const struct {
        const char* what;
        entries list;
        std::int32_t active; // the session is theirs, its music volume changed to 44
        std::function<void()> act;
        entries list_after;
        std::int32_t active_after;
        std::vector<std::int32_t> deleted; // whose files are gone
        std::int32_t music;                // the session's after the act
        std::vector<std::int32_t> written; // whose files the act and the close write
        std::int32_t saved_under;          // where the close writes the session
    } cases[] = {
        {"nothing done", bobs, 2, {}, bobs, 2, {}, 44, {2}, 2},
        {"nothing done, the first of the name active", bobs, 1, {}, bobs, 1, {}, 44, {1}, 1},
        {"the other user of the name deleted", bobs, 2, delete_row(u"Bob", 1), {{u"Bob", 2}}, 2, {1}, 44, {2}, 2},
        {"the session's user deleted", bobs, 2, delete_row(u"Bob", 2), {{u"Bob", 1}}, 1, {2}, 11, {1}, 1},
        {"the second Ann deleted", anns, 1, delete_row(u"Ann", 2), {{u"Ann", 0}, {u"Bob", 1}}, 1, {2}, 44, {1}, 1},
        {"the first Ann deleted", anns, 1, delete_row(u"Ann", 0), {{u"Bob", 1}, {u"Ann", 2}}, 1, {0}, 44, {1}, 1},
        {"the second Ann chosen", anns, 1, choose_row(u"Ann", 2), anns, 2, {}, 12, {1, 2}, 2},
        {"the second Ann renamed",
         anns,
         1,
         rename_row(u"Ann", 2),
         {{u"Ann", 0}, {u"Bob", 1}, {u"Cleo", 2}},
         1,
         {},
         44,
         {1},
         1},
        {"the other user of the session's name renamed",
         bobs,
         2,
         rename_row(u"Bob", 1),
         {{u"Cleo", 1}, {u"Bob", 2}},
         2,
         {},
         44,
         {2},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        empty_folder();
        std::string bytes = "3\n" + std::to_string(c.active);
        std::map<std::string, std::string> before;
        for (const auto& [name, id] : c.list) {
            bytes += user_record(name, id);
            store(id, options_with_volume(10 + id));
            write("UserData" + std::to_string(id) + ".txt", "data of " + std::to_string(id));
        }
        write("users.txt", bytes);
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            before[f.path().filename().string()] = test_support::read_file(f.path());

        test_support::stderr_capture capture;
        apply_user_settings(domain_, &engine_);
        ASSERT_EQ(domain_.options.music_volume, 10 + c.active);
        domain_.options = options_with_volume(44);
        if (c.act)
            c.act();
        EXPECT_EQ(domain_.options.music_volume, c.music) << "the session after the act";
        ASSERT_TRUE(save_user_settings(domain_));
        EXPECT_EQ(capture.take(), "") << "nothing to tell of a folder nobody else touched";

        const data_objects::users now = test_support::users_on_disk();
        entries listed;
        for (const auto& u : now)
            listed.emplace_back(u->name, u->id);
        EXPECT_EQ(listed, c.list_after);
        EXPECT_EQ(now.active_id(), c.active_after);
        EXPECT_EQ(stored(c.saved_under).music_volume, c.music) << "the session's own file";
        for (const auto& [name, bytes_before] : before) {
            if (name == "users.txt")
                continue;
            const std::int32_t id = name[4] == 'S' ? std::stoi(name.substr(12)) : std::stoi(name.substr(8));
            const bool deleted = std::count(c.deleted.begin(), c.deleted.end(), id) > 0;
            const bool written = std::count(c.written.begin(), c.written.end(), id) > 0;
            if (deleted) {
                EXPECT_FALSE(exists(name)) << name << " is the deleted user's";
            } else if (!written || name[4] != 'S') {
                EXPECT_EQ(read(name), bytes_before) << name << " is another user's";
            }
        }
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            EXPECT_TRUE(before.count(f.path().filename().string()) > 0) << "no copy: " << f.path().filename();
    }
}

// Another program puts another users list, or another folder, where the
// game's was while it runs: a restored backup, a sync, a link re-pointed. The
// settings the game holds are Ann's, read for her id, and they go back to
// Ann's file; Bob's file, active in what was put in place, keeps his own.
class folder_replaced : public user_management {
protected:
    std::filesystem::path folder() const { return platform::to_path(get_settings_folder()).parent_path(); }

    // Ann (id 0, active) and Bob (1), each with options of their own, and
    // the same folder as a backup taken while Bob was active.
    std::map<std::string, std::string> ann_and_bob()
    {
        make_users();
        store(0, options_with_volume(10), {{0, 1, 1, 0}});
        store(1, options_with_volume(20), {{2, 5, 7, 3}});
        std::map<std::string, std::string> backup;
        for (const char* name : {"UserSettings0.xml", "UserSettings1.xml"})
            backup[name] = read(name);
        data_objects::users list = test_support::users_on_disk();
        set_active_user(list, u"b");
        backup["users.txt"] = list.write();
        return backup;
    }

    // A new run of the game over an empty settings folder.
    void start_anew()
    {
        domain_ = user_state{};
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            std::filesystem::remove_all(entry.path());
    }

    // A new run over an empty folder in which Ann (id 0, active, a file of
    // music volume 10) plays beside Bob (1, with a file of music volume 11
    // where `bob_has_file`); her session's music volume is 44, not saved yet.
    void ann_plays_beside_bob(bool bob_has_file)
    {
        start_anew();
        write("users.txt", "2\n0" + user_record(u"Ann", 0) + user_record(u"Bob", 1));
        store(0, options_with_volume(10));
        if (bob_has_file)
            store(1, options_with_volume(11));
        apply_user_settings(player_data::read_start_files(), domain_, &engine_);
        domain_.options = options_with_volume(44);
    }

    // A fresh folder of a (0), b (1) and c (2, active, with a file of music
    // volume 10), and the state holding c's session.
    void c_plays()
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            std::filesystem::remove_all(entry.path());
        make_users(2);
        store(2, options_with_volume(10));
        apply_user_settings(domain_, &engine_);
        ASSERT_EQ(domain_.session.name(), u"c");
    }

    static void fill(const std::filesystem::path& at, const std::map<std::string, std::string>& files)
    {
        std::filesystem::create_directories(at);
        for (const auto& [name, bytes] : files)
            test_support::write_file(at / name, bytes);
    }
};

TEST_F(folder_replaced, settings_go_back_to_the_user_they_were_read_for)
{
    namespace fs = std::filesystem;
    using backup_files = std::map<std::string, std::string>;
    const struct {
        const char* what;
        std::function<void(const backup_files&)> setup;   // before the start
        std::function<void(const backup_files&)> replace; // while the game runs
    } cases[] = {
        {"only users.txt replaced", {}, [this](const backup_files& b) { write("users.txt", b.at("users.txt")); }},
        {"the folder moved away and the backup moved into its place",
         {},
         [this](const backup_files& b) {
             fs::rename(folder(), folder().string() + ".old");
             fill(folder(), b);
         }},
        {"the folder a link, re-pointed to the backup",
         [this](const backup_files&) {
             const fs::path first = folder().string() + ".first";
             fs::rename(folder(), first);
             fs::create_directory_symlink(first, folder());
         },
         [this](const backup_files& b) {
             const fs::path restored = folder().string() + ".restored";
             fill(restored, b);
             fs::remove(folder());
             fs::create_directory_symlink(restored, folder());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* leftover : {"", ".old", ".first", ".restored"})
            fs::remove_all(folder().string() + leftover);
        fs::create_directories(folder());
        const backup_files backup = ann_and_bob();
        if (c.setup)
            c.setup(backup);
        apply_user_settings(domain_, &engine_);
        ASSERT_EQ(domain_.options.music_volume, 10);
        domain_.options.music_volume = 44;
        put_statistic_record(domain_.statistics, {0, 2, 2, 1});

        c.replace(backup);
        test_support::stderr_capture capture;
        EXPECT_TRUE(save_user_settings(domain_));
        EXPECT_EQ(capture.take(), "");

        EXPECT_EQ(read("UserSettings1.xml"), backup.at("UserSettings1.xml")) << "Bob's file keeps Bob's settings";
        EXPECT_EQ(read("users.txt"), backup.at("users.txt"));
        user_settings ann;
        ASSERT_TRUE(load_user_settings(ann, 0));
        EXPECT_EQ(ann.options.music_volume, 44);
        EXPECT_EQ(ann.statistics, (statistics_table{{0, 2, 2, 1}}));
    }
}

// A users list removed, emptied, damaged or cut short while the game runs
// costs nothing: the game goes on with the users it holds, the close saves the
// session's options and writes the list again, and a damaged or cut one is
// kept aside first. A cut list still gives its first users; they are not the
// list the game holds.
TEST_F(user_management, a_users_list_lost_mid_run_is_written_again_at_the_close)
{
    make_users();
    const std::string whole = read("users.txt");
    // The first user's record whole, the second's cut in its name.
    const std::string cut_short = whole.substr(0, whole.find(utf16le(u"b")) + 1);
    const struct {
        const char* what;
        std::optional<std::string> bytes; // none: removed
        bool kept;                        // holds something, so it is kept aside
        const char* why;                  // what stderr says of the list
    } cases[] = {
        {"removed", std::nullopt, false, "it is missing"},
        {"emptied", "", false, "it is empty"},
        {"damaged", "3\n0\n1\nx", true, "it does not read whole"},
        {"cut short", cut_short, true, "it does not read whole"},
        {"only its header left", "3\n0", true, "it lists no user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(settings("users.txt.bad"));
        make_users();
        const std::string list = read("users.txt");
        const player_data::start_files files = player_data::read_start_files();
        apply_user_settings(files, domain_, &engine_);
        domain_.options = options_with_volume(44);

        if (c.bytes)
            write("users.txt", *c.bytes);
        else
            std::filesystem::remove(settings("users.txt"));
        test_support::stderr_capture capture;
        EXPECT_EQ(test_support::users_on_disk().active_user_name(), u"a") << "the menu";
        EXPECT_EQ(test_support::users_on_disk().size(), 3u) << "the users screen";
        EXPECT_TRUE(save_user_settings(domain_)) << "the close";
        const std::string told = capture.take();

        EXPECT_EQ(stored(0).music_volume, 44);
        EXPECT_EQ(read("users.txt"), list);
        EXPECT_EQ(exists("users.txt.bad"), c.kept);
        if (c.kept) {
            EXPECT_EQ(exists("users.txt.bad") ? read("users.txt.bad") : "(no copy)", *c.bytes);
            EXPECT_NE(told.find("kept as users.txt.bad"), std::string::npos) << told;
        }
        EXPECT_NE(told.find(settings("users.txt").string() + ": " + c.why +
                            "; the game goes on with the 3 users it holds and writes them again at its next save"),
                  std::string::npos)
            << told;
    }
}

// A start whose users list is missing or gives nobody, on a disk that takes
// nothing: the player plays as "Player 1", held in memory, and stderr says in
// one line which file could not be written, why, and that the game goes on.
// What stands at the list's place stays byte for byte. The close on a disk
// still full reports the failure; once the disk has room it writes the list
// and the options, and the next start finds that user with them.
TEST_F(user_management, a_start_on_a_full_disk_goes_on_with_player_1_held_until_a_save_writes_it)
{
    const std::string file = settings("users.txt").string();
    const std::string goes_on = "; the game goes on with the users it holds and writes them at its next save\n";
    const struct {
        const char* what;
        std::optional<std::string> list; // none: no users.txt
        bool first_start;
        std::string says; // what follows the file's name and ": "
    } cases[] = {
        {"no list", std::nullopt, false, "it could not be saved (No space left on device)"},
        {"an empty list", "", false, "it could not be saved (No space left on device)"},
        {"a damaged list", "3\n0\n\x01 junk", false,
         "it does not read whole; it could not be kept as users.txt.bad (No space left on device), so it is left as "
         "it is and nothing was saved"},
        // The name typed on a first start cannot be written either: the
        // game goes on with the stand-in.
        {"no list, a first start", std::nullopt, true, "it could not be saved (No space left on device)"},
        {"a damaged list, a first start", "\x01 junk", true,
         "it does not read whole; it could not be kept as users.txt.bad (No space left on device), so it is left as "
         "it is and nothing was saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(settings("").parent_path()))
            std::filesystem::remove_all(entry.path());
        if (c.list)
            write("users.txt", *c.list);
        std::optional<platform::disk_seam> full_disk(std::in_place);
        full_disk->before_each([](const platform::disk_step&) { return ENOSPC; });

        user_state state;
        test_support::stderr_capture capture;
        const player_data::start_files files = player_data::read_start_files(c.first_start);
        ASSERT_TRUE(files.default_user_added);
        if (c.first_start) {
            state.options = files.settings.options;
            state.session.take(files.list.active_id(), files.list.active_user_name());
            typed_name editor(u"Cleo");
            EXPECT_NO_THROW(player_data::record_first_start(editor, files, state));
        } else {
            bool written = true;
            EXPECT_NO_THROW(written = player_data::write_default_user(files));
            EXPECT_FALSE(written);
            apply_user_settings(files, state, &engine_);
        }
        const std::string told = capture.take();
        const std::string line = file + ": " + c.says + goes_on;
        EXPECT_NE(told.find(line), std::string::npos) << told;
        EXPECT_EQ(told.find(goes_on), told.rfind(goes_on)) << "said once:\n" << told;
        // (A first start then tries the typed name, which the save names too.)
        if (!c.first_start) {
            EXPECT_EQ(told.find(file + ": " + c.says + "\n"), std::string::npos) << "said once:\n" << told;
        }

        const data_objects::users menu = test_support::users_on_disk();
        EXPECT_TRUE(menu.held());
        EXPECT_EQ(menu.active_user_name(), player_data::default_user_name);
        EXPECT_EQ(menu.active_id(), state.session.id());
        EXPECT_EQ(menu.size(), 1u);
        if (c.list) {
            EXPECT_EQ(read("users.txt"), *c.list);
        } else {
            EXPECT_FALSE(exists("users.txt"));
        }
        EXPECT_FALSE(exists("users.txt.bad"));

        state.options = options_with_volume(44);
        EXPECT_FALSE(save_user_settings(state)) << "the close on a disk still full";
        full_disk.reset();
        EXPECT_TRUE(save_user_settings(state)) << "the close on a disk with room";
        if (c.list && !c.list->empty()) {
            EXPECT_EQ(read("users.txt.bad"), *c.list);
        }

        const player_data::start_files next = player_data::read_start_files();
        EXPECT_FALSE(next.default_user_added);
        EXPECT_EQ(next.list.active_user_name(), player_data::default_user_name);
        EXPECT_EQ(next.list.size(), 1u);
        EXPECT_EQ(next.list.active_id(), state.session.id());
        EXPECT_EQ(next.settings.options.music_volume, 44);
    }
}

// The close writes a users list lost mid-run again; when the disk refuses it,
// the close says so (the next start would find only "Player 1") though the
// session's options were saved, and the list is still held for the next save.
TEST_F(user_management, a_lost_list_the_close_cannot_write_again_fails_the_close)
{
    make_users();
    const std::string list = read("users.txt");
    const player_data::start_files files = player_data::read_start_files();
    apply_user_settings(files, domain_, &engine_);
    domain_.options = options_with_volume(44);
    std::filesystem::remove(settings("users.txt"));
    std::string told;
    {
        platform::disk_seam seam;
        seam.before_each([](const platform::disk_step& step) {
            return step.line.find("users.txt") != std::string::npos ? ENOSPC : 0;
        });
        test_support::stderr_capture capture;
        EXPECT_FALSE(save_user_settings(domain_)) << "the close";
        told = capture.take();
    }
    EXPECT_EQ(stored(0).music_volume, 44);
    EXPECT_FALSE(exists("users.txt"));
    EXPECT_NE(told.find(settings("users.txt").string() + ": it could not be saved"), std::string::npos) << told;

    EXPECT_TRUE(save_user_settings(domain_)) << "the next close";
    EXPECT_EQ(exists("users.txt") ? read("users.txt") : "(no list)", list);
}

// A user chosen or renamed just before the list is lost is what the close
// writes again and the next start reads: the run holds the list it last
// wrote, not the one it read before the change.
TEST_F(user_management, a_list_lost_right_after_a_change_is_written_again_with_the_change)
{
    make_users();
    const std::string fresh = read("users.txt");
    const struct {
        const char* what;
        std::function<void()> change;
        std::u16string active;
        std::vector<std::u16string> names;
    } cases[] = {
        {"b chosen",
         [this] { ASSERT_EQ(select_user({u"b"}, domain_, &engine_), user_change::made); },
         u"b",
         {u"a", u"b", u"c"}},
        {"a renamed",
         [this] {
             typed_name editor(u"Ann");
             std::u16string renamed;
             ASSERT_EQ(player_data::rename_user_with_editor(editor, u"a", {}, renamed, domain_), user_change::made);
         },
         u"Ann",
         {u"Ann", u"b", u"c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("users.txt", fresh);
        const player_data::start_files files = player_data::read_start_files();
        apply_user_settings(files, domain_, &engine_);
        c.change();

        std::filesystem::remove(settings("users.txt"));
        test_support::stderr_capture capture;
        EXPECT_TRUE(save_user_settings(domain_)) << "the close";
        const std::string told = capture.take();

        data_objects::users written{data_objects::users::empty_tag{}};
        ASSERT_TRUE(written.read(exists("users.txt") ? read("users.txt") : "")) << told;
        std::vector<std::u16string> names;
        for (const auto& user : written)
            names.push_back(user->name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(written.active_user_name(), c.active);
        const player_data::start_files next = player_data::read_start_files();
        EXPECT_EQ(next.list.active_user_name(), c.active) << "the next start";
        EXPECT_EQ(next.list.size(), 3u) << "the next start";
    }
}

// A file another program changed since the game last read or wrote it is
// kept aside, named on stderr, before the game writes over it; one put back
// with the bytes the game knows costs no copy.
TEST_F(folder_replaced, a_file_changed_on_disk_is_kept_before_it_is_written_over)
{
    ann_and_bob();
    apply_user_settings(domain_, &engine_);
    hiscore_table table(0);
    table.load(0);
    table.insert(10, hiscore_entry{0, u"a", {}});
    ASSERT_TRUE(table.save(0));
    const std::string list = read("users.txt");
    const std::string ann = read("UserSettings0.xml");
    const std::string scores = read("hiscore_0.xml");

    const struct {
        const char* file;
        std::string theirs;         // what another program put there
        std::function<bool()> save; // the game's next save of it
    } cases[] = {
        {"UserSettings0.xml", ann + "<!-- synced -->", [this] { return save_user_settings(domain_); }},
        {"users.txt", list + "\n", // still whole: read again, written back
         [this] {
             data_objects::users l{data_objects::users::empty_tag{}};
             EXPECT_TRUE(l.read(read("users.txt")));
             return l.save();
         }},
        {"hiscore_0.xml", scores + " ",
         [] {
             hiscore_table other(0);
             other.insert(20, hiscore_entry{1, u"b", {}});
             return other.save(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.theirs);
        test_support::stderr_capture writing;
        EXPECT_TRUE(c.save());
        const std::string told = writing.take();
        ASSERT_TRUE(exists(std::string(c.file) + ".bad")) << told;
        EXPECT_EQ(read(std::string(c.file) + ".bad"), c.theirs);
        EXPECT_NE(told.find(settings(c.file).string() +
                            ": it changed on disk since the game last read or wrote it; "
                            "it is kept as " +
                            c.file + ".bad"),
                  std::string::npos)
            << told;
        EXPECT_NE(read(c.file), c.theirs);

        // Written again with nobody else touching it: no copy.
        std::filesystem::remove(settings(std::string(c.file) + ".bad"));
        test_support::stderr_capture writing_again;
        EXPECT_TRUE(c.save());
        EXPECT_EQ(writing_again.take(), "");
        EXPECT_FALSE(exists(std::string(c.file) + ".bad"));
    }
}

// A settings file another program puts where the start found none (a sync
// that brings the player's file late, a backup put back) is no file the game
// wrote: the close keeps it aside, named on stderr, before it writes the
// session over it.
TEST_F(user_management, a_settings_file_put_where_the_start_found_none_is_kept_before_it_is_written_over)
{
    make_users();
    ASSERT_FALSE(exists("UserSettings0.xml"));
    const player_data::start_files files = player_data::read_start_files();
    apply_user_settings(files, domain_, &engine_);
    domain_.options = options_with_volume(44);

    user_settings theirs;
    theirs.options = options_with_volume(12);
    theirs.statistics = {{1, 5, 6, 2}};
    const std::string bytes = user_settings_document(theirs);
    write("UserSettings0.xml", bytes);
    test_support::stderr_capture capture;
    EXPECT_TRUE(save_user_settings(domain_));
    const std::string told = capture.take();

    EXPECT_EQ(exists("UserSettings0.xml.bad") ? read("UserSettings0.xml.bad") : "(no copy)", bytes);
    EXPECT_NE(told.find(settings("UserSettings0.xml").string() +
                        ": it changed on disk since the game last read or wrote it; it is kept as "
                        "UserSettings0.xml.bad"),
              std::string::npos)
        << told;
    EXPECT_EQ(stored(0).music_volume, 44);
}

// The user whose settings the state holds is deleted while the list on disk
// names another active: the state takes that user's settings, and the close
// writes nothing into the files just deleted.
TEST_F(folder_replaced, deleting_the_user_the_state_holds_loads_the_active_one)
{
    const auto backup = ann_and_bob();
    apply_user_settings(domain_, &engine_);
    write("users.txt", backup.at("users.txt")); // Bob active
    delete_user_request request(u"a");
    execute_delete_user(request, domain_, &engine_);
    ASSERT_FALSE(request.failed);
    EXPECT_EQ(domain_.options.music_volume, 20);
    ASSERT_TRUE(save_user_settings(domain_));
    EXPECT_FALSE(exists("UserSettings0.xml"));
    EXPECT_EQ(read("UserSettings1.xml"), backup.at("UserSettings1.xml"));
}

// A second copy of the game, or a backup restored, may leave a list that gives
// the id of the user the state holds to someone else, no longer has them, or
// knows them under another id. Their session goes to a file the list gives
// them, never into another user's: a user the list no longer has is added to
// it under a free id and made active. Every other user's file and entry
// stay as they were.
TEST_F(folder_replaced, a_session_is_saved_only_where_the_list_on_disk_gives_its_user)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::u16string, std::int32_t>> list; // put in place while the game runs
        std::int32_t saved_under;
        bool added;       // c is added to the list under saved_under
        const char* told; // what stderr says of the list; empty: nothing
    } cases[] = {
        {"the list c's id", {{u"a", 0}, {u"b", 1}, {u"c", 2}}, 2, false, ""},
        {"c's id given to d", {{u"a", 0}, {u"b", 1}, {u"d", 2}}, 3, true, "it gives the id 2 of c to d now"},
        {"c no longer listed", {{u"a", 0}, {u"b", 1}}, 3, true, "it no longer lists c"},
        {"c renamed by the other copy", {{u"a", 0}, {u"Cleo", 2}}, 3, true, "it gives the id 2 of c to Cleo now"},
        {"c known under another id", {{u"a", 0}, {u"c", 5}, {u"d", 2}}, 5, false, ""},
        {"nobody listed", {}, 0, true, "it no longer lists c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c_plays());
        domain_.options = options_with_volume(44);
        put_statistic_record(domain_.statistics, {1, 3, 4, 2});

        // Another program's list, with a file of its own for each of its
        // users but a (whose file the game never wrote).
        data_objects::users other{data_objects::users::empty_tag{}};
        std::string expected_list;
        std::map<std::string, std::string> others_files;
        {
            std::string bytes = "0\n0";
            std::int32_t next = 0;
            for (const auto& [name, id] : c.list) {
                bytes += user_record(name, id);
                next = std::max(next, id + 1);
                if (id != 0) {
                    store(id, options_with_volume(60 + id));
                    others_files["UserSettings" + std::to_string(id) + ".xml"] =
                        read("UserSettings" + std::to_string(id) + ".xml");
                }
            }
            bytes.replace(0, 1, std::to_string(next));
            if (c.list.empty())
                std::filesystem::remove(settings("users.txt"));
            else
                write("users.txt", bytes);
            expected_list = c.list.empty() ? std::string() : bytes;
        }
        // What was c's file stays wherever the list gives its id to someone else.
        const bool c_file_taken =
            std::any_of(c.list.begin(), c.list.end(), [](const auto& e) { return e.second == 2; });
        const std::string c_file_before = read("UserSettings2.xml");

        test_support::stderr_capture capture;
        const bool saved = save_user_settings(domain_);
        const std::string told = capture.take();
        ASSERT_TRUE(saved) << told;

        EXPECT_EQ(domain_.session.id(), c.saved_under) << "the next save goes there too";
        EXPECT_EQ(domain_.session.name(), u"c");
        user_settings mine;
        ASSERT_TRUE(load_user_settings(mine, c.saved_under));
        EXPECT_EQ(mine.options.music_volume, 44);
        EXPECT_EQ(mine.statistics, (statistics_table{{1, 3, 4, 2}}));
        for (const auto& [name, bytes] : others_files) {
            if (name != "UserSettings" + std::to_string(c.saved_under) + ".xml") {
                EXPECT_EQ(read(name), bytes) << name << " is another user's";
            }
        }
        if (c.saved_under != 2 && !c_file_taken) {
            EXPECT_EQ(read("UserSettings2.xml"), c_file_before) << "a file no user owns is left as it is";
        }

        data_objects::users now = test_support::users_on_disk();
        EXPECT_EQ(test_support::id_of(now, u"c"), c.saved_under);
        for (const auto& [name, other_id] : c.list)
            EXPECT_EQ(test_support::id_of(now, name), other_id) << "the other users keep their entries";
        if (c.added) {
            EXPECT_EQ(now.size(), c.list.size() + 1);
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
            EXPECT_NE(told.find("UserSettings" + std::to_string(c.saved_under) + ".xml"), std::string::npos) << told;
            EXPECT_EQ(now.active_id(), c.saved_under) << "the user added played last: the list's active one";
        } else {
            EXPECT_EQ(read("users.txt"), expected_list) << "the list is not written";
        }

        // The next save writes the same file and tells nothing new.
        domain_.options = options_with_volume(45);
        test_support::stderr_capture second_capture;
        ASSERT_TRUE(save_user_settings(domain_));
        EXPECT_EQ(second_capture.take(), "");
        ASSERT_TRUE(load_user_settings(mine, c.saved_under));
        EXPECT_EQ(mine.options.music_volume, 45);
    }
}

// The session of a user the list on disk no longer has goes into their new
// file first, and the list gains them only after it: on a disk that fails the
// second of the two saves, the session is on disk all the same; on one that
// fails the settings file, the list stays as it was, with no entry whose file
// is missing. The save is reported as failed and the state keeps the session;
// once the disk takes them again, the next save writes both.
TEST_F(folder_replaced, a_user_added_back_to_the_list_is_added_only_after_their_file_is_written)
{
    using platform::disk_step;
    const struct {
        const char* what;
        std::function<int(const disk_step&, int& saves)> fail; // the errno a step fails with, or 0
        const char* not_saved;                                 // the file stderr names
        bool session_on_disk;
    } cases[] = {
        {"the second save fails",
         [](const disk_step& step, int& saves) {
             return step.kind == platform::disk_step_kind::create && ++saves == 2 ? ENOSPC : 0;
         },
         "users.txt", true},
        {"the settings file's save fails",
         [](const disk_step& step, int&) {
             return step.kind == platform::disk_step_kind::create && step.line.find("UserSettings") != std::string::npos
                        ? ENOSPC
                        : 0;
         },
         "UserSettings3.xml", false},
    };
    // What another program put in place: a and b, no c.
    const std::string others_list = "3\n0\n1\n" + utf16le(u"a") + "\n0\n1\n" + utf16le(u"b") + "\n1";
    const user_options session = options_with_volume(44);
    const statistics_table session_rows{{1, 3, 4, 2}};
    // Whether a settings file of the folder holds the session.
    const auto session_on_disk = [&] {
        for (std::int32_t id = 0; id < 8; ++id) {
            user_settings r;
            if (exists("UserSettings" + std::to_string(id) + ".xml") && load_user_settings(r, id) &&
                r.options == session && r.statistics == session_rows)
                return true;
        }
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c_plays());
        domain_.options = session;
        domain_.statistics = session_rows;
        write("users.txt", others_list);

        {
            int saves = 0;
            platform::disk_seam disk;
            disk.before_each([&](const disk_step& step) { return c.fail(step, saves); });
            test_support::stderr_capture capture;
            const bool saved = save_user_settings(domain_);
            const std::string told = capture.take();
            EXPECT_FALSE(saved) << told;
            EXPECT_NE(told.find(c.not_saved + std::string(": it could not be saved")), std::string::npos) << told;
            EXPECT_EQ(told.find("is added to it"), std::string::npos) << "a save that failed said c was added";
        }
        EXPECT_EQ(session_on_disk(), c.session_on_disk)
            << (c.session_on_disk ? "no settings file of the folder holds the session"
                                  : "a settings file holds the session though its save failed");
        EXPECT_EQ(read("users.txt"), others_list) << "the list gained c though the save failed";
        EXPECT_TRUE(domain_.options == session) << "the state keeps the session for the next save";
        EXPECT_EQ(domain_.session.name(), u"c");

        test_support::stderr_capture capture;
        const bool saved = save_user_settings(domain_);
        const std::string told = capture.take();
        ASSERT_TRUE(saved) << told;
        const data_objects::users now = test_support::users_on_disk();
        const std::optional<std::int32_t> found = test_support::id_of(now, u"c");
        ASSERT_TRUE(found) << told;
        const std::int32_t id = *found;
        EXPECT_NE(told.find("; c is added to it as id " + std::to_string(id)), std::string::npos) << told;
        user_settings mine;
        ASSERT_TRUE(load_user_settings(mine, id));
        EXPECT_TRUE(mine.options == session);
        EXPECT_EQ(mine.statistics, session_rows);
        EXPECT_EQ(test_support::id_of(now, u"a"), 0) << "a keeps her entry";
        EXPECT_EQ(test_support::id_of(now, u"b"), 1) << "b keeps his entry";
    }
}

// Deleting a user whose settings the state does not hold keeps the session it
// holds, even where a list another program put in place names the deleted
// user active or gives them the id of the user the state holds.
TEST_F(folder_replaced, deleting_another_user_keeps_the_session_the_state_holds)
{
    using entries = std::vector<std::pair<std::u16string, std::int32_t>>;
    const struct {
        const char* what;
        entries list; // put in place while the game runs, the last one active
        const char16_t* deleted;
        std::int32_t saved_under;
    } cases[] = {
        {"the deleted user named active", {{u"a", 0}, {u"b", 1}}, u"b", 0},
        {"the deleted user given a's id", {{u"b", 1}, {u"d", 0}}, u"d", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            std::filesystem::remove_all(entry.path());
        ann_and_bob();
        apply_user_settings(domain_, &engine_);
        ASSERT_EQ(domain_.session.name(), u"a");
        domain_.options = options_with_volume(44);

        std::string bytes = "2\n" + std::to_string(c.list.back().second);
        for (const auto& [name, id] : c.list)
            bytes += user_record(name, id);
        write("users.txt", bytes);
        delete_user_request request(c.deleted);
        execute_delete_user(request, domain_, &engine_);
        ASSERT_FALSE(request.failed);
        EXPECT_EQ(domain_.session.name(), u"a");
        EXPECT_EQ(domain_.options.music_volume, 44) << "the session is still a's";

        ASSERT_TRUE(save_user_settings(domain_));
        data_objects::users now = test_support::users_on_disk();
        const std::int32_t id = test_support::id_of(now, u"a").value_or(-1);
        EXPECT_EQ(id, c.saved_under);
        EXPECT_EQ(stored(id).music_volume, 44);
    }
}

// A list restored from elsewhere may know the player under an id the run
// never met beside them. The save and a rename take that user for the
// player; so does a deletion: the session gives way to the user the list
// then makes active, and the close adds no one back.
TEST_F(folder_replaced, deleting_the_player_under_an_id_of_a_restored_list_ends_their_session)
{
    const struct {
        const char* what;
        std::int32_t restored_active;
        bool ask; // on the users screen, with the question; or as the first start deletes
    } cases[] = {
        {"the restored list names the player active", 5, true},
        {"the restored list names Ann active", 0, true},
        {"without a question", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_anew();
        write("users.txt", "3\n2" + user_record(u"Ann", 0) + user_record(u"Bob", 2));
        store(0, options_with_volume(10));
        store(2, options_with_volume(12));
        const player_data::start_files start = player_data::read_start_files();
        apply_user_settings(start, domain_, &engine_);
        domain_.options = options_with_volume(44);
        const std::string bobs_old_file = read("UserSettings2.xml");

        store(5, options_with_volume(15));
        write("users.txt", "6\n" + std::to_string(c.restored_active) + user_record(u"Ann", 0) + user_record(u"Bob", 5));
        fixed_answer ok(true);
        delete_user_request request(u"Bob", c.ask, 5);
        delete_user_confirmed(request, domain_, &engine_, &ok);
        ASSERT_TRUE(request.done && !request.failed);
        EXPECT_FALSE(exists("UserSettings5.xml"));
        EXPECT_EQ(domain_.session.id(), 0) << "the player deleted still plays";
        EXPECT_EQ(domain_.session.name(), u"Ann");
        EXPECT_EQ(domain_.options.music_volume, 10) << "Ann's own options";

        test_support::stderr_capture capture;
        ASSERT_TRUE(save_user_settings(domain_));
        const std::string told = capture.take();
        EXPECT_EQ(told.find("added"), std::string::npos) << told;
        EXPECT_EQ(read("users.txt"), "6\n0" + user_record(u"Ann", 0)) << "the user deleted came back";
        EXPECT_EQ(read("UserSettings2.xml"), bobs_old_file) << "no session went into the file of an id nobody has";
        EXPECT_FALSE(exists("UserSettings5.xml"));
        const player_data::start_files next = player_data::read_start_files();
        EXPECT_EQ(next.list.find_by_name(u"Bob"), next.list.end()) << "the next start";
    }
}

// A run knows the users it read or made beside its session's user: they are
// other users, whatever a list another program writes later says of their ids.
// The session whose held id a list no longer gives its name (renamed, taken
// out, a backup without them) never goes into such a user's file, though they
// share the session's name: it goes under a free id that the list gains, and
// stderr says so. A list restored from elsewhere that knows the player only
// under an id the run never met beside them gets the session under that id.
// Deleting the other user of the name is no deletion of the session's.
TEST_F(folder_replaced, a_session_never_goes_into_the_file_of_a_user_the_run_knew_as_another)
{
    using entries = std::vector<std::pair<std::u16string, std::int32_t>>;
    const auto list_of = [](std::int32_t next, std::int32_t active, const entries& users) {
        std::string bytes = std::to_string(next) + "\n" + std::to_string(active);
        for (const auto& [name, id] : users)
            bytes += user_record(name, id);
        return bytes;
    };
    // What another program writes, and what the game does meanwhile.
    const auto other_program = [&](std::string bytes) { return [this, bytes] { write("users.txt", bytes); }; };
    // A look at the list for a decision (the users screen reads it so).
    const auto users_screen = [this] { return [this] { (void)domain_.session.read_list(); }; };
    const auto restore = [this](std::int32_t id, const std::string& settings_bytes) {
        return [this, id, settings_bytes] { write("UserSettings" + std::to_string(id) + ".xml", settings_bytes); };
    };
    const std::string restored_settings = "<root version=\"1\"><options><sound_wav value=\"15\" /></options></root>";
    const entries bobs = {{u"Bob", 1}, {u"Bob", 2}};
    const struct {
        const char* what;
        entries start; // each with a file of their own; Bob 2 is active and plays
        std::vector<std::function<void()>> meanwhile;
        std::int32_t saved_under;
        const char* told; // empty: nothing
        std::vector<std::string> kept_aside;
        const char16_t* session_name = u"Bob"; // at the close
    } cases[] = {
        {"the session's id renamed Robert",
         bobs,
         {other_program(list_of(3, 2, {{u"Bob", 1}, {u"Robert", 2}}))},
         3,
         "it gives the id 2 of Bob to Robert now (the Bob of id 1 it lists is another user, not the Bob of id 2 who "
         "played); Bob is added to it as id 3",
         {}},
        {"the session's user taken out",
         bobs,
         {other_program(list_of(3, 1, {{u"Bob", 1}}))},
         3,
         "it no longer lists Bob (the Bob of id 1 it lists is another user",
         {}},
        {"a backup of the other Bob alone, from before the session's id was given",
         bobs,
         {other_program(list_of(2, 1, {{u"Bob", 1}}))},
         3,
         "Bob is added to it as id 3",
         {}},
        {"the other Bob met only mid-run",
         {{u"Bob", 2}},
         {other_program(list_of(3, 2, bobs)), users_screen(),
          other_program(list_of(3, 2, {{u"Bob", 1}, {u"Robert", 2}}))},
         3,
         "it gives the id 2 of Bob to Robert now",
         {}},
        {"a user the game made, renamed Bob by another program",
         {{u"Ann", 0}, {u"Bob", 2}},
         {[this] {
              typed_name cleo(u"Cleo");
              data_objects::users::item_type added;
              ASSERT_EQ(player_data::add_user_with_editor(cleo, added, domain_), user_change::made);
              ASSERT_EQ(added.id, 3);
          },
          other_program(list_of(4, 2, {{u"Ann", 0}, {u"Bob", 3}}))},
         4,
         "it no longer lists Bob (the Bob of id 3 it lists is another user",
         {}},
        {"a list restored from elsewhere, under an id the run never saw",
         bobs,
         {restore(5, restored_settings), other_program(list_of(6, 5, {{u"Ann", 0}, {u"Bob", 5}}))},
         5,
         "",
         {"UserSettings5.xml"}},
        {"the same, shown on the users screen before the close",
         bobs,
         {restore(5, restored_settings), other_program(list_of(6, 5, {{u"Ann", 0}, {u"Bob", 5}})), users_screen()},
         5,
         "",
         {"UserSettings5.xml"}},
        {"the other Bob deleted once the session's id was renamed Robert",
         bobs,
         {other_program(list_of(3, 2, {{u"Bob", 1}, {u"Robert", 2}})),
          [this] {
              fixed_answer ok(true);
              delete_user_request request(u"Bob", true, 1);
              delete_user_confirmed(request, domain_, &engine_, &ok);
              ASSERT_TRUE(request.done && !request.failed);
              EXPECT_EQ(domain_.options.music_volume, 44) << "the session was thrown away with the other Bob";
              EXPECT_FALSE(exists("UserSettings1.xml"));
              EXPECT_FALSE(exists("UserData1.txt"));
          }},
         3,
         "it gives the id 2 of Bob to Robert now; Bob is added to it as id 3",
         {}},
        {"the player renamed Zed, a user Cleo made, and Cleo's id renamed Zed by another program",
         {{u"Ann", 0}, {u"Bob", 2}},
         {[this] {
              typed_name zed(u"Zed");
              std::u16string renamed;
              ASSERT_EQ(player_data::rename_user_with_editor(zed, u"Bob", 2, renamed, domain_), user_change::made);
              EXPECT_EQ(domain_.session.name(), u"Zed") << "the menu names who plays";
              typed_name cleo(u"Cleo");
              data_objects::users::item_type added;
              ASSERT_EQ(player_data::add_user_with_editor(cleo, added, domain_), user_change::made);
              ASSERT_EQ(added.id, 3);
          },
          other_program(list_of(4, 0, {{u"Ann", 0}, {u"Zed", 3}}))},
         4,
         "it no longer lists Zed (the Zed of id 3 it lists is another user",
         {},
         u"Zed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_anew();
        write("users.txt", list_of(3, 2, c.start));
        for (const auto& [name, id] : c.start) {
            store(id, options_with_volume(10 + id));
            write("UserData" + std::to_string(id) + ".txt", "data of " + std::to_string(id));
        }
        // The start, as the game's own.
        const player_data::start_files start = player_data::read_start_files();
        apply_user_settings(start, domain_, &engine_);
        ASSERT_EQ(domain_.options.music_volume, 12);
        domain_.options = options_with_volume(44);
        for (const auto& step : c.meanwhile)
            step();
        std::map<std::string, std::string> before;
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            before[f.path().filename().string()] = test_support::read_file(f.path());

        test_support::stderr_capture capture;
        const bool saved = save_user_settings(domain_);
        const std::string told = capture.take();
        ASSERT_TRUE(saved) << told;

        EXPECT_EQ(domain_.session.id(), c.saved_under) << told;
        EXPECT_EQ(stored(c.saved_under).music_volume, 44) << "the session's own file";
        const data_objects::users now = test_support::users_on_disk();
        EXPECT_NE(now.find_user(c.session_name, c.saved_under), now.end())
            << "the list gives the session's file to them";
        if (*c.told) {
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        } else {
            EXPECT_EQ(told.find("users.txt"), std::string::npos) << told;
        }
        const std::string session_file = "UserSettings" + std::to_string(c.saved_under) + ".xml";
        for (const auto& [name, bytes] : before) {
            if (name != "users.txt" && name != session_file) {
                EXPECT_EQ(read(name), bytes) << name << " is another user's";
            }
        }
        std::vector<std::string> copies;
        for (const auto& f : std::filesystem::directory_iterator(settings(""))) {
            const std::string name = f.path().filename().string();
            if (name.find(".bad") != std::string::npos) {
                copies.push_back(name.substr(0, name.find(".bad")));
                EXPECT_EQ(read(name), before[copies.back()]) << name;
            } else {
                EXPECT_TRUE(before.count(name) > 0 || name == session_file) << "a file nobody asked for: " << name;
            }
        }
        EXPECT_EQ(copies, c.kept_aside) << "a copy of a file nobody else wrote";
    }
}

// Ann (id 0) plays beside Bob (id 1, a file of his own); another program
// moves in a list merged from two machines that gives her id to Cleo as
// well: Cleo 0, Ann 0, Bob 1, Dan 5. The reading gives Ann the free id 6.
// Whichever of the game's writes puts that list on disk first, it names
// her active where the merged list named the id she shared: the close
// after it finds nothing more to write, and the next start plays her with
// her session's options, on her own file. Where the merged list named a
// third user active (Bob), he stays so. Play as Bob makes him active, as
// any switch does, her session saved in the file the list gives her.
TEST_F(folder_replaced, a_merged_list_names_its_player_active_whichever_write_comes_first)
{
    using writer = std::function<void()>;
    const writer close = [this] { EXPECT_TRUE(save_user_settings(domain_)); };
    const writer play_as_her = [this] {
        EXPECT_EQ(select_user(select_user_request(select_user_request::player_tag{}), domain_, &engine_),
                  user_change::made);
    };
    const writer play_as_bob = [this] {
        EXPECT_EQ(select_user(select_user_request(u"Bob", 1), domain_, &engine_), user_change::made);
    };
    const writer rename_her = [this] {
        typed_name editor(u"Anna");
        std::u16string renamed;
        EXPECT_EQ(player_data::rename_user_with_editor(editor, u"Ann", 6, renamed, domain_), user_change::made);
    };
    const writer rename_bob = [this] {
        typed_name editor(u"Rob");
        std::u16string renamed;
        EXPECT_EQ(player_data::rename_user_with_editor(editor, u"Bob", 1, renamed, domain_), user_change::made);
    };
    const writer new_user = [this] {
        typed_name editor(u"Eve");
        data_objects::users::item_type added;
        EXPECT_EQ(player_data::add_user_with_editor(editor, added, domain_), user_change::made);
    };
    const writer delete_dan = [this] {
        delete_user_request request(u"Dan", false, 5);
        execute_delete_user(request, domain_, &engine_);
        EXPECT_FALSE(request.failed);
    };
    const struct {
        const char* what;
        writer write;
        std::int32_t merged_active;
        // The list's active id once the writer wrote it, and so whom the next
        // start plays: 6 (Ann, with her session) or 1 (Bob, with his file).
        std::int32_t active;
    } cases[] = {
        {"the close", close, 0, 6},
        {"Play as on her own row", play_as_her, 0, 6},
        {"Play as Bob", play_as_bob, 0, 1},
        {"a rename of her", rename_her, 0, 6},
        {"a rename of Bob", rename_bob, 0, 6},
        {"a new user", new_user, 0, 6},
        {"a deletion of Dan", delete_dan, 0, 6},
        {"the close, Bob named active", close, 1, 1},
        {"Play as on her own row, Bob named active", play_as_her, 1, 6},
        {"a rename of her, Bob named active", rename_her, 1, 1},
        {"a new user, Bob named active", new_user, 1, 1},
        {"a deletion of Dan, Bob named active", delete_dan, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ann_plays_beside_bob(true);
        const std::string merged = "6\n" + std::to_string(c.merged_active) + user_record(u"Cleo", 0) +
                                   user_record(u"Ann", 0) + user_record(u"Bob", 1) + user_record(u"Dan", 5);
        write("users.txt", merged);

        c.write();
        const data_objects::users written = test_support::users_on_disk();
        EXPECT_EQ(written.active_id(), c.active) << "the list as the writer left it: " << c.what;
        EXPECT_EQ(read("users.txt.bad"), merged) << "the merged list, kept aside once";
        const auto her = std::find_if(written.begin(), written.end(), [](const auto& u) { return u->id == 6; });
        ASSERT_NE(her, written.end()) << "the list written gives Ann the id the reading gave her";
        EXPECT_TRUE((*her)->name == u"Ann" || (*her)->name == u"Anna");

        ASSERT_TRUE(save_user_settings(domain_)) << "the close";
        EXPECT_EQ(test_support::users_on_disk().active_id(), c.active) << "the close leaves it so";
        EXPECT_EQ(stored(0).music_volume, 10) << "Cleo's by the list: never written";
        EXPECT_EQ(stored(6).music_volume, 44) << "her session, in the file the list gives her";

        const player_data::start_files next = player_data::read_start_files();
        EXPECT_EQ(next.list.active_id(), c.active);
        EXPECT_EQ(next.settings.options.music_volume, c.active == 6 ? 44 : 11)
            << "the options the next start plays with";
    }
}

// Ann (id 0) plays alone; a list merged from two machines gives her id to
// Cleo too (Ann 0, Cleo 0), and the reading gives Cleo the id 1. Ann adds
// Eve, which writes the list: from then on the file gives 1 to Cleo, whose
// settings a sync brings in. An editor then gives Ann's name to id 1 and
// renames id 0: that user is Cleo, whom the run saw beside Ann, so the
// close adds Ann back under a free id and Cleo's file keeps its bytes.
TEST_F(folder_replaced, an_id_the_reading_gave_out_is_its_users_own_once_the_list_is_written)
{
    write("users.txt", "1\n0" + user_record(u"Ann", 0));
    store(0, options_with_volume(10));
    apply_user_settings(player_data::read_start_files(), domain_, &engine_);
    domain_.options = options_with_volume(44);
    write("users.txt", "1\n0" + user_record(u"Ann", 0) + user_record(u"Cleo", 0));

    typed_name editor(u"Eve");
    data_objects::users::item_type added;
    ASSERT_EQ(player_data::add_user_with_editor(editor, added, domain_), user_change::made);
    ASSERT_EQ(read("users.txt"), "3\n0" + user_record(u"Ann", 0) + user_record(u"Cleo", 1) + user_record(u"Eve", 2));
    store(1, options_with_volume(12));
    write("users.txt", "3\n0" + user_record(u"Annie", 0) + user_record(u"Ann", 1) + user_record(u"Eve", 2));

    test_support::stderr_capture capture;
    ASSERT_TRUE(save_user_settings(domain_));
    const std::string told = capture.take();
    EXPECT_EQ(stored(1).music_volume, 12) << "Cleo's file, renamed Ann by the editor, took the session: " << told;
    EXPECT_NE(told.find("Ann is added to it as id 3"), std::string::npos) << told;
    EXPECT_EQ(stored(3).music_volume, 44);
}

// Ann (id 0) plays beside Bob (1) while another program changes the list: a
// list from another machine that swaps their ids, Ann named active (moved
// over users.txt); an editor that renames her line, and back after the close.
// The close adds her under a free id with her session's options; she played
// last, so the user added is the active one, and the next start plays her
// with those options, not with the file kept for Bob, nor her id's old one.
TEST_F(folder_replaced, the_user_the_close_adds_back_plays_at_the_next_start)
{
    const struct {
        const char* what;
        std::string meanwhile;   // users.txt as the other program leaves it while the game runs
        std::string after_close; // a record of it the other program gives back its old name, or none
    } cases[] = {
        {"the ids swapped by a list from another machine", "2\n1" + user_record(u"Bob", 0) + user_record(u"Ann", 1),
         ""},
        {"her line renamed by an editor, and back after the close",
         "2\n0" + user_record(u"Annie", 0) + user_record(u"Bob", 1), user_record(u"Annie", 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ann_plays_beside_bob(true);
        write("users.txt", c.meanwhile);

        test_support::stderr_capture capture;
        ASSERT_TRUE(save_user_settings(domain_));
        const std::string told = capture.take();
        EXPECT_NE(told.find("Ann is added to it as id 2"), std::string::npos) << told;
        const data_objects::users closed = test_support::users_on_disk();
        EXPECT_EQ(closed.active_id(), 2) << "the user added is the active one";
        EXPECT_EQ(closed.size(), 3u);
        if (!c.after_close.empty()) {
            std::string bytes = read("users.txt");
            ASSERT_NE(bytes.find(c.after_close), std::string::npos) << bytes;
            bytes.replace(bytes.find(c.after_close), c.after_close.size(), user_record(u"Ann", 0));
            write("users.txt", bytes);
        }

        const player_data::start_files next = player_data::read_start_files();
        EXPECT_EQ(next.list.active_id(), 2);
        EXPECT_EQ(next.list.active_user_name(), u"Ann");
        EXPECT_EQ(next.settings.options.music_volume, 44) << "the options the close saved";
        EXPECT_EQ(stored(1).music_volume, 11) << "Bob's file";
    }
}

// Another program merges two machines' lists into one that gives one id to
// two users and moves it over users.txt while Ann (id 0) plays beside Bob
// (id 1, who never played: no file of his). Every read gives the second
// holder of the id a free one, never Bob's nor one whose files nobody owns;
// the close never writes a settings file under an id that the list it
// leaves on disk does not give to that file's user. Where Ann is the second
// holder, the list is written with her new id, the merged bytes kept aside
// as users.txt.bad, and names her active where the merged list named the
// id she shared (on her machine it meant her); a third user named active
// stays so. Where she keeps her id, the merged list is left as it is.
// Either way the next start plays the list's active user, Ann with the
// options saved.
TEST_F(folder_replaced, a_list_that_gives_one_id_twice_never_parts_the_player_from_her_file)
{
    const struct {
        const char* what;
        std::string merged;
        std::int32_t saved_under;
        bool written;         // the list written back, the merged one kept aside
        std::int32_t active;  // the list's active id after the close
        std::int32_t unowned; // the id of a settings file nobody owns, or -1
    } cases[] = {
        {"the player second", "1\n0" + user_record(u"Cleo", 0) + user_record(u"Ann", 0), 2, true, 2, -1},
        {"the player first", "1\n0" + user_record(u"Ann", 0) + user_record(u"Cleo", 0), 0, false, 0, -1},
        {"both of the player's name", "1\n0" + user_record(u"Ann", 0) + user_record(u"Ann", 0), 0, false, 0, -1},
        {"the player second, the active id another's",
         "4\n3" + user_record(u"Cleo", 0) + user_record(u"Dan", 3) + user_record(u"Ann", 0), 4, true, 3, -1},
        {"the player second, the next free id's file nobody's",
         "1\n0" + user_record(u"Cleo", 0) + user_record(u"Ann", 0), 3, true, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ann_plays_beside_bob(false);
        if (c.unowned >= 0)
            store(c.unowned, options_with_volume(77));
        write("users.txt", c.merged);
        std::map<std::string, std::string> before;
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            before[f.path().filename().string()] = test_support::read_file(f.path());

        test_support::stderr_capture capture;
        ASSERT_TRUE(save_user_settings(domain_));
        const std::string told = capture.take();

        EXPECT_EQ(domain_.session.id(), c.saved_under) << told;
        EXPECT_EQ(stored(c.saved_under).music_volume, 44);
        const data_objects::users now = test_support::users_on_disk();
        const std::string own_file = "UserSettings" + std::to_string(c.saved_under) + ".xml";
        for (const auto& f : std::filesystem::directory_iterator(settings(""))) {
            const std::string name = f.path().filename().string();
            if (name == own_file) {
                EXPECT_NE(now.find_user(u"Ann", c.saved_under), now.end())
                    << "the list on disk gives " << name << " to somebody else: " << told;
            } else if (name == "users.txt.bad") {
                EXPECT_TRUE(c.written);
                EXPECT_EQ(read(name), c.merged) << "the merged list, kept aside as it was";
            } else if (name != "users.txt") {
                EXPECT_EQ(read(name), before[name]) << name << " is not the player's";
            }
        }
        EXPECT_EQ(now.active_id(), c.active);
        if (c.written) {
            data_objects::users merged{data_objects::users::empty_tag{}};
            merged.read(c.merged);
            EXPECT_EQ(now.size(), merged.size()) << "nobody added, nobody lost";
            EXPECT_NE(told.find("users.txt.bad"), std::string::npos) << told;
        } else {
            EXPECT_EQ(read("users.txt"), c.merged) << "a list that gives her her id is left as it is";
            EXPECT_EQ(told, "");
        }

        // The close again writes the same file and tells nothing new.
        test_support::stderr_capture second;
        ASSERT_TRUE(save_user_settings(domain_));
        EXPECT_EQ(second.take(), "");
        EXPECT_EQ(domain_.session.id(), c.saved_under);

        const player_data::start_files next = player_data::read_start_files();
        if (c.active == c.saved_under) {
            EXPECT_EQ(next.list.active_user_name(), u"Ann");
            EXPECT_EQ(next.settings.options.music_volume, 44) << "the options the close saved";
        } else {
            EXPECT_EQ(next.list.active_user_name(), u"Dan") << "the third user the merged list named active";
        }
    }
}
