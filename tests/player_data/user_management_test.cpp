#include "player_data/user_management.hpp"
#include "player_data/hiscore_table.hpp"
#include "player_data/users.hpp"
#include "platform/disk_seam.hpp"
#include "tests/player_data/player_data_fixture.hpp"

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

class fixed_answer : public player_data::delete_question {
public:
    explicit fixed_answer(bool ok) : ok_(ok) {}
    bool ask() override
    {
        ++asked;
        return ok_;
    }
    int asked = 0;

private:
    bool ok_;
};

class typed_name : public player_data::user_name_editor {
public:
    typed_name(std::u16string name, bool confirm = true) : name_(std::move(name)), confirm_(confirm) {}
    bool edit(std::u16string& name) override
    {
        name = name_;
        return confirm_;
    }

private:
    std::u16string name_;
    bool confirm_;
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
        data_objects::users list;
        for (auto n : {u"a", u"b", u"c"})
            list.add_user(n);
        set_active_user(list, std::u16string(1, char16_t(u'a' + active)));
        ASSERT_TRUE(list.save());
        domain_.user_id = active;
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
    select_user({u"b"}, domain_, &engine_);
    EXPECT_EQ(stored(0).music_volume, 44) << "the outgoing user is saved";
    EXPECT_EQ(data_objects::users().active_user_name(), u"b");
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
    select_user({u"c"}, domain_, &engine_);
    EXPECT_EQ(domain_.options.music_volume, 5);
    EXPECT_EQ(domain_.statistics, (statistics_table{{0, 1, 2, 3}}));
    EXPECT_EQ(engine_.music, 5);

    // Switching to the active user changes nothing.
    select_user({u"c"}, domain_, &engine_);
    EXPECT_EQ(domain_.options.music_volume, 5);
    EXPECT_EQ(stored(2).music_volume, 5);

    EXPECT_THROW(select_user({u"nobody"}, domain_, &engine_), const char*);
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
    EXPECT_EQ(data_objects::users().active_user_name(), u"b");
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
    EXPECT_EQ(data_objects::users().active_user_name(), u"a");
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
    EXPECT_EQ(read("users.txt"), before);
    EXPECT_TRUE(exists("UserSettings0.xml"));
}

