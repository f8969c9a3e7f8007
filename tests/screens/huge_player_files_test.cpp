// Player files as large as a hostile hand makes them, each met where the
// player meets it: the start (users list and settings read), the hiscore
// table and map, and the close (a replay's frames: replay_screen_test). None may hold
// the window for a second; each took from 1.8 s to 42 s before their sizes
// were bound by what the game itself writes. What counts is the CPU time the
// process spends on a step, judged by the same step on ordinary files in the
// same run (test_support::cpu_within_ordinary).
#include <gtest/gtest.h>

#include "player_data/hiscore_table.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/hiscore_map_form.hpp"
#include "tests/screens/screen_fixture.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using test_support::cpu_seconds_of;
using test_support::cpu_within_ordinary;

using test_support::write_file;

// A file of this size that holds nothing on disk.
void write_sparse(const fs::path& p, off_t size)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

std::string towers(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += "<tower row=\"" + std::to_string(3 + i % 20) + "\" col=\"" + std::to_string(3 + i / 20 % 16) +
               "\" type=\"" + std::to_string(i % 7) + "\" upgrade=\"0\" />";
    return out;
}

class huge_player_files : public screens_test::screen_flow {
protected:
    fs::path settings(const std::string& name) const { return platform::to_path(get_settings_folder()) / name; }

    // The CPU time of each step of opening the best record's map, from the
    // hiscore table the file gives.
    struct map_costs {
        double table, map, first_frame;
    };
    map_costs open_map(const std::string& hiscores)
    {
        write_file(settings("hiscore_0.xml"), hiscores);
        map_costs spent{};
        spent.table = cpu_seconds_of([&] {
            screens::post_show_hiscores(0);
            run_pending();
        });
        spent.map = cpu_seconds_of([] { commands::ShowHiScoreMapFormCommand{0, 0}.execute(); });
        spent.first_frame = cpu_seconds_of([&] { frame(); });
        host.current.reset();
        return spent;
    }

    // The CPU time of the start (the users list, the default user when none
    // reads, the active user's settings), of the users screen's list and of
    // the close, over the files in the folder.
    struct session_costs {
        double start, users_list, close;
    };
    session_costs run_session(user_state& state)
    {
        session_costs spent{};
        spent.start = cpu_seconds_of([&] {
            player_data::create_default_user();
            apply_user_settings(state, nullptr);
        });
        spent.users_list = cpu_seconds_of([] {
            const data_objects::users list;
            EXPECT_FALSE(list.empty());
        });
        spent.close = cpu_seconds_of([&] { save_user_settings(state); });
        return spent;
    }
};

std::string record(const char* name, int score, int file_index, const std::string& towers)
{
    return "<record name=\"" + std::string(name) + "\" score=\"" + std::to_string(score) + "\" file_index=\"" +
           std::to_string(file_index) + "\">" + towers + "</record>";
}

} // namespace

TEST_F(huge_player_files, a_hiscore_record_of_countless_towers_opens_its_map_at_once)
{
    // A record within the file's cap costs the table up to about 0.1 s in
    // the optimised build and 0.3 s in the sanitizer build, the map a third
    // of that and 0.25 s; the map's frame passes over the towers.
    constexpr test_support::cpu_bound table_margin{1.0, 4.0}, map_margin{0.5, 4.0}, frame_margin{0.05, 0.5};
    const map_costs ordinary =
        open_map("<root>" + record("Ada", 90, 0, towers(5)) + record("Bo", 10, 1, towers(5)) + "</root>");
    // The whole record (over the file's cap), and as much of it as fits
    // under the cap (more towers than a board has cells).
    for (const std::size_t count : {std::size_t{200000}, std::size_t{18000}}) {
        SCOPED_TRACE(count);
        const map_costs spent =
            open_map("<root>" + record("Ada", 90, 0, towers(count)) + record("Bo", 10, 1, towers(5)) + "</root>");
        EXPECT_TRUE(cpu_within_ordinary(spent.table, ordinary.table, table_margin)) << "the hiscore table";
        EXPECT_TRUE(cpu_within_ordinary(spent.map, ordinary.map, map_margin)) << "the map";
        EXPECT_TRUE(cpu_within_ordinary(spent.first_frame, ordinary.first_frame, frame_margin))
            << "the map's first frame";
    }
}

