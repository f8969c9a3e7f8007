#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "platform/disk_seam.hpp"
#include "tests/player_data/player_data_fixture.hpp"
#include "tests/support/users_on_disk.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using data_objects::users;

namespace {

struct user_row {
    std::u16string name;
    std::int32_t id;
};

std::vector<user_row> rows(const users& list)
{
    std::vector<user_row> out;
    for (const auto& u : list)
        out.push_back({u->name, u->id});
    return out;
}

bool operator==(const user_row& a, const user_row& b)
{
    return a.name == b.name && a.id == b.id;
}

void PrintTo(const user_row& r, std::ostream* os)
{
    *os << "{id " << r.id << ", " << r.name.size() << " units}";
}

users parse(const std::string& bytes)
{
    users list{users::empty_tag{}};
    list.read(bytes);
    return list;
}

} // namespace

using users_file = player_data_test;

TEST_F(users_file, missing_file_gives_empty_list_and_start_up_writes_the_default_user)
{
    const users before = test_support::users_on_disk();
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(before.next_id(), 0);
    EXPECT_EQ(before.active_id(), 0);

    EXPECT_TRUE(player_data::create_default_user());
    EXPECT_EQ(read("users.txt"), "1\n0\n8\n" + utf16le(u"Player 1") + "\n0");
    EXPECT_EQ(read("users.txt").size(), 24u);

    // A second start finds the user and leaves the file alone.
    EXPECT_FALSE(player_data::create_default_user());
    EXPECT_EQ(test_support::users_on_disk().active_user_name(), u"Player 1");
}

TEST_F(users_file, round_trip_keeps_names_ids_order_and_header)
{
    const std::u16string names[] = {u"Zoë", u"Ярослава", u"小林", u"Ann \U0001F600", u"ann"};
    {
        users list = test_support::users_on_disk();
        for (const auto& n : names)
            ASSERT_TRUE(list.add_user(n));
        ASSERT_TRUE(data_objects::delete_user(list, u"小林"));
        set_active_user(list, u"Ann \U0001F600");
        ASSERT_TRUE(list.save());
    }
    const users back = test_support::users_on_disk();
    const std::vector<user_row> expected = {{u"Zoë", 0}, {u"Ярослава", 1}, {u"Ann \U0001F600", 3}, {u"ann", 4}};
    EXPECT_EQ(rows(back), expected);
    EXPECT_EQ(back.next_id(), 5);
    EXPECT_EQ(back.active_id(), 3);
    EXPECT_EQ(back.active_user_name(), u"Ann \U0001F600");
    // Lengths count UTF-16 units: the emoji is a surrogate pair.
    const std::string bytes = read("users.txt");
    EXPECT_NE(bytes.find("\n6\n" + utf16le(u"Ann \U0001F600") + "\n3"), std::string::npos);
    EXPECT_EQ(back.write(), bytes);
}

TEST_F(users_file, add_user_refuses_exact_duplicates_only)
{
    users list = test_support::users_on_disk();
    EXPECT_TRUE(list.add_user(u"Mira"));
    EXPECT_FALSE(list.add_user(u"Mira"));
    EXPECT_TRUE(list.add_user(u"MIRA"));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.next_id(), 2);
    EXPECT_EQ(list.active_id(), 0);
}

TEST_F(users_file, ids_are_never_reused_after_deletion)
{
    users list = test_support::users_on_disk();
    list.add_user(u"a");
    list.add_user(u"b");
    ASSERT_TRUE(data_objects::delete_user(list, u"b"));
    list.add_user(u"c");
    ASSERT_NE(list.find_by_name(u"c"), list.end());
    EXPECT_EQ((*list.find_by_name(u"c"))->id, 2);
    EXPECT_EQ(list.find_by_name(u"b"), list.end());
}

