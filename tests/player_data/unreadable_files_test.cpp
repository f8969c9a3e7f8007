// A player's file that is there but cannot be read whole is never written
// over unseen: it goes aside as "<name>.bad" (or a later copy's name) first,
// and stderr names it.
#include "player_data/damaged_files.hpp"
#include "player_data/hiscore_table.hpp"
#include "player_data/user_management.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"
#include "platform/disk_seam.hpp"
#include "tests/player_data/player_data_fixture.hpp"
#include "tests/support/users_on_disk.hpp"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One of the three kinds of player file, with a reader and a writer that go
// through the game's own operations.
struct player_file_kind {
    const char* name;
    std::size_t cap;
    std::function<void()> read;          // reads the file as the game does
    std::function<bool()> write;         // writes it as the game does
    std::function<bool()> read_back_new; // the new file holds what was written
    std::string damaged;                 // bytes that read, but not whole
};

std::vector<player_file_kind> kinds()
{
    return {
        {"users.txt", player_data::max_users_file_bytes,
         [] { data_objects::users list = test_support::users_on_disk(); },
         [] {
             data_objects::users list = test_support::users_on_disk();
             list.add_user(u"Ada");
             return list.save();
         },
         [] {
             data_objects::users list = test_support::users_on_disk();
             return list.size() == 1 && list.find_by_name(u"Ada") != list.end();
         },
         "2\n0\n1\nA\0junk"},
        {"UserSettings0.xml", max_user_settings_bytes,
         [] {
             user_settings record;
             load_user_settings(record, 0);
         },
         [] {
             user_settings record;
             record.options.music_volume = 7;
             return write_user_settings(record, 0);
         },
         [] {
             user_settings record;
             return load_user_settings(record, 0) && record.options.music_volume == 7;
         },
         // A statistics row that names no difficulty.
         "<root><options><sound value=\"true\" /></options><statistics><statistic average_level=\"3\" "
         "games_started=\"4\" finished_games=\"1\" /></statistics></root>"},
        {"hiscore_0.xml", max_hiscore_file_bytes,
         [] {
             hiscore_table table(0);
             table.load(0);
         },
         [] {
             hiscore_table table(0);
             table.insert(5, hiscore_entry{3, u"Ada", {}});
             return table.save(0);
         },
         [] {
             hiscore_table table(0);
             return table.load(0) && table.records.size() == 1 && table.records.begin()->first == 5;
         },
         "<root><record name=\"Bo\" score=\"9\" file_index=\"0\"><tower row=\"x\" /></record></root>"},
    };
}

enum class fault { fifo, device_link, over_cap, damaged };

struct fault_case {
    fault what;
    const char* name;
    const char* why; // what stderr says
};

const fault_case faults[] = {
    {fault::fifo, "a FIFO", "it is a FIFO"},
    {fault::device_link, "a link to a device", "it is a device"},
    {fault::over_cap, "a file over the cap", "it is larger than"},
    {fault::damaged, "a damaged file", "it does not read whole"},
};

// The device a link in a player file's place leads to: made by the test
// (a node of the zero device, never the system's /dev/zero), beside the
// player folder, so that whatever a save did through the link (a write, a
// change of mode, as root in CI) would reach this node alone.
constexpr fs::perms device_mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;

fs::path device_for(const fs::path& file)
{
    return file.parent_path().parent_path() / "zero_device";
}

// False when the fault cannot be made here (a device node needs root).
[[nodiscard]] bool plant(const fs::path& file, const fault_case& f, const player_file_kind& kind)
{
    switch (f.what) {
    case fault::fifo:
        EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0);
        return true;
    case fault::device_link: {
        const fs::path node = device_for(file);
        if (!fs::exists(fs::symlink_status(node))) {
            if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0)
                return false;
            fs::permissions(node, device_mode);
        }
        fs::create_symlink(node, file);
        return true;
    }
    case fault::over_cap: {
        // A sparse file: large in size, nothing on disk.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(kind.cap) + 1), 0);
        ::close(fd);
        return true;
    }
    case fault::damaged:
        test_support::write_file(file, kind.damaged);
        return true;
    }
    return false;
}

// The damaged file's bytes, found again under the ".bad" name.
void expect_kept(const fs::path& bad, const fault_case& f, const player_file_kind& kind)
{
    switch (f.what) {
    case fault::fifo:
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(bad)));
        break;
    case fault::device_link: {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(bad)));
        const fs::file_status node = fs::symlink_status(device_for(bad));
        EXPECT_TRUE(fs::is_character_file(node));
        EXPECT_EQ(node.permissions(), device_mode) << "nothing was done through the link";
        break;
    }
    case fault::over_cap:
        EXPECT_EQ(fs::file_size(bad), kind.cap + 1);
        break;
    case fault::damaged:
        EXPECT_EQ(test_support::read_file(bad), kind.damaged);
        break;
    }
}

} // namespace

using unreadable_file = player_data_test;

