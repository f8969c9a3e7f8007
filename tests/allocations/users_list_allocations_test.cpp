// The game's steps that read the users list (the start, the users screen,
// the close) over a list at its cap, counted in heap allocations. Their CPU
// time is judged in tests/screens/huge_player_files_test.cpp; but a step that
// parses the list twice still passes the bound a busy machine needs there,
// while here it makes twice the list's allocations on any machine.
#include "tests/allocations/counting_new.hpp"

#include "platform/folders.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "resource_manager/resource_manager.hpp"
#include "screens/users_form.hpp"
#include "tests/screens/screen_fixture.hpp"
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

// The game's own steps, as a player meets them: the start as the game makes
// it, the users screen opened from the menu, the close. The shell is stood in
// for by the screens' test host, on the dummy video driver, with the layouts
// and texts the game ships.
class users_list_allocations : public screens_test::screen_flow {
protected:
    void SetUp() override
    {
        screen_flow::SetUp();
        ASSERT_TRUE(ResourceManager::Load(u"en", 480, 480)) << ResourceManager::LoadError();
    }

    fs::path settings(const std::string& name) const { return platform::to_path(get_settings_folder()) / name; }

    struct session_counts {
        std::uint64_t start, users_screen, close;
        std::size_t users_listed;
    };
    // The allocations of each step over the folder's files; the session the
    // start holds goes with the run.
    session_counts run_session()
    {
        session_counts counted{};
        host.state = user_state{};
        counted.start = allocation_count::of([&] {
            const player_data::start_files files = player_data::read_start_files();
            player_data::write_default_user(files);
            apply_user_settings(files, host.state, nullptr);
        });
        counted.users_screen = allocation_count::of([&] { commands::ShowUsersFormCommand().execute(); });
        counted.users_listed = current<UsersForm::screen>().users->list->model().items.size();
        host.current.reset();
        counted.close = allocation_count::of([&] { EXPECT_TRUE(save_user_settings(host.state)); });
        return counted;
    }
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
    const session_counts ordinary = run_session();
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
    const session_counts counted = run_session();
    ASSERT_EQ(counted.users_listed, users);
    ASSERT_GT(users, 30000u);
    EXPECT_EQ(host.state.session.name(), u"Player Aaa");
    EXPECT_EQ(host.state.statistics.size(), 1u);

    // What each step allocates for each user, worked out from what it does
    // with the list:
    // - a read of users.txt: the shared item, the buffer of its name (ten
    //   units: more than a string holds in place) and the id's node in the
    //   set of the ids seen: 3;
    // - the run keeping the list it read or wrote, in items of its own: 2;
    // - the session learning the ids beside its user as other users': 1,
    //   the first time it meets them;
    // - a row of the users screen: its shared text, and the text's buffer: 2.
    // The bound lets no allocation more per user through, only a thousand for
    // the whole list as its containers grow (each doubles its room: a few
    // dozen times in all): a change that costs one more per user must say why
    // here, and a second read of the list costs three or more. A change that
    // saves some passes; the least bound asks only that the step still meets
    // every user of the list, once at least.
    constexpr std::uint64_t growth = 1000;
    const struct {
        const char* step;
        std::uint64_t per_user;
        std::uint64_t counted, ordinary;
    } steps[] = {
        // The list read and kept, the session's first look at it.
        {"the start", 3 + 2 + 1, counted.start, ordinary.start},
        // The list read and kept, and shown.
        {"the users screen", 3 + 2 + 2, counted.users_screen, ordinary.users_screen},
        // The list asked which id the session's file has, and kept.
        {"the close", 3 + 2, counted.close, ordinary.close},
    };
    for (const auto& s : steps) {
        const std::uint64_t allowed = s.ordinary + users * s.per_user + growth;
        std::ostringstream said;
        said << s.step << ": " << s.counted << " allocations over " << users << " users (" << s.ordinary
             << " over one user), "
             << (static_cast<double>(s.counted) - static_cast<double>(s.ordinary)) / static_cast<double>(users)
             << " per user; allowed: " << allowed << ", " << s.per_user << " per user and " << growth
             << " for the list";
        EXPECT_LE(s.counted, allowed) << said.str();
        EXPECT_GE(s.counted, s.ordinary + users)
            << said.str() << ": fewer than one per user, so the step no longer reads the list it is counted over";
    }
}