TEST_F(users_file, delete_user_rules)
{
    users list = test_support::users_on_disk();
    EXPECT_FALSE(data_objects::delete_user(list, u"x")) << "an empty list refuses";
    list.add_user(u"a");
    EXPECT_FALSE(data_objects::delete_user(list, u"a")) << "the last user stays";
    list.add_user(u"b");
    list.add_user(u"c");
    set_active_user(list, u"c");
    EXPECT_FALSE(data_objects::delete_user(list, u"zz"));

    EXPECT_TRUE(data_objects::delete_user(list, u"a"));
    EXPECT_EQ(list.active_id(), 2) << "deleting another user keeps the active one";
    EXPECT_TRUE(data_objects::delete_user(list, u"c"));
    EXPECT_EQ(list.active_id(), 1) << "deleting the active user activates the first one";
    EXPECT_EQ(list.next_id(), 3);
}

TEST_F(users_file, unknown_names_throw_plain_strings)
{
    users list = test_support::users_on_disk();
    EXPECT_THROW(list.active_user_name(), const char*);
    list.add_user(u"a");
    EXPECT_THROW(set_active_user(list, u"b"), const char*);
    try {
        set_active_user(list, u"b");
    } catch (const char* message) {
        EXPECT_STREQ(message, "There is no such user!");
    }
}