TEST_F(user_management, first_start_replaces_the_default_user_and_keeps_the_chosen_options)
{
    const bool created = player_data::create_default_user();
    ASSERT_TRUE(created);
    domain_.options.language = u"de"; // chosen in the language dialog
    typed_name editor(u"Émile \U0001F3AE and a name that is far too long");
    player_data::first_start_user(editor, created, domain_, &engine_);

    const data_objects::users list;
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
    std::u16string added;
    typed_name editor(u"Dana");
    test_support::stderr_capture capture;
    ASSERT_TRUE(player_data::add_user_with_editor(editor, added));
    const std::string message = capture.take();

    data_objects::users list;
    std::int32_t dana = 0;
    ASSERT_TRUE(find_user_id(list, u"Dana", dana));
    EXPECT_EQ(dana, 5);
    EXPECT_EQ(list.next_id(), 6);
    for (const char* name : {"UserSettings3.xml", "UserData4.txt"})
        EXPECT_NE(message.find(settings(name).string() + ": no user of the users list owns it"), std::string::npos)
            << message;

    // Dana's own life leaves them as they were.
    ASSERT_TRUE(select_user({u"Dana"}, domain_, &engine_));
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
    std::u16string added;
    typed_name taken(u"Player 1");
    EXPECT_FALSE(player_data::add_user_with_editor(taken, added));
    typed_name cancelled(u"Nia", false);
    EXPECT_FALSE(player_data::add_user_with_editor(cancelled, added));
    typed_name empty(u"");
    EXPECT_FALSE(player_data::add_user_with_editor(empty, added));

    // Unit 30 would be the first half of a surrogate pair: it goes too.
    const std::u16string name = std::u16string(29, u'x') + u"\U0001F600";
    typed_name pair(name);
    ASSERT_TRUE(player_data::add_user_with_editor(pair, added));
    EXPECT_EQ(added, std::u16string(29, u'x'));
    EXPECT_EQ(data_objects::users().size(), 2u);

    // Not the first start: the default user stays.
    typed_name another(u"Oskar");
    player_data::first_start_user(another, false, domain_, &engine_);
    EXPECT_EQ(data_objects::users().size(), 3u);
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
    EXPECT_FALSE(select_user({u"b"}, domain_, &engine_));
    EXPECT_EQ(domain_.options.music_volume, 44) << "a's settings stay with a, who stays active";

    delete_user_request request(u"c");
    execute_delete_user(request, domain_, &engine_);
    EXPECT_TRUE(request.done);
    EXPECT_TRUE(request.failed);
    EXPECT_TRUE(request.not_saved);
    EXPECT_TRUE(exists("UserSettings2.xml"));

    std::u16string added;
    typed_name editor(u"Dana");
    bool not_saved = false;
    EXPECT_FALSE(player_data::add_user_with_editor(editor, added, &not_saved));
    EXPECT_TRUE(not_saved);
    std::u16string renamed;
    not_saved = false;
    EXPECT_FALSE(player_data::rename_user_with_editor(editor, u"b", renamed, &not_saved));
    EXPECT_TRUE(not_saved);
    // A refusal that is no failed save is not one.
    typed_name taken(u"b");
    EXPECT_FALSE(player_data::add_user_with_editor(taken, added, &not_saved));
    EXPECT_FALSE(not_saved);

    full_disk.reset();
    EXPECT_EQ(read("users.txt"), before);
    ASSERT_TRUE(save_user_settings(domain_));
    EXPECT_EQ(stored(0).music_volume, 44);
    EXPECT_EQ(stored(1).music_volume, 5) << "b's file is untouched";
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
        data_objects::users list;
        set_active_user(list, u"b");
        backup["users.txt"] = list.write();
        return backup;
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
    } cases[] = {
        {"removed", std::nullopt, false},
        {"emptied", "", false},
        {"damaged", "3\n0\n1\nx", true},
        {"cut short", cut_short, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(settings("users.txt.bad"));
        make_users();
        const std::string list = read("users.txt");
        const player_data::start_files files = player_data::read_start_files();
        apply_user_settings(files.settings, files.list.active_id(), domain_, &engine_);
        domain_.options = options_with_volume(44);

        if (c.bytes)
            write("users.txt", *c.bytes);
        else
            std::filesystem::remove(settings("users.txt"));
        test_support::stderr_capture capture;
        EXPECT_EQ(data_objects::users().active_user_name(), u"a") << "the menu";
        EXPECT_EQ(data_objects::users().size(), 3u) << "the users screen";
        EXPECT_TRUE(save_user_settings(domain_)) << "the close";
        const std::string told = capture.take();

        EXPECT_EQ(stored(0).music_volume, 44);
        EXPECT_EQ(read("users.txt"), list);
        EXPECT_EQ(exists("users.txt.bad"), c.kept);
        if (c.kept) {
            EXPECT_EQ(exists("users.txt.bad") ? read("users.txt.bad") : "(no copy)", *c.bytes);
            EXPECT_NE(told.find("kept as users.txt.bad"), std::string::npos) << told;
        }
        EXPECT_NE(told.find(settings("users.txt").string() + ": "), std::string::npos) << told;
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
    apply_user_settings(files.settings, files.list.active_id(), domain_, &engine_);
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
        {"b chosen", [this] { ASSERT_TRUE(select_user({u"b"}, domain_, &engine_)); }, u"b", {u"a", u"b", u"c"}},
        {"a renamed",
         [] {
             typed_name editor(u"Ann");
             std::u16string renamed;
             ASSERT_TRUE(player_data::rename_user_with_editor(editor, u"a", renamed));
         },
         u"Ann",
         {u"Ann", u"b", u"c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("users.txt", fresh);
        const player_data::start_files files = player_data::read_start_files();
        apply_user_settings(files.settings, files.list.active_id(), domain_, &engine_);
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
    apply_user_settings(files.settings, files.list.active_id(), domain_, &engine_);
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
