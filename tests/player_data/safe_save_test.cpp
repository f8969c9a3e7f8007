#include "player_data/hiscore_table.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"
#include "platform/folder_lock.hpp"
#include "platform/folders.hpp"
#include "player_data/damaged_files.hpp"
#include "platform/disk_seam.hpp"
#include "tests/player_data/player_data_fixture.hpp"

#include <functional>
#include <map>
#include <string>

using safe_save = player_data_test;

// A save that fails at any step leaves the old file whole and no temporary
// file behind; the next save then writes the new one.
TEST_F(safe_save, a_failed_step_leaves_the_old_file)
{
    struct saved_file {
        const char* name;
        std::function<bool(int)> save; // writes version 1 or 2
    };
    const saved_file files[] = {
        {"users.txt",
         [](int version) {
             data_objects::users list{data_objects::users::empty_tag{}};
             list.add_user(version == 1 ? u"old" : u"new");
             return list.save();
         }},
        {"UserSettings0.xml",
         [](int version) {
             user_settings r;
             r.options.music_volume = version;
             return write_user_settings(r, 0);
         }},
        {"hiscore_1.xml",
         [](int version) {
             hiscore_table t(1);
             t.insert(version, hiscore_entry{});
             return t.save(0);
         }},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(f.save(1));
        const std::string old_bytes = read(f.name);
        using kind = platform::disk_step_kind;
        for (const kind step : {kind::create, kind::write, kind::sync, kind::rename}) {
            SCOPED_TRACE(static_cast<int>(step));
            const platform::disk_seam failing(step, EIO);
            EXPECT_FALSE(f.save(2));
            EXPECT_EQ(read(f.name), old_bytes);
            std::size_t entries = 0;
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(settings("")))
                ++entries;
            EXPECT_EQ(entries, static_cast<std::size_t>(&f - files + 1)) << "no temporary file is left";
        }
        ASSERT_TRUE(f.save(2));
        EXPECT_NE(read(f.name), old_bytes);
    }
}

// A folder in the file's place goes aside before the save; with no name
// free to take it, nothing is saved.
TEST_F(safe_save, a_folder_in_the_files_place_that_cannot_go_aside_fails_the_save)
{
    std::filesystem::create_directories(settings("users.txt"));
    block_copies("users.txt");
    data_objects::users list{data_objects::users::empty_tag{}};
    list.add_user(u"x");
    EXPECT_FALSE(list.save());
}

TEST_F(safe_save, temporary_files_left_by_a_crash_go_at_the_next_start)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        bool old;
        bool stays;
    } files[] = {
        {".users.txt.saving-Ab12Cd", true, false},
        {".UserSettings0.xml.saving-zz99ZZ", true, false},
        {".hiscore_1.xml.saving-q1w2e3", false, true}, // perhaps another run saving right now
        {"users.txt", true, true},
        {".users.txt.saving-ab-12c", true, true},
        {".users.txt.saving-Ab12C", true, true},
        {".hidden", true, true},
    };
    for (const auto& f : files) {
        write(f.name, "x");
        if (f.old)
            fs::last_write_time(settings(f.name), fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    platform::reset_folders(); // a new run
    get_settings_folder();
    for (const auto& f : files)
        EXPECT_EQ(exists(f.name), f.stays) << f.name;
}

// The start's sweep removes the leftovers of saves under the names it knows
// as the game's: each name a player's save writes, copies of damaged files
// kept aside among them, must be one of those.
TEST_F(safe_save, every_name_the_players_saves_write_is_known_to_the_sweep)
{
    data_objects::users list{data_objects::users::empty_tag{}};
    list.add_user(u"x");
    ASSERT_TRUE(list.save());
    ASSERT_TRUE(write_user_settings(user_settings{}, 0));
    ASSERT_TRUE(write_user_settings(user_settings{}, 17));
    for (int round = 0; round < 6; ++round) {
        // Damaged each time, so that every copy name is used.
        write("hiscore_2.xml", "not a hiscore table " + std::to_string(round));
        hiscore_table t(2);
        t.insert(round, hiscore_entry{});
        t.save(0);
    }
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(settings(""))) {
        ++names;
        EXPECT_TRUE(platform::is_game_file_name(entry.path().filename().string())) << entry.path().filename();
    }
    EXPECT_GE(names, 5u) << "the files and the copies";
    for (const std::u16string& name : {replay_file_name(2, 17), replay_file_name(0, 0)})
        EXPECT_TRUE(platform::is_game_file_name(platform::to_path(name).string()));
}