// A user is found by what is known of them. With an id, only that id under
// that name: another user of the name is not them, whatever another program
// did to the id. With none, the first of the name.
TEST(users_lookup, by_id_and_name_the_name_alone_only_where_no_id_is_known)
{
    const users list = parse("3\n0" + user_record(u"Ann", 0) + user_record(u"Bob", 1) + user_record(u"Bob", 2));
    const struct {
        const char* what;
        const char16_t* name;
        std::optional<std::int32_t> id;
        std::optional<std::int32_t> found; // none: end
    } cases[] = {
        {"no id: the first of the name", u"Bob", std::nullopt, 1},
        {"the first Bob by his id", u"Bob", 1, 1},
        {"the second Bob by his id", u"Bob", 2, 2},
        {"an id another user has now", u"Bob", 0, std::nullopt},
        {"an id nobody has now", u"Bob", 7, std::nullopt},
        {"nobody of the name", u"Cleo", std::nullopt, std::nullopt},
        {"the id's own name in other letter case", u"bob", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto it = list.find_user(c.name, c.id);
        ASSERT_EQ(it != list.end(), c.found.has_value());
        if (c.found) {
            EXPECT_EQ((*it)->id, *c.found);
        }
    }

    // The operations go by the same rule: a known id that no longer carries
    // the name reaches nobody, and nothing changes.
    users copy = parse(list.write());
    EXPECT_FALSE(data_objects::delete_user(copy, u"Bob", 0));
    EXPECT_FALSE(data_objects::rename(copy, u"Bob", u"Cleo", 0));
    EXPECT_THROW(data_objects::set_active_user(copy, u"Bob", 7), const char*);
    EXPECT_EQ(copy.write(), list.write());
    ASSERT_TRUE(data_objects::rename(copy, u"Bob", u"Cleo", 2));
    EXPECT_EQ(rows(copy), (std::vector<user_row>{{u"Ann", 0}, {u"Bob", 1}, {u"Cleo", 2}}));
    data_objects::set_active_user(copy, u"Bob");
    EXPECT_EQ(copy.active_id(), 1) << "no id: the first of the name";
}

TEST(users_reader, damaged_files_keep_what_can_be_read_and_a_real_active_user)
{
    const std::string a = "\n1\n" + utf16le(u"a") + "\n0";
    const std::string b = "\n1\n" + utf16le(u"b") + "\n1";
    struct damaged {
        const char* what;
        std::string bytes;
        std::vector<user_row> users;
        std::int32_t next_id;
        std::int32_t active_id;
    };
    // clang-format off
    const damaged cases[] = {
        {"clean", "2\n1" + a + b, {{u"a", 0}, {u"b", 1}}, 2, 1},
        {"active id names no user", "2\n9" + a + b, {{u"a", 0}, {u"b", 1}}, 2, 0},
        {"line break after the last id", "2\n1" + a + b + "\n", {{u"a", 0}, {u"b", 1}}, 2, 1},
        {"junk after the last id", "2\n1" + a + b + "\r\nxyz", {{u"a", 0}, {u"b", 1}}, 2, 1},
        {"cut inside a name", "2\n1" + a + "\n4\nab", {{u"a", 0}}, 2, 0},
        {"cut before an id", "2\n1" + a + "\n1\n" + utf16le(u"b"), {{u"a", 0}}, 2, 0},
        {"negative length", "2\n1" + a + "\n-3\nxx\n1", {{u"a", 0}}, 2, 0},
        {"length far beyond the file", "2\n0" + a + "\n2000000000\nxx\n1", {{u"a", 0}}, 2, 0},
        {"zero unit inside a name", "2\n1\n3\n" + utf16le(std::u16string(u"ab\0c", 4).substr(0, 3)) + "\n1",
         {{u"ab", 1}}, 2, 1},
        {"id counter below a stored id", "0\n5\n1\n" + utf16le(u"a") + "\n5", {{u"a", 5}}, 6, 5},
        {"an id given twice", "2\n1" + a + "\n1\n" + utf16le(u"c") + "\n0" + b, {{u"a", 0}, {u"c", 2}, {u"b", 1}}, 3, 1},
        {"the active id given twice", "2\n0" + a + "\n1\n" + utf16le(u"c") + "\n0", {{u"a", 0}, {u"c", 2}}, 3, 0},
        {"an id given three times", "5\n1" + a + "\n1\n" + utf16le(u"c") + "\n0\n1\n" + utf16le(u"d") + "\n0",
         {{u"a", 0}, {u"c", 5}, {u"d", 6}}, 7, 0},
        {"an id given twice, counter at its limit", "2147483647\n0" + a + "\n1\n" + utf16le(u"c") + "\n0" + b,
         {{u"a", 0}, {u"c", 2}, {u"b", 1}}, INT32_MAX, 0},
        {"a byte-order mark in front", "\xEF\xBB\xBF" "2\n1" + a + b, {{u"a", 0}, {u"b", 1}}, 2, 1},
        {"CR LF line ends", "2\r\n1\r\n1\r\n" + utf16le(u"a") + "\r\n0\r\n1\r\n" + utf16le(u"b") + "\r\n1",
         {{u"a", 0}, {u"b", 1}}, 2, 1},
        {"a next id beyond 32 bits", "99999999999\n1" + a + b, {{u"a", 0}, {u"b", 1}}, 2, 1},
        {"a next id that is no number", "lots\n1" + a + b, {{u"a", 0}, {u"b", 1}}, 2, 1},
        {"an active id beyond 32 bits", "2\n99999999999" + a + b, {{u"a", 0}, {u"b", 1}}, 2, 0},
        {"header only", "7\n3", {}, 7, 3},
        {"no header", "abc", {}, 0, 0},
        {"empty file", "", {}, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const users list = parse(c.bytes);
        EXPECT_EQ(rows(list), c.users);
        EXPECT_EQ(list.next_id(), c.next_id);
        EXPECT_EQ(list.active_id(), c.active_id);
        if (!list.empty()) {
            EXPECT_NO_THROW(list.active_user_name());
        }
    }
}

TEST(users_reader, a_counter_at_its_limit_still_lets_a_user_be_added)
{
    // Ids 0 and 2 are held; the counter cannot go on, so the lowest free one.
    users list = parse("2147483647\n0" + std::string("\n1\n") + utf16le(u"a") + "\n0\n1\n" + utf16le(u"b") + "\n2");
    ASSERT_EQ(list.next_id(), INT32_MAX);
    ASSERT_TRUE(list.add_user(u"c"));
    ASSERT_TRUE(list.add_user(u"d"));
    EXPECT_EQ(rows(list), (std::vector<user_row>{{u"a", 0}, {u"b", 2}, {u"c", 1}, {u"d", 3}}));
    EXPECT_FALSE(list.add_user(u"a")) << "names stay unique";
}

// Which free id each user sharing an id gets, and the one the next new user
// gets, with the ids whose files lie about (`in_use`). Files and replays
// name users by these ids: the same list must always give the same ones.
TEST(users_reader, users_sharing_an_id_get_the_same_free_ids_every_time)
{
    constexpr std::int32_t top = INT32_MAX;
    struct shared_ids {
        const char* what;
        std::string header;
        std::vector<user_row> stored;
        std::set<std::int32_t> in_use;
        std::vector<std::int32_t> ids; // as read
        std::int32_t next_id;          // as read
        std::int32_t added;            // the id the next new user gets
    };
    // clang-format off
    const shared_ids cases[] = {
        {"the counter goes on past a later user's id", "1\n0",
         {{u"a", 0}, {u"b", 0}, {u"c", 1}, {u"d", 0}}, {}, {0, 2, 1, 3}, 4, 4},
        {"the counter below the ids", "0\n5",
         {{u"a", 5}, {u"b", 5}, {u"c", 2}}, {}, {5, 6, 2}, 7, 7},
        {"ids in use at the counter are passed over", "2\n0",
         {{u"a", 0}, {u"b", 0}, {u"c", 0}}, {2, 3, 5}, {0, 4, 6}, 7, 7},
        {"the counter at its limit: the lowest free ids", "2147483647\n0",
         {{u"a", 0}, {u"b", 0}, {u"c", 2}, {u"d", 2}, {u"e", 0}}, {}, {0, 1, 2, 3, 4}, top, 5},
        {"the counter at its limit, ids in use among the free ones", "2147483647\n0",
         {{u"a", 0}, {u"b", 0}, {u"c", 2}, {u"d", 2}, {u"e", 0}}, {1, 4}, {0, 3, 2, 5, 6}, top, 7},
        {"every user at the last id the counter gives", "5\n0",
         {{u"a", top - 1}, {u"b", top - 1}, {u"c", top - 1}}, {0}, {top - 1, 1, 2}, top, 3},
        {"users at the id the counter cannot give", "2147483647\n0",
         {{u"a", top}, {u"b", top}, {u"c", 0}}, {}, {top, 1, 0}, top, 2},
        {"the counter runs into its limit over ids in use", "2147483645\n0",
         {{u"a", 0}, {u"b", 0}, {u"c", 0}}, {top - 2, top - 1, 1}, {0, 2, 3}, top - 2, 4},
        {"a negative counter", "-5\n0",
         {{u"a", -3}, {u"b", -3}, {u"c", -3}}, {}, {-3, 0, 1}, 2, 2},
        {"a negative counter, ids in use from 0", "-5\n0",
         {{u"a", -3}, {u"b", -3}, {u"c", -3}}, {0, 1}, {-3, 2, 3}, 4, 4},
        {"a negative counter above the ids", "-5\n0",
         {{u"a", -7}, {u"b", -7}}, {}, {-7, 0}, 1, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.header;
        for (const user_row& u : c.stored)
            bytes += user_record(u.name, u.id);
        const auto in_use = [&](std::int32_t id) { return c.in_use.count(id) > 0; };
        users list{users::empty_tag{}};
        ASSERT_TRUE(list.read(bytes, in_use));
        std::vector<user_row> expected;
        for (std::size_t k = 0; k < c.stored.size(); ++k)
            expected.push_back({c.stored[k].name, c.ids[k]});
        EXPECT_EQ(rows(list), expected);
        EXPECT_EQ(list.next_id(), c.next_id);
        ASSERT_TRUE(list.add_user(u"new", in_use));
        EXPECT_EQ(rows(list).back(), (user_row{u"new", c.added}));
    }
}

// A list of many users at one id (a hand-edited file) is read with a look
// or two at each id given, not a look at every id below it for each user:
// counted in the ids asked about, which the start asks the disk about.
TEST(users_reader, many_users_sharing_an_id_cost_a_look_or_two_each)
{
    constexpr int count = 3000;
    struct many {
        const char* what;
        std::string header;
        std::int32_t id;                          // every user's
        std::function<bool(std::int32_t)> in_use; // the files about
        std::int32_t last_id;                     // the last user's, as read
    };
    const many cases[] = {
        // Files of every odd id: the k-th user after the first gets 2k.
        {"the counter at its limit, files at every odd id", "0\n0", INT32_MAX - 1,
         [](std::int32_t id) { return id % 2 != 0; }, 2 * (count - 2)},
        // Files at the count ids below the limit: the counter runs into it
        // each time, and the users after the first get 1, 2 and on.
        {"the counter running into its limit over files", std::to_string(INT32_MAX - count) + "\n0", 0,
         [](std::int32_t id) { return id >= INT32_MAX - count; }, count - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.header;
        for (int k = 0; k < count; ++k)
            bytes += "\n1\n" + utf16le(u"x") + "\n" + std::to_string(c.id);
        long asked = 0;
        users list{users::empty_tag{}};
        ASSERT_TRUE(list.read(bytes, [&](std::int32_t id) {
            ++asked;
            return c.in_use(id);
        }));
        ASSERT_EQ(list.size(), std::size_t{count});
        EXPECT_EQ(rows(list).back().id, c.last_id);
        EXPECT_LE(asked, 3L * count);
    }
}

// Such a list in the settings folder: one load reads the file once,
// whatever its users' ids cost, and gives what a read of its bytes gives.
TEST_F(users_file, a_load_of_many_users_sharing_an_id_reads_the_file_once)
{
    constexpr int count = 3000;
    std::string bytes = "1\n0";
    for (int k = 0; k < count; ++k) {
        const std::u16string name = u"p" + std::u16string(1, char16_t(u'a' + k % 26)) +
                                    std::u16string(1, char16_t(u'a' + k / 26 % 26)) +
                                    std::u16string(1, char16_t(u'a' + k / 676));
        bytes += "\n4\n" + utf16le(name) + "\n0";
    }
    write("users.txt", bytes);
    test_support::file_opens opens(settings(""));
    const users list = test_support::users_on_disk();
    EXPECT_EQ(opens.of("users.txt"), 1);
    ASSERT_EQ(list.size(), std::size_t{count});
    EXPECT_EQ(rows(list).back().id, count - 1);
    EXPECT_EQ(list.next_id(), count);
}

// As many users as fit under the list's cap, every one at the same id (a
// hand-made list that once cost seconds of CPU at every read): each user
// after the first takes the next free id without passing over all those
// given before it, so the list reads at about the cost of an ordinary one of
// as many users, measured in the same run.
TEST(users_reader, users_sharing_one_id_read_about_as_fast_as_an_ordinary_list)
{
    constexpr int count = 41183;
    std::string shared = "0\n0", ordinary = "0\n0";
    for (int k = 0; k < count; ++k) {
        std::u16string name = u"00000";
        for (int digit = 4, rest = k; digit >= 0; --digit, rest /= 10)
            name[static_cast<std::size_t>(digit)] = static_cast<char16_t>(u'0' + rest % 10);
        const std::string record = "\n5\n" + utf16le(name) + "\n";
        shared += record + "2147483646";
        ordinary += record + std::to_string(k);
    }
    ASSERT_LE(shared.size(), player_data::max_users_file_bytes);
    users list{users::empty_tag{}};
    const double ordinary_cost = test_support::cpu_seconds_of([&] { list.read(ordinary); });
    const double shared_cost = test_support::cpu_seconds_of([&] { list.read(shared); });
    ASSERT_EQ(list.size(), std::size_t{count});
    EXPECT_EQ(rows(list).back(), (user_row{u"41182", count - 2}));
    const double allowed = 4 * ordinary_cost + 0.1;
    EXPECT_TRUE(test_support::cpu_within({allowed, allowed}, shared_cost))
        << "the ordinary list: " << ordinary_cost << " s";
}

TEST(users_reader, a_long_list_is_read_whole)
{
    // How the time grows with the list is measured by users_bench.
    std::string bytes = "100001\n0";
    for (int id = 0; id < 100000; ++id)
        bytes += "\n1\n" + utf16le(u"x") + "\n" + std::to_string(id);
    const users list = parse(bytes);
    EXPECT_EQ(list.size(), 100000u);
}

TEST(users_reader, a_name_longer_than_the_editor_allows_is_kept_whole)
{
    const std::u16string long_name(60, u'x');
    users list{users::empty_tag{}};
    list.add_user(long_name);
    EXPECT_EQ(parse(list.write()).active_user_name(), long_name);
}

TEST_F(users_file, a_list_that_gives_no_user_is_kept_aside_before_the_default_user_replaces_it)
{
    const std::string unreadable = "\x01\x02 not a users list";
    write("users.txt", unreadable);
    ASSERT_TRUE(player_data::create_default_user());
    EXPECT_EQ(read("users.txt.bad"), unreadable);
    EXPECT_EQ(test_support::users_on_disk().active_user_name(), u"Player 1");
}

TEST_F(users_file, a_default_user_that_cannot_be_saved_is_reported_naming_the_file)
{
    const std::string file = settings("users.txt").string();
    const std::string folder = settings("").parent_path().string();
    // A disk that fails every flush: the save's own file is never whole,
    // while a copy kept aside (a second name, then renames) needs none.
    using failing_disk = std::optional<platform::disk_seam>;
    const auto fail_every_flush = [](failing_disk& disk) {
        disk.emplace(platform::disk_step_kind::sync, EIO, platform::disk_seam::how::always);
    };
    struct unwritable_case {
        const char* what;
        std::function<void(failing_disk&)> make;
        std::string says;
    };
    // What the save that failed found, as it found it.
    const unwritable_case cases[] = {
        {"a failing disk", fail_every_flush, file + ": it could not be saved (Input/output error)."},
        {"users.txt a folder no copy name is free for",
         [&](failing_disk&) {
             std::filesystem::create_directories(file);
             block_copies("users.txt");
         },
         file + ": it is a folder; it could not be kept, as no name to keep it under is free, so it is left as it is "
                "and nothing was saved."},
        {"no settings folder", [&](failing_disk&) { std::filesystem::remove_all(folder); },
         file + ": it could not be saved (No such file or directory)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(folder);
        failing_disk disk;
        c.make(disk);
        try {
            player_data::create_default_user();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write the users list! " + c.says);
        }
        disk.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::create_directories(folder);
    write("users.txt", "junk");
    {
        failing_disk disk;
        fail_every_flush(disk);
        EXPECT_THROW(player_data::create_default_user(), std::invalid_argument);
    }
    EXPECT_EQ(read("users.txt"), "junk") << "the old file is left as it was";
    EXPECT_EQ(read("users.txt.bad"), "junk") << "kept aside before the save that failed";
}

TEST_F(users_file, default_user_replaces_a_header_only_file)
{
    struct header_case {
        const char* what;
        std::string header;
        std::int32_t id;
    };
    const header_case cases[] = {
        {"a stray active id", "4\n9", 4},
        {"no id left to give", "2147483647\n3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(settings("users.txt.bad"));
        write("users.txt", c.header);
        test_support::stderr_capture capture;
        ASSERT_NO_THROW(EXPECT_TRUE(player_data::create_default_user()));
        const std::string told = capture.take();
        const users list = test_support::users_on_disk();
        EXPECT_EQ(list.active_user_name(), u"Player 1");
        EXPECT_EQ(list.active_id(), c.id);
        EXPECT_EQ(list.next_id(), c.id + 1);
        // What another program left there is the player's: kept, and named.
        EXPECT_EQ(read("users.txt.bad"), c.header);
        EXPECT_NE(told.find(settings("users.txt").string() +
                            ": a list of no user (a header alone) is passed over; the file is kept as users.txt.bad "
                            "before it is written again"),
                  std::string::npos)
            << told;
        // The copy is said to be made for what the list is, not for damage it
        // does not have.
        EXPECT_NE(told.find(settings("users.txt").string() +
                            ": it lists no user (a header alone); it is kept as users.txt.bad"),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find("does not read whole"), std::string::npos) << told;
    }
}

// The reading gives each user whose id an earlier user holds a free id,
// and remembers the id the file gave them until the list is written: then
// the file gives every id to its user, and no id is one given out.
TEST_F(users_file, the_ids_a_reading_gave_out_are_known_until_the_list_is_written)
{
    write("users.txt", "9\n0" + user_record(u"a", 0) + user_record(u"b", 0) + user_record(u"c", 3) +
                           user_record(u"d", 3) + user_record(u"e", 0) + user_record(u"f", 9));
    users list = test_support::users_on_disk();
    ASSERT_EQ(rows(list), (std::vector<user_row>{{u"a", 0}, {u"b", 10}, {u"c", 3}, {u"d", 11}, {u"e", 12}, {u"f", 9}}));
    const struct {
        std::int32_t id;
        std::optional<std::int32_t> from; // the id the file gave its user
    } read_ids[] = {{0, {}}, {3, {}}, {9, {}}, {10, 0}, {11, 3}, {12, 0}, {13, {}}, {-1, {}}};
    for (const auto& r : read_ids) {
        EXPECT_EQ(list.renumbered_from(r.id), r.from) << "id " << r.id << " as read";
        EXPECT_EQ(list.renumbered(r.id), r.from.has_value()) << "id " << r.id << " as read";
    }

    ASSERT_TRUE(list.save());
    const users back = test_support::users_on_disk();
    EXPECT_EQ(rows(back), rows(list));
    for (const auto& r : read_ids) {
        EXPECT_FALSE(list.renumbered(r.id)) << "id " << r.id << " after the save, which put it on disk";
        EXPECT_FALSE(back.renumbered(r.id)) << "id " << r.id << " read again";
    }
}

TEST_F(users_file, users_sharing_an_id_are_all_kept_and_saved_apart)
{
    // Hand-edited: Bea was given Ada's id. Both stay, each with files of their
    // own from now on, and the next save loses neither.
    write("users.txt",
          "2\n0\n3\n" + utf16le(u"Ada") + "\n0\n3\n" + utf16le(u"Bea") + "\n0\n3\n" + utf16le(u"Cid") + "\n1");
    users list = test_support::users_on_disk();
    ASSERT_TRUE(list.add_user(u"Dan"));
    ASSERT_TRUE(list.save());
    const users back = test_support::users_on_disk();
    EXPECT_EQ(rows(back), (std::vector<user_row>{{u"Ada", 0}, {u"Bea", 2}, {u"Cid", 1}, {u"Dan", 3}}));
    EXPECT_EQ(back.next_id(), 4);
    EXPECT_EQ(back.active_user_name(), u"Ada");

    // The id Bea would get has files that nobody of the list owns: they stay
    // someone else's, and Bea takes the next id.
    write("users.txt",
          "2\n0\n3\n" + utf16le(u"Ada") + "\n0\n3\n" + utf16le(u"Bea") + "\n0\n3\n" + utf16le(u"Cid") + "\n1");
    write("UserSettings2.xml", "someone's settings");
    users again = test_support::users_on_disk();
    ASSERT_TRUE(again.add_user(u"Dan"));
    EXPECT_EQ(rows(again), (std::vector<user_row>{{u"Ada", 0}, {u"Bea", 3}, {u"Cid", 1}, {u"Dan", 4}}));
    EXPECT_EQ(read("UserSettings2.xml"), "someone's settings");
}

TEST_F(users_file, a_list_cut_anywhere_keeps_every_readable_user_and_the_cut_file_aside)
{
    // Three users, cut after every byte: the users whose name and id lie
    // before the cut are kept, and the first save keeps the cut file as
    // users.txt.bad before it writes the list over it.
    const std::vector<user_row> all = {{u"Anna", 0}, {u"Jörg", 4}, {u"王小明", 7}};
    std::string whole = "8\n7";
    std::vector<std::size_t> ends; // where each user's id ends
    for (const user_row& u : all) {
        whole += user_record(u.name, u.id);
        ends.push_back(whole.size());
    }
    for (std::size_t cut = ends[0]; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        const std::string bytes = whole.substr(0, cut);
        std::filesystem::remove(settings("users.txt.bad"));
        write("users.txt", bytes);
        std::vector<user_row> expected;
        bool at_an_entry_end = false;
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (ends[k] <= cut)
                expected.push_back(all[k]);
            at_an_entry_end = at_an_entry_end || ends[k] == cut || ends[k] + 1 == cut; // a line break is no damage
        }
        users list = test_support::users_on_disk();
        EXPECT_EQ(rows(list), expected);

        ASSERT_TRUE(list.add_user(u"New"));
        ASSERT_TRUE(list.save());
        if (at_an_entry_end) {
            EXPECT_FALSE(exists("users.txt.bad")) << "a list that reads whole is not damaged";
        } else {
            ASSERT_TRUE(exists("users.txt.bad"));
            EXPECT_EQ(read("users.txt.bad"), bytes);
        }
        expected.push_back({u"New", 8});
        EXPECT_EQ(rows(test_support::users_on_disk()), expected);
    }
}

// A list that reads but holds what writing it back would lose (a name's units
// past a zero unit, which ends a stored name; an id given to two users) is
// kept aside, named, before it is written over; zeros alone past a name's
// end, other line ends and signs are only the way it is written, and lose
// nothing.
TEST_F(users_file, a_list_whose_reading_drops_bytes_is_kept_aside_before_it_is_written_over)
{
    const std::string zero_then_more = "2\n0\n7\n" + utf16le(std::u16string(u"Bob\0xyz", 7)) + "\n0\n7\n" +
                                       utf16le(std::u16string(u"Bob\0abc", 7)) + "\n1";
    const std::string zeros_alone = "1\n0\n5\n" + utf16le(std::u16string(u"Bob\0\0", 5)) + "\n0";
    const std::string shared_id = "2\n0" + user_record(u"Ada", 0) + user_record(u"Bea", 0);
    const std::string other_line_ends = "1\r\n+0\r\n3\r\n" + utf16le(u"Ann") + "\n00\n\n";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<user_row> read_as;
        const char* kept_because; // empty: written over as it is
    } cases[] = {
        {"two names with units past a zero",
         zero_then_more,
         {{u"Bob", 0}, {u"Bob", 1}},
         "it holds a name's units after a zero unit, which the list written over it would lose"},
        {"a name ended by zeros alone", zeros_alone, {{u"Bob", 0}}, ""},
        {"an id given twice",
         shared_id,
         {{u"Ada", 0}, {u"Bea", 2}},
         "it holds the id 0 given to a second user, which the list written over it would lose"},
        {"other line ends, a sign and a leading zero", other_line_ends, {{u"Ann", 0}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : std::filesystem::directory_iterator(settings("")))
            std::filesystem::remove_all(f.path());
        write("users.txt", c.bytes);
        users list = test_support::users_on_disk();
        EXPECT_EQ(rows(list), c.read_as);
        ASSERT_TRUE(list.add_user(u"New"));
        test_support::stderr_capture capture;
        ASSERT_TRUE(list.save());
        const std::string told = capture.take();
        if (*c.kept_because) {
            ASSERT_TRUE(exists("users.txt.bad")) << told;
            EXPECT_EQ(read("users.txt.bad"), c.bytes);
            EXPECT_NE(
                told.find(settings("users.txt").string() + ": " + c.kept_because + "; it is kept as users.txt.bad"),
                std::string::npos)
                << told;
        } else {
            EXPECT_FALSE(exists("users.txt.bad")) << told;
        }
        auto with_new = c.read_as;
        with_new.push_back({u"New", list.next_id() - 1});
        EXPECT_EQ(rows(test_support::users_on_disk()), with_new);
    }
}

TEST_F(users_file, a_damaged_list_that_cannot_be_kept_aside_is_not_written_over)
{
    const std::string a = "\n1\n" + utf16le(u"a") + "\n0";
    const std::string cut = "2\n0" + a + "\n5\n" + utf16le(u"bo");
    write("users.txt", cut);
    // Folders in the copies' places: no copy can be written.
    block_copies("users.txt");
    users list = test_support::users_on_disk();
    ASSERT_TRUE(list.add_user(u"c"));
    EXPECT_FALSE(list.save());
    EXPECT_EQ(read("users.txt"), cut);
    // A whole list, once read, is saved without a copy.
    write("users.txt", "2\n0" + a);
    (void)test_support::users_on_disk();
    ASSERT_TRUE(list.save());
    EXPECT_TRUE(std::filesystem::is_directory(settings("users.txt.bad")));
    EXPECT_EQ(rows(test_support::users_on_disk()), (std::vector<user_row>{{u"a", 0}, {u"c", 2}}));
}
