// The steps that read the users list (the start, the users screen's list,
// the close) over a list at its cap, counted in heap allocations. Their CPU
// time is judged in tests/screens/huge_player_files_test.cpp; but a step that
// parses the list twice still passes the bound a busy machine needs there,
// while here it makes twice the list's allocations on any machine.
#include "tests/allocations/counting_new.hpp"

#include "platform/folders.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The counter itself: a replacement that the build left out (the sanitizer
// runtime brings operators of its own) would count nothing, and every bound
// below would hold.
TEST(allocation_count, counts_every_form_of_new)
{
    struct alignas(64) wide {
        char bytes[64];
    };
    // Each pointer escapes, so that no allocation is left out as unused.
    void* volatile seen = nullptr;
    const std::uint64_t counted = allocation_count::of([&] {
        int* one = new int(1); // 1
        seen = one;
        delete one;
        int* array = new int[16]; // 2
        seen = array;
        delete[] array;
        int* quiet = new (std::nothrow) int(3); // 3
        seen = quiet;
        delete quiet;
        wide* aligned = new wide; // 4: past the alignment new gives by itself
        seen = aligned;
        delete aligned;
        std::string name(100, 'x'); // 5: past what a string holds in place
        seen = name.data();
        const auto shared = std::make_shared<std::u16string>(30, u'x'); // 6 and 7: the string's block, its buffer
        seen = shared->data();
    });
    EXPECT_EQ(counted, 7u);
}

class users_list_allocations : public ::testing::Test {
protected:
    users_list_allocations() { platform::reset_folders(); }
    ~users_list_allocations() override { platform::reset_folders(); }

    fs::path settings(const std::string& name) const { return platform::to_path(get_settings_folder()) / name; }

    // The allocations of each step, as the screens' case times them.
    struct session_counts {
        std::uint64_t start, users_list, close;
        std::size_t users_listed;
    };
    session_counts run_session(user_state& state)
    {
        session_counts counted{};
        counted.start = allocation_count::of([&] {
            player_data::create_default_user();
            apply_user_settings(state, nullptr);
        });
        counted.users_list = allocation_count::of([&] {
            const data_objects::users list;
            counted.users_listed = list.size();
        });
        counted.close = allocation_count::of([&] { EXPECT_TRUE(save_user_settings(state)); });
        return counted;
    }

    test_support::scoped_data_home home_;
};

} // namespace

TEST_F(users_list_allocations, a_list_at_its_cap_is_parsed_once_in_each_read)
{
    const std::string row =
        "<statistic difficulty=\"0\" average_level=\"1\" games_started=\"2\" finished_games=\"1\" />";
    test_support::write_file(settings("UserSettings0.xml"),
                             "<root version=\"1\"><options><sound value=\"true\" /></options><statistics>" + row +
                                 "</statistics></root>");
    // Ordinary: one user. What the steps allocate besides the list's users.
    test_support::write_file(settings("users.txt"), "1\n0" + test_support::user_record(u"Ada", 0));
    user_state ordinary_state;
    const session_counts ordinary = run_session(ordinary_state);
    ASSERT_EQ(ordinary.users_listed, 1u);

    // As many users as fit under the list's cap, each named in ten units.
    std::string list = "60000\n0";
    std::size_t users = 0;
    for (int i = 0; list.size() + 40 < player_data::max_users_file_bytes; ++i, ++users) {
        const std::u16string name = u"Player " + std::u16string(1, char16_t(u'A' + i % 26)) +
                                    std::u16string(1, char16_t(u'a' + i / 26 % 26)) +
                                    std::u16string(1, char16_t(u'a' + i / 676 % 26));
        list += test_support::user_record(name, i);
    }
    test_support::write_file(settings("users.txt"), list);
    user_state state;
    const session_counts counted = run_session(state);
    ASSERT_EQ(counted.users_listed, users);
    ASSERT_GT(users, 30000u);
    EXPECT_EQ(state.session.name(), u"Player Aaa");
    EXPECT_EQ(state.statistics.size(), 1u);

    // Each read of the list allocates, for each user, the shared item, the
    // buffer of its name (ten units: more than a string holds in place) and
    // the id's node in the set of the ids seen: three, and a few dozen more
    // for the whole list as the containers grow. A fourth is let through for
    // what another container may cost; a second parse of the bytes makes six.
    constexpr std::uint64_t per_user_and_read = 4;
    const struct {
        const char* step;
        std::uint64_t reads; // of the list
        std::uint64_t counted, ordinary;
    } steps[] = {
        // The default user looked for, then the active user's settings.
        {"the start", 2, counted.start, ordinary.start},
        {"the users screen's list", 1, counted.users_list, ordinary.users_list},
        // The list asked which id the session's file has.
        {"the close", 1, counted.close, ordinary.close},
    };
    for (const auto& s : steps) {
        const std::uint64_t allowed = s.ordinary + s.reads * users * per_user_and_read;
        std::ostringstream said;
        said << s.step << ": " << s.counted << " allocations over " << users << " users in " << s.reads
             << " read(s) of the list (" << s.ordinary << " over one user), "
             << (static_cast<double>(s.counted) - static_cast<double>(s.ordinary)) /
                    static_cast<double>(s.reads * users)
             << " per user and read; allowed: " << allowed << ", " << per_user_and_read << " per user and read";
        EXPECT_LE(s.counted, allowed) << said.str();
    }
}