TEST_F(unreadable_file, is_named_and_kept_aside_before_it_is_written_over)
{
    for (const auto& kind : kinds()) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(kind.name) + " as " + f.name);
            const fs::path file = settings(kind.name);
            fs::remove(file);
            fs::remove(settings(std::string(kind.name) + ".bad"));
            if (!plant(file, f, kind))
                continue;

            // Read without blocking (a FIFO would hold the game for ever)...
            test_support::stderr_capture reading;
            kind.read();
            const std::string read_message = reading.take();
            if (f.what != fault::damaged) {
                EXPECT_NE(read_message.find(file.string()), std::string::npos) << read_message;
                EXPECT_NE(read_message.find(f.why), std::string::npos) << read_message;
            }

            // ...and kept aside, as it is, before the new file goes there.
            test_support::stderr_capture writing;
            EXPECT_TRUE(kind.write());
            const std::string write_message = writing.take();
            EXPECT_NE(write_message.find(file.string()), std::string::npos) << write_message;
            EXPECT_NE(write_message.find(f.why), std::string::npos) << write_message;
            EXPECT_NE(write_message.find(".bad"), std::string::npos) << write_message;
            expect_kept(settings(std::string(kind.name) + ".bad"), f, kind);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_TRUE(kind.read_back_new());
        }
    }
}

TEST_F(unreadable_file, that_cannot_be_kept_aside_is_left_alone_and_the_save_fails)
{
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const fs::path file = settings(kind.name);
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        block_copies(kind.name);
        test_support::stderr_capture capture;
        EXPECT_FALSE(kind.write());
        const std::string message = capture.take();
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file))) << "the file is left as it was";
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("left as it is"), std::string::npos) << message;
    }
}

// Whatever stands at a player file's name and is not a file never keeps the
// player from playing: the save moves it aside to the copy's name, as it is
// (the same inode, a folder with what it holds, a link to where it led), and
// what stderr says of it, at the read and at the save, is what happened.
TEST_F(unreadable_file, what_is_not_a_file_in_a_players_files_place_goes_aside_and_the_save_is_made)
{
    const fs::path outside = home_.path() / "elsewhere";
    fs::create_directories(outside / "a_folder");
    const struct {
        const char* name;
        std::function<bool(const fs::path&)> make; // false: this machine cannot make it
        const char* read_says;                     // what the read says, "" for nothing
        const char* save_says;
    } things[] = {
        {"a folder",
         [](const fs::path& at) {
             fs::create_directory(at);
             test_support::write_file(at / "notes.txt", "the player's notes");
             return true;
         },
         "it is a folder", "it is a folder"},
        {"a FIFO", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0644) == 0; }, "it is a FIFO", "it is a FIFO"},
        {"a device", [](const fs::path& at) { return ::mknod(at.c_str(), S_IFCHR | 0644, ::makedev(1, 3)) == 0; },
         "it is a device", "it is a device"},
        {"a link to a folder",
         [&](const fs::path& at) {
             fs::create_directory_symlink(outside / "a_folder", at);
             return true;
         },
         "it is a folder", "it is a folder"},
        {"a dangling link",
         [&](const fs::path& at) {
             fs::create_symlink(outside / "not_there", at);
             return true;
         },
         "it is a symbolic link that leads nowhere", "it is a symbolic link that leads nowhere"},
        {"a link to a file",
         [&](const fs::path& at) {
             // A file the game wrote, moved out of the folder.
             fs::rename(at, outside / "kept_elsewhere");
             fs::create_symlink(outside / "kept_elsewhere", at);
             return true;
         },
         "", "it is a symbolic link, which the save would replace with a file"},
    };
    for (const auto& kind : kinds()) {
        for (const auto& thing : things) {
            SCOPED_TRACE(std::string(thing.name) + " as " + kind.name);
            const fs::path folder = settings("").parent_path();
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path());
            const fs::path file = settings(kind.name);
            fs::remove(outside / "kept_elsewhere");
            ASSERT_TRUE(kind.write());
            const std::string written = read(kind.name);
            if (std::string(thing.name) != "a link to a file")
                fs::remove(file);
            if (!thing.make(file)) {
                // Only root may make a device.
                EXPECT_EQ(errno, EPERM) << thing.name << ": " << std::strerror(errno);
                continue;
            }
            const std::string identity = platform::look_at(file).identity;
            const auto target = fs::is_symlink(fs::symlink_status(file)) ? fs::read_symlink(file) : fs::path();

            player_data::clear_last_file_problem();
            test_support::stderr_capture reading;
            kind.read();
            const std::string read_message = reading.take();
            if (*thing.read_says) {
                EXPECT_NE(read_message.find(file.string() + ": " + thing.read_says + "; it is not read, and kept as " +
                                            kind.name + ".bad before it is written again"),
                          std::string::npos)
                    << read_message;
            } else {
                EXPECT_EQ(read_message, "");
            }

            test_support::stderr_capture writing;
            EXPECT_TRUE(kind.write());
            const std::string write_message = writing.take();
            EXPECT_EQ(write_message,
                      file.string() + ": " + thing.save_says + "; it is kept as " + kind.name + ".bad\n");
            EXPECT_TRUE(kind.read_back_new());
            const fs::path kept = settings(std::string(kind.name) + ".bad");
            EXPECT_EQ(platform::look_at(kept).identity, identity) << "the very same thing, moved";
            if (!target.empty()) {
                EXPECT_EQ(fs::read_symlink(kept), target);
            }
            if (std::string(thing.name) == "a folder") {
                EXPECT_EQ(test_support::read_file(kept / "notes.txt"), "the player's notes");
            }
            if (std::string(thing.name) == "a link to a file") {
                EXPECT_EQ(test_support::read_file(outside / "kept_elsewhere"), written) << "not written through";
            }
        }
    }
}