// The player folder moved away while the game runs and a copy put in its
// place (a restore, a sync tool); a second copy of the game may have started
// on that copy. Every save, copy aside and delete of this game goes into the
// folder it holds: into the new one when it is free, and nowhere when another
// copy holds it or none is there.
TEST_F(safe_save, nothing_is_written_into_a_folder_put_in_the_held_ones_place_that_another_copy_holds)
{
    namespace fs = std::filesystem;
    using outcome = platform::folder_lock::outcome;
    const fs::path folder = settings("").parent_path(), moved = folder.string() + ".moved";
    // Every name in a folder with its bytes.
    const auto contents = [](const fs::path& at) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(at))
            files[entry.path().filename().string()] = test_support::read_file(entry.path());
        return files;
    };
    const auto options = [](int volume) {
        user_settings r;
        r.options.music_volume = volume;
        return r;
    };
    data_objects::users list{data_objects::users::empty_tag{}};
    list.add_user(u"Ann");
    const auto start = [&] {
        ASSERT_EQ(platform::claim_settings_folder().result(), outcome::held);
        ASSERT_TRUE(list.save());
        ASSERT_TRUE(write_user_settings(options(1), 0));
    };
    const auto replace = [&] {
        fs::rename(folder, moved);
        fs::copy(moved, folder);
    };

    {
        SCOPED_TRACE("held by another copy");
        start();
        replace();
        // The other copy's own file, damaged: this game must not even keep
        // it aside there.
        write("UserSettings0.xml", "the other copy's file, damaged");
        platform::folder_lock other(folder);
        ASSERT_EQ(other.result(), outcome::held);
        const auto before = contents(folder), before_moved = contents(moved);

        player_data::clear_last_file_problem();
        EXPECT_FALSE(write_user_settings(options(2), 0));
        EXPECT_EQ(player_data::last_file_problem(),
                  settings("UserSettings0.xml").string() + ": the player folder " + folder.string() +
                      " was put in place of the one this game locked, and another copy of the game holds it, so it "
                      "is not saved");
        EXPECT_FALSE(list.save());
        EXPECT_FALSE(platform::save_file(settings("replay_0_1.txt"), "a replay"));
        EXPECT_FALSE(platform::remove_file(settings("users.txt")));
        delete_user_files(0);
        EXPECT_EQ(contents(folder), before) << "written into the folder the other copy holds";
        EXPECT_EQ(contents(moved), before_moved);
        fs::remove_all(moved);
    }
    {
        SCOPED_TRACE("free");
        start();
        replace();
        const std::string old_options = test_support::read_file(moved / "UserSettings0.xml");
        EXPECT_TRUE(write_user_settings(options(2), 0));
        EXPECT_NE(read("UserSettings0.xml"), old_options) << "not saved into the folder now at the path";
        EXPECT_EQ(test_support::read_file(moved / "UserSettings0.xml"), old_options);
        EXPECT_EQ(platform::folder_lock(folder).result(), outcome::in_use) << "the new folder was not taken";
        EXPECT_EQ(platform::folder_lock(moved).result(), outcome::held) << "the moved folder was not let go";
        fs::remove_all(moved);
    }
    {
        SCOPED_TRACE("gone");
        start();
        fs::rename(folder, moved);
        player_data::clear_last_file_problem();
        EXPECT_FALSE(write_user_settings(options(2), 0));
        EXPECT_EQ(player_data::last_file_problem(), settings("UserSettings0.xml").string() + ": the player folder " +
                                                        folder.string() + " is gone, so it is not saved");
        EXPECT_FALSE(platform::save_file(settings("replay_0_1.txt"), "a replay"));
        EXPECT_FALSE(fs::exists(folder)) << "the folder was made again";
        fs::rename(moved, folder);
        // Back in its place, it is the folder held, and saves go on.
        EXPECT_TRUE(write_user_settings(options(3), 0));
    }
}