TEST_F(huge_player_files, countless_statistics_rows_and_users_start_and_close_at_once)
{
    // A users list or a settings file at its cap costs each step up to about
    // 10 ms in the optimised build and 0.4 s in the sanitizer build. A list
    // parsed twice in each read still passes this bound, which a busy
    // machine needs: the same steps count their allocations in
    // tests/allocations, where it fails at once.
    constexpr test_support::cpu_bound margin{0.1, 4.0};
    const auto row = [](int difficulty) {
        return "<statistic difficulty=\"" + std::to_string(difficulty) +
               "\" average_level=\"1\" games_started=\"2\" finished_games=\"1\" />";
    };
    const std::string head = "<root version=\"1\"><options><sound value=\"true\" /></options><statistics>";
    const std::string tail = "</statistics></root>";

    // Ordinary files: the fixture's list of one user, and a settings file
    // with a row for each of the game's four difficulties.
    write_file(settings("UserSettings0.xml"), head + row(0) + row(1) + row(2) + row(3) + tail);
    user_state ordinary_state;
    const session_costs ordinary = run_session(ordinary_state);
    ASSERT_EQ(ordinary_state.statistics.size(), 4u);

    std::string rows;
    for (int i = 0; i < 200000; ++i)
        rows += row(i);
    const std::string huge_settings = head + rows + tail;
    // Rows of difficulties 0, 1, 2 and on, as many as fit under the cap.
    std::string fitting_rows;
    int fitting_count = 0;
    while (head.size() + fitting_rows.size() + row(fitting_count).size() + tail.size() <= max_user_settings_bytes)
        fitting_rows += row(fitting_count++);
    const std::string fitting_settings = head + fitting_rows + tail;
    ASSERT_LE(fitting_settings.size(), max_user_settings_bytes);
    ASSERT_GT(fitting_count, 256);
    // Users as many as fit under the list's cap, and a list far over it.
    std::string users = "60000\n0";
    for (int i = 0; users.size() + 40 < player_data::max_users_file_bytes; ++i) {
        const std::u16string name = u"Player " + std::u16string(1, char16_t(u'A' + i % 26)) +
                                    std::u16string(1, char16_t(u'a' + i / 26 % 26)) +
                                    std::u16string(1, char16_t(u'a' + i / 676 % 26));
        users += test_support::user_record(name, i);
    }
    const struct {
        const char* what;
        std::function<void()> plant;
        int rows_kept;   // the rows of difficulties 0 and on
        bool kept_aside; // the settings file is written over, once kept aside
    } cases[] = {
        {"200,000 rows, users up to the cap",
         [&] {
             write_file(settings("UserSettings0.xml"), huge_settings);
             write_file(settings("users.txt"), users);
         },
         0, true}, // the file is over its cap: not read at all
        {"as many rows as fit under the cap, users up to the cap",
         [&] {
             write_file(settings("UserSettings0.xml"), fitting_settings);
             write_file(settings("users.txt"), users);
         },
         256, true}, // the game's four and others up to 256 rows in all
        // The list's player is lost with it: "Player 1" takes a free id,
        // and their file stays as it is.
        {"a 250 MB users list",
         [&] {
             write_file(settings("UserSettings0.xml"), fitting_settings);
             write_sparse(settings("users.txt"), 250 * 1000 * 1000);
         },
         0, false},
    };
    const auto remove_copies = [&] {
        fs::remove(settings("users.txt.bad"));
        fs::remove(settings("UserSettings0.xml.bad"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Once untimed: the first time a run takes the memory a large list
        // needs costs a page fault a page, far more on a busy machine than
        // the reading itself, and a fault of the reading is what is judged.
        c.plant();
        user_state warm_up;
        run_session(warm_up);
        remove_copies();
        c.plant();
        user_state state;
        const session_costs spent = run_session(state);
        EXPECT_TRUE(cpu_within_ordinary(spent.start, ordinary.start, margin)) << "the start";
        EXPECT_TRUE(cpu_within_ordinary(spent.users_list, ordinary.users_list, margin)) << "the users screen's list";
        // The close; the rows passed over stay in the file's copy.
        EXPECT_TRUE(cpu_within_ordinary(spent.close, ordinary.close, margin)) << "the close";
        statistics_table kept;
        for (int d = 0; d < c.rows_kept; ++d)
            kept.push_back({d, 1, 2, 1});
        EXPECT_EQ(state.statistics.size(), kept.size());
        EXPECT_TRUE(state.statistics == kept) << "the rows of difficulties 0 and on, in the file's order";
        EXPECT_EQ(fs::exists(settings("UserSettings0.xml.bad")), c.kept_aside);
        remove_copies();
    }
}