// The start over a users list that is a folder plays on, every start; the
// folder is kept once and what the start says of it holds.
TEST_F(unreadable_file, a_folder_at_the_users_list_costs_one_start_nothing_and_the_next_start_nothing)
{
    fs::create_directory(settings("users.txt"));
    test_support::write_file(settings("users.txt") / "notes.txt", "the player's notes");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        test_support::stderr_capture capture;
        EXPECT_NO_THROW({
            const player_data::start_files files = player_data::read_start_files();
            player_data::write_default_user(files);
            user_state state;
            apply_user_settings(files, state, nullptr);
            EXPECT_TRUE(save_user_settings(state));
        });
        const std::string message = capture.take();
        EXPECT_EQ(message.find("kept as") == std::string::npos, start == 1) << message;
        EXPECT_EQ(test_support::read_file(settings("users.txt.bad") / "notes.txt"), "the player's notes");
        const data_objects::users list = test_support::users_on_disk();
        EXPECT_EQ(list.active_user_name(), player_data::default_user_name);
    }
}

namespace {

// Runs `work` in a child process as an ordinary user (tests here and in CI
// run as root, who reads anything) with stderr going to `err`: its exit
// status, or 77 when there is no ordinary user to become.
int as_ordinary_user(const fs::path& folder, const fs::path& err, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return 77;
    if (child == 0) {
        if (::geteuid() == 0) {
            // The folder and the way to it from the data home become usable.
            const fs::path home = std::getenv("XDG_DATA_HOME");
            for (fs::path p = folder.parent_path(); p.string().size() >= home.string().size(); p = p.parent_path())
                ::chmod(p.c_str(), 0755);
            // The player's own files, as they would be.
            for (const auto& entry : fs::directory_iterator(folder))
                ::lchown(entry.path().c_str(), 65534, 65534);
            if (::chown(folder.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(77);
        }
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            ::_exit(77);
        ::dup2(fd, 2);
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST_F(unreadable_file, without_permission_to_read_is_kept_aside)
{
    const fs::path folder = platform::to_path(get_settings_folder());
    const std::string users_bytes = "3\n2\n3\n" + utf16le(u"Ada") + "\n0\n3\n" + utf16le(u"Bob") + "\n2";
    const std::string settings_bytes = "<root><options><language value=\"de\" /></options><statistics /></root>";
    const std::string hiscore_bytes = "<root><record name=\"Bo\" score=\"9\" file_index=\"0\" /></root>";
    write("users.txt", users_bytes);
    write("UserSettings2.xml", settings_bytes);
    write("hiscore_0.xml", hiscore_bytes);
    write("replay_0_0.txt", "Bo's replay");
    for (const char* name : {"UserSettings2.xml", "hiscore_0.xml"})
        fs::permissions(settings(name), fs::perms::none);

    // The close writes the active user's options; a scored game its record.
    const int closed = as_ordinary_user(folder, settings("stderr.txt"), [&] {
        if (::access(settings("hiscore_0.xml").c_str(), R_OK) == 0)
            return 77; // allowed to read mode 000: nothing to test
        int failures = 0;
        user_state state;
        state.session.take(2, u"Bob"); // as the start read them
        if (!save_user_settings(state))
            failures |= 1;
        hiscore_table table(0);
        if (table.load(0))
            failures |= 2; // an unread table is no whole one
        table.insert(3, hiscore_entry{allocate_file_index(table), u"Bob", {}});
        if (!table.save(0))
            failures |= 4;
        return failures;
    });
    if (closed == 77)
        GTEST_SKIP() << "no ordinary user to run as (setuid to 65534 refused), or it reads mode 000 files";
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(read("UserSettings2.xml.bad"), settings_bytes);
    EXPECT_EQ(read("hiscore_0.xml.bad"), hiscore_bytes);
    EXPECT_EQ(read("replay_0_0.txt"), "Bo's replay") << "the unread record's replay is spared";
    std::string message = read("stderr.txt");
    for (const char* name : {"UserSettings2.xml", "hiscore_0.xml"})
        EXPECT_NE(message.find(settings(name).string() + ": it cannot be read"), std::string::npos) << message;

    // The start with a users list it may not read makes "Player 1" over it.
    fs::permissions(settings("users.txt"), fs::perms::none);
    const int started =
        as_ordinary_user(folder, settings("stderr.txt"), [] { return player_data::create_default_user() ? 0 : 1; });
    EXPECT_EQ(started, 0);
    EXPECT_EQ(read("users.txt.bad"), users_bytes);
    message = read("stderr.txt");
    EXPECT_NE(message.find(settings("users.txt").string() + ": it cannot be read"), std::string::npos) << message;
}

// A later start over a users list that is lost or damaged meets the files
// the lost list's player left. The stand-in "Player 1" starts off with that
// player's options but takes an id whose files are free, so when the player
// adds their own name and deletes the stand-in, as anyone would, what the
// lost list's player left is still there as it was.
TEST_F(unreadable_file, a_later_start_over_a_lost_list_keeps_the_lost_players_files)
{
    user_settings own;
    own.options.language = u"de";
    own.options.group_name = u"Tafelrunde";
    own.statistics = {{1, 5, 7, 2}};
    const std::string own_bytes = user_settings_document(own);
    // A list whose header cannot be read either, so its counter starts at 0.
    const player_file_kind list{"users.txt", player_data::max_users_file_bytes, {}, {}, {}, "x\ny\nz"};
    const struct {
        const char* name;
        const fault_case* fault; // none: no list at all, or an empty one
        bool empty = false;
    } cases[] = {
        {"no list", nullptr},   {"an empty list", nullptr, true},   {"a damaged list", &faults[3]},
        {"a FIFO", &faults[0]}, {"a link to a device", &faults[1]}, {"a list over its cap", &faults[2]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = settings("").parent_path();
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
        write("UserSettings0.xml", own_bytes);
        write("UserData0.txt", "the lost player's data");
        if (c.fault && !plant(settings("users.txt"), *c.fault, list))
            continue;
        if (c.empty)
            write("users.txt", "");

        // The start as the game runs it, then the close.
        test_support::stderr_capture first_start;
        user_state state;
        std::int32_t stand_in = 0;
        {
            const player_data::start_files files = player_data::read_start_files();
            player_data::write_default_user(files);
            stand_in = files.list.active_id();
            apply_user_settings(files, state, nullptr);
            EXPECT_TRUE(save_user_settings(state));
        }
        std::string message = first_start.take();
        EXPECT_NE(stand_in, 0) << "the stand-in takes an id whose files are free";
        EXPECT_EQ(state.options, own.options) << "the lost player's options start the stand-in off";
        EXPECT_TRUE(state.statistics.empty()) << "its statistics stay the lost player's own";
        if (c.fault) {
            EXPECT_NE(message.find(settings("users.txt").string() + ": " + c.fault->why), std::string::npos) << message;
            EXPECT_NE(message.find("it is kept as users.txt.bad"), std::string::npos) << message;
            expect_kept(settings("users.txt.bad"), *c.fault, list);
        } else {
            EXPECT_FALSE(exists("users.txt.bad"));
        }
        // Named once a run (a file made again may come back as the same one).
        if (&c == cases) {
            EXPECT_NE(message.find(settings("UserSettings0.xml").string() + ": no user"), std::string::npos) << message;
            EXPECT_NE(message.find(settings("UserData0.txt").string() + ": no user"), std::string::npos) << message;
        }

        // The next start: the player adds their own name and deletes the
        // stand-in, then closes the game.
        test_support::stderr_capture next_start;
        {
            const player_data::start_files files = player_data::read_start_files();
            apply_user_settings(files, state, nullptr);
            struct : player_data::user_name_editor {
                bool edit(std::u16string& name) override
                {
                    name = u"Cleo";
                    return true;
                }
            } typed;
            data_objects::users::item_type added;
            EXPECT_EQ(player_data::add_user_with_editor(typed, added, state), user_change::made);
            delete_user_request request(player_data::default_user_name, false);
            execute_delete_user(request, state, nullptr);
            EXPECT_FALSE(request.failed);
            EXPECT_TRUE(save_user_settings(state));
        }
        message = next_start.take();
        EXPECT_EQ(read("UserSettings0.xml"), own_bytes) << message;
        EXPECT_EQ(read("UserData0.txt"), "the lost player's data") << message;
        const data_objects::users users = test_support::users_on_disk();
        ASSERT_TRUE(test_support::id_of(users, u"Cleo"));
        EXPECT_NE(test_support::id_of(users, u"Cleo"), 0);
        EXPECT_EQ(users.size(), 1u);
    }
}

// A first start over a users list that is lost or damaged meets the files of
// the players that list named. Whatever the start writes or deletes (the
// default user, the player's own, the close), those stay as they were, and
// no line claims a copy that is not there.
TEST_F(unreadable_file, a_first_start_over_a_lost_list_keeps_every_players_files)
{
    const fs::path folder = platform::to_path(get_settings_folder());
    user_settings first, second;
    first.options.music_volume = 11;
    first.statistics = {{0, 3, 12, 1}};
    second.options.music_volume = 55;
    second.statistics = {{1, 4, 99, 7}};
    const std::string first_bytes = user_settings_document(first);
    const std::string second_bytes = user_settings_document(second);
    // Two users, ids 0 and 1, cut short inside the second one's name.
    const std::string cut_list = ("2\n0\n3\n" + utf16le(u"Ada") + "\n0\n2\n" + utf16le(u"Bo")).substr(0, 20);
    const player_file_kind list{"users.txt", player_data::max_users_file_bytes, {}, {}, {}, "x\ny\nz"};
    enum class how { none, bytes, fault, unreadable };
    const struct {
        const char* name;
        how plant;
        std::string bytes;
        const fault_case* fault;
    } cases[] = {
        {"no list", how::none, {}, nullptr},
        {"an empty list", how::bytes, "", nullptr},
        {"a header that cannot be read", how::bytes, "x\ny\nz", nullptr},
        {"a list cut short", how::bytes, cut_list, nullptr},
        {"a FIFO", how::fault, {}, &faults[0]},
        {"a link to a device", how::fault, {}, &faults[1]},
        {"a list over its cap", how::fault, {}, &faults[2]},
        {"a list it may not read", how::unreadable, "2\n0\n3\n" + utf16le(u"Ada") + "\n0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
        write("UserSettings0.xml", first_bytes);
        write("UserSettings1.xml", second_bytes);
        write("UserData1.txt", "the second player's data");
        // A third player's file that no read may open.
        ASSERT_EQ(::mkfifo(settings("UserSettings2.xml").c_str(), 0644), 0);
        if (c.plant == how::bytes || c.plant == how::unreadable)
            write("users.txt", c.bytes);
        if (c.plant == how::fault && !plant(settings("users.txt"), *c.fault, list))
            continue;
        if (c.plant == how::unreadable)
            fs::permissions(settings("users.txt"), fs::perms::none);

        // The start as the window runs it: the files read, the questions
        // asked over the active user's settings (German chosen, "Cleo"
        // typed), the answers recorded, then the close.
        const int started = as_ordinary_user(folder, settings("stderr.txt"), [] {
            const player_data::start_files files = player_data::read_start_files(true);
            user_state state;
            state.options = files.settings.options;
            state.statistics = files.settings.statistics;
            state.session.take(files.list.active_id(), files.list.active_user_name());
            state.options.language = u"de";
            struct : player_data::user_name_editor {
                bool edit(std::u16string& name) override
                {
                    name = u"Cleo";
                    return true;
                }
            } typed;
            player_data::record_first_start(typed, files, state);
            return save_user_settings(state) ? 0 : 1;
        });
        if (started == 77 && c.plant == how::unreadable)
            continue; // no ordinary user to run as: root reads it anyway
        ASSERT_EQ(started, 0);
        const std::string message = read("stderr.txt");
        fs::remove(settings("stderr.txt"));

        // A list cut short still names the first player, who stays active
        // and gets the language chosen; otherwise that file is nobody's now.
        user_settings first_now = first;
        if (c.bytes == cut_list)
            first_now.options.language = u"de";
        const auto held = [&](const std::string& name) { return exists(name) ? read(name) : "nothing"; };
        EXPECT_EQ(held("UserSettings0.xml"), user_settings_document(first_now)) << message;
        EXPECT_EQ(held("UserSettings1.xml"), second_bytes) << message;
        EXPECT_EQ(held("UserData1.txt"), "the second player's data");
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(settings("UserSettings2.xml"))));
        // The player's own user is active, with the language chosen, in a
        // file of its own; not with another player's statistics.
        const data_objects::users users = test_support::users_on_disk();
        EXPECT_NE(users.find_by_name(u"Cleo"), users.end());
        const std::int32_t cleo = test_support::id_of(users, u"Cleo").value_or(-1);
        user_settings cleos;
        if (users.active_user_name() == u"Cleo") {
            EXPECT_TRUE(load_user_settings(cleos, cleo));
            EXPECT_EQ(cleos.options.language, u"de");
            EXPECT_EQ(cleos.options.music_volume, 30);
            EXPECT_TRUE(cleos.statistics.empty());
        } else {
            EXPECT_EQ(c.bytes, cut_list) << "only a list that still names its user keeps it active";
            EXPECT_FALSE(std::filesystem::exists(platform::to_path(user_settings_path(cleo))));
        }
        // Every copy a line speaks of is there.
        for (std::size_t at = message.find("kept as "); at != std::string::npos;
             at = message.find("kept as ", at + 1)) {
            const std::size_t start = at + 8;
            const std::string name = message.substr(start, message.find_first_of(" ;,\n", start) - start);
            EXPECT_TRUE(fs::exists(fs::symlink_status(settings(name)))) << name << " is claimed:\n" << message;
        }
        if (c.plant == how::bytes && c.bytes.empty()) {
            EXPECT_EQ(message.find("kept as"), std::string::npos) << message;
            EXPECT_FALSE(exists("users.txt.bad"));
        }
    }
}

TEST_F(unreadable_file, a_file_partly_passed_over_is_named_at_its_first_read_only)
{
    user_settings record;
    record.statistics = {{0, 3, 9, 4}, {2, 7, 10, 3}};
    const std::string whole = user_settings_document(record);
    const struct {
        const char* name;
        std::string bytes;
        std::function<void()> read;
    } cases[] = {
        {"users.txt", kinds()[0].damaged, kinds()[0].read},
        {"UserSettings0.xml", kinds()[1].damaged, kinds()[1].read},
        {"UserSettings1.xml", whole.substr(0, whole.find("</root>")),
         [] {
             user_settings back;
             load_user_settings(back, 1);
         }},
        {"hiscore_0.xml", kinds()[2].damaged, kinds()[2].read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.bytes);
        test_support::stderr_capture capture;
        for (int i = 0; i < 3; ++i)
            c.read();
        const std::string message = capture.take();
        std::size_t lines = 0;
        for (std::size_t at = message.find(settings(c.name).string() + ": "); at != std::string::npos;
             at = message.find(settings(c.name).string() + ": ", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << message;
        EXPECT_NE(message.find(std::string(c.name) + ".bad before it is written again"), std::string::npos) << message;
    }
}

TEST_F(unreadable_file, damaged_again_keeps_the_first_copy_and_the_latest)
{
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string name = kind.name;
        // Each round's damage told apart by the spaces behind it.
        const auto damage = [&](int round) { return kind.damaged + std::string(static_cast<std::size_t>(round), ' '); };
        const std::string kept_as[] = {".bad", ".bad.1", ".bad.2", ".bad.3", ".bad.3", ".bad.3"};
        for (int round = 0; round < 6; ++round) {
            write(name, damage(round));
            test_support::stderr_capture capture;
            EXPECT_TRUE(kind.write());
            const std::string message = capture.take();
            EXPECT_NE(message.find("it is kept as " + name + kept_as[round] + "\n"), std::string::npos)
                << "round " << round << ": " << message;
        }
        // The first copy stays; the later names hold the last three, oldest
        // first; no more are made.
        EXPECT_EQ(read(name + ".bad"), damage(0));
        EXPECT_EQ(read(name + ".bad.1"), damage(3));
        EXPECT_EQ(read(name + ".bad.2"), damage(4));
        EXPECT_EQ(read(name + ".bad.3"), damage(5));
        EXPECT_FALSE(exists(name + ".bad.4"));

        // A save that failed once its copy was made keeps no second copy of
        // the same file at the next try.
        for (const char* copy : {".bad", ".bad.1", ".bad.2", ".bad.3"})
            fs::remove(settings(name + copy));
        write(name, damage(0));
        {
            // The save's own rename fails, once; the copy's went before it.
            platform::disk_seam seam;
            bool failed = false;
            seam.before_each([&](const platform::disk_step& step) {
                if (failed || step.kind != platform::disk_step_kind::rename || !step.line.ends_with(" " + name))
                    return 0;
                failed = true;
                return EIO;
            });
            test_support::stderr_capture capture;
            EXPECT_FALSE(kind.write());
            EXPECT_TRUE(kind.write());
            capture.take();
            EXPECT_TRUE(failed);
        }
        EXPECT_EQ(read(name + ".bad"), damage(0));
        EXPECT_FALSE(exists(name + ".bad.1"));
        EXPECT_TRUE(kind.read_back_new());
    }
}

namespace {

// Something the game did not put there, under one of the copies' names.
enum class in_the_way { folder, fifo, link_out, dangling_link };

void put_in_the_way(const fs::path& name, in_the_way what, const fs::path& outside)
{
    switch (what) {
    case in_the_way::folder:
        fs::create_directory(name);
        test_support::write_file(name / "notes.txt", "the player's notes");
        break;
    case in_the_way::fifo:
        ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
        break;
    case in_the_way::link_out:
        fs::create_symlink(outside / "letter.txt", name);
        break;
    case in_the_way::dangling_link:
        fs::create_symlink(outside / "not_there.txt", name);
        break;
    }
}

// Every name under `top` outside `inside`, with its kind and its bytes or
// target: what a run may not change.
std::map<std::string, std::string> everything_outside(const fs::path& top, const fs::path& inside)
{
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == inside) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::file_status status = fs::symlink_status(it->path());
        std::string& what = seen[it->path().string()];
        what = std::to_string(static_cast<int>(status.type())) + ':';
        if (fs::is_symlink(status))
            what += fs::read_symlink(it->path()).string();
        else if (fs::is_regular_file(status))
            what += test_support::read_file(it->path());
    }
    return seen;
}

} // namespace

TEST_F(unreadable_file, a_copy_name_in_the_way_is_passed_over_and_the_start_goes_on)
{
    const fs::path folder = settings("").parent_path();
    const fs::path outside = home_.path() / "elsewhere";
    fs::create_directories(outside);
    test_support::write_file(outside / "letter.txt", "a file outside the player folder");
    const std::string damaged = "x\ny\nz"; // gives nobody: the start writes "Player 1" over it
    const char* names[] = {".bad", ".bad.1", ".bad.2", ".bad.3"};
    const struct {
        in_the_way what;
        const char* name;
        const char* words;
    } kinds[] = {
        {in_the_way::folder, "a folder", "it is a folder"},
        {in_the_way::fifo, "a FIFO", "it is a FIFO"},
        {in_the_way::link_out, "a link out of the folder", "it is a symbolic link"},
        {in_the_way::dangling_link, "a dangling link", "it is a symbolic link"},
    };
    for (const auto& kind : kinds) {
        for (int blocked = 0; blocked < 4; ++blocked) {
            SCOPED_TRACE(std::string(kind.name) + " as users.txt" + names[blocked]);
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path());
            // Every name taken: the first copy, three later ones oldest first,
            // and the thing in the way in one's place.
            std::vector<std::string> later, later_bytes; // the later names that hold copies, oldest first
            for (int n = 0; n < 4; ++n) {
                const std::string copy = "users.txt" + std::string(names[n]);
                if (n == blocked) {
                    put_in_the_way(settings(copy), kind.what, outside);
                    continue;
                }
                write(copy, "copy " + std::to_string(n));
                if (n > 0) {
                    later.push_back(copy);
                    later_bytes.push_back("copy " + std::to_string(n));
                }
            }
            write("users.txt", damaged);
            const auto outside_before = everything_outside(home_.path(), folder);
            const fs::path blocker = settings(std::string("users.txt") + names[blocked]);
            const std::string blocker_before = platform::look_at(blocker).identity;

            // The start as the game runs it, then the close.
            test_support::stderr_capture capture;
            player_data::start_files files;
            bool saved = false;
            EXPECT_NO_THROW({
                files = player_data::read_start_files();
                player_data::write_default_user(files);
                user_state state;
                apply_user_settings(files, state, nullptr);
                saved = save_user_settings(state);
            });
            const std::string message = capture.take();
            EXPECT_TRUE(saved);

            const data_objects::users list = test_support::users_on_disk();
            EXPECT_EQ(list.size(), 1u);
            EXPECT_NE(list.find_by_name(player_data::default_user_name), list.end());
            EXPECT_EQ(everything_outside(home_.path(), folder), outside_before) << "nothing outside changes";
            EXPECT_EQ(platform::look_at(blocker).identity, blocker_before) << "left as it was";
            if (kind.what == in_the_way::folder) {
                EXPECT_EQ(test_support::read_file(blocker / "notes.txt"), "the player's notes");
            }
            // Named once, on a line of its own, the first copy's name too.
            const std::string line = blocker.string() + ": " + kind.words + ", so it stays as it is";
            EXPECT_NE(message.find(line), std::string::npos) << message;
            EXPECT_EQ(message.find(line), message.rfind(line)) << message;

            // The first copy stays; the oldest later one went, the rest moved
            // down round the name in the way, and the damaged list is the last.
            // (Read only where a regular file is: a FIFO moved there would
            // hold the test.)
            const auto held = [&](const std::string& name) {
                return fs::is_regular_file(fs::symlink_status(settings(name))) ? read(name) : "no regular file";
            };
            if (blocked != 0) {
                EXPECT_EQ(held("users.txt.bad"), "copy 0");
            }
            for (std::size_t i = 0; i + 1 < later.size(); ++i)
                EXPECT_EQ(held(later[i]), later_bytes[i + 1]) << later[i];
            EXPECT_EQ(held(later.back()), damaged) << later.back();
            // No fifth copy, no temporary name left behind.
            const std::set<std::string> allowed{"users.txt",       "UserSettings0.xml", "users.txt.bad",
                                                "users.txt.bad.1", "users.txt.bad.2",   "users.txt.bad.3"};
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(allowed.count(entry.path().filename().string()), 1u) << entry.path();
        }
    }
}

TEST_F(unreadable_file, a_copy_that_cannot_be_made_costs_no_copy_kept_before)
{
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string name = kind.name;
        const char* copies[] = {".bad", ".bad.1", ".bad.2", ".bad.3"};
        for (const char* copy : copies)
            write(name + copy, std::string("kept as ") + copy);
        write(name, kind.damaged);
        // A full disk: neither a second name nor the bytes can be written.
        std::string message;
        {
            const platform::disk_seam full_disk(platform::disk_step_kind::create, ENOSPC,
                                                platform::disk_seam::how::always);
            test_support::stderr_capture capture;
            EXPECT_FALSE(kind.write());
            message = capture.take();
        }
        EXPECT_NE(message.find("left as it is"), std::string::npos) << message;
        for (const char* copy : copies)
            EXPECT_EQ(read(name + copy), std::string("kept as ") + copy);
        EXPECT_EQ(read(name), kind.damaged);
        EXPECT_FALSE(exists(name + ".bad.4"));
    }
}

// Damage met round after round, each time kept aside before the save: a kill
// (or a failure) at any step of a save or of the copies' rotation leaves
// only what the next start tidies. After the start's sweep of leftovers over
// a minute old and two more damaged saves, the folder holds the file and its
// copies alone, the first copy is the first damage's and the later ones are
// the last three in the order met, as though nothing had been cut short.
TEST_F(unreadable_file, a_kill_or_a_failure_at_any_step_leaves_what_the_next_start_tidies)
{
    constexpr int rounds = 5; // the first copy, the later names filled, one rotation
    // The three files share the one way aside; the users list stands for
    // them (every step is a child process and a few saves, each flushed).
    {
        const player_file_kind kind = kinds()[0];
        const std::string name = kind.name;
        const auto damage = [&](int round) { return kind.damaged + std::string(static_cast<std::size_t>(round), ' '); };
        const fs::path folder = settings("").parent_path();
        const auto empty_folder = [&] {
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path());
        };
        // Every round saved over its damage, retried once when it fails.
        const auto save_rounds = [&](const std::function<void(int round)>& before) {
            for (int round = 0; round < rounds; ++round) {
                before(round);
                write(name, damage(round));
                if (!kind.write() && !kind.write())
                    return false;
            }
            return true;
        };

        // The changes to the disk the rounds make, uncut, and the round each
        // is of.
        empty_folder();
        std::vector<std::string> steps;
        std::vector<int> round_of_step;
        {
            const platform::disk_seam seam;
            test_support::stderr_capture capture;
            const bool saved = save_rounds([&](int round) { round_of_step.resize(seam.steps().size(), round - 1); });
            capture.take();
            ASSERT_TRUE(saved);
            steps = seam.lines();
        }
        round_of_step.resize(steps.size(), rounds - 1);
        ASSERT_GT(steps.size(), static_cast<std::size_t>(rounds * 4));

        for (const bool kill : {true, false}) {
            for (std::size_t step = 1; step <= steps.size(); ++step) {
                SCOPED_TRACE(name + (kill ? ": killed before " : ": failed at ") + steps[step - 1] + " (step " +
                             std::to_string(step) + ")");
                empty_folder();
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    // What it says goes to a file of the test's own.
                    const int quiet =
                        ::open((home_.path() / "child_stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    ::dup2(quiet, 2);
                    // The child ends right before that step, as a crash or
                    // a kill at that moment would end the game; or the step
                    // fails as a failing disk's would.
                    platform::disk_seam seam;
                    std::size_t seen = 0;
                    seam.before_each([&](const platform::disk_step&) {
                        if (++seen != step)
                            return 0;
                        if (kill)
                            ::kill(::getpid(), SIGKILL);
                        return EIO;
                    });
                    ::_exit(save_rounds([](int) {}) ? 0 : 1);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                if (kill) {
                    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
                } else {
                    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
                }

                // The damage of the round a kill cut is kept at the start
                // when its copy was not yet made; a failed step is tried again.
                const int last_damage = kill ? round_of_step[step - 1] : rounds - 1;

                // The next start, over a minute later.
                const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
                for (const auto& entry : fs::directory_iterator(folder))
                    fs::last_write_time(entry.path(), two_hours_ago);
                platform::reset_folders();
                get_settings_folder();
                test_support::stderr_capture capture;
                EXPECT_TRUE(kind.write());
                for (const int round : {5, 6}) {
                    write(name, damage(round));
                    EXPECT_TRUE(kind.write());
                }
                capture.take();

                // Worked out from the rule: the first damage stays as
                // ".bad", the last three of the others follow in order.
                std::vector<int> met;
                for (int round = 1; round <= last_damage; ++round)
                    met.push_back(round);
                met.push_back(5);
                met.push_back(6);
                const std::size_t later = std::min<std::size_t>(met.size(), 3);
                std::map<std::string, std::string> expected{{name, "the new file"}, {name + ".bad", damage(0)}};
                for (std::size_t n = 1; n <= later; ++n)
                    expected[name + ".bad." + std::to_string(n)] = damage(met[met.size() - later + n - 1]);
                std::map<std::string, std::string> found;
                for (const auto& entry : fs::directory_iterator(folder)) {
                    const std::string file = entry.path().filename().string();
                    found[file] = file == name                                     ? "the new file"
                                  : fs::is_regular_file(fs::symlink_status(entry)) ? read(file)
                                                                                   : "no regular file";
                }
                EXPECT_EQ(found, expected);
                EXPECT_TRUE(kind.read_back_new());
                if (testing::Test::HasFailure())
                    return;
            }
        }
    }
}
