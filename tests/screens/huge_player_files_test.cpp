// Player files as large as a hostile hand makes them, each met where the
// player meets it: the start (users list and settings read), the hiscore
// table and map, and the close (a replay's frames: replay_screen_test). None may hold
// the window for a second; each took from 1.8 s to 42 s before their sizes
// were bound by what the game itself writes. What counts is the CPU time the
// process spends on a step, within the bound test_support::cpu_bound explains.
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

using test_support::costs_within;

// Each step costs milliseconds in the optimised build and up to about half a
// second in the sanitizer build.
constexpr test_support::cpu_bound step_bound{1.0, 10.0};

void write_file(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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
};

} // namespace

TEST_F(huge_player_files, a_hiscore_record_of_countless_towers_opens_its_map_at_once)
{
    // The whole record (over the file's cap), and as much of it as fits
    // under the cap (more towers than a board has cells).
    for (const std::size_t count : {std::size_t{200000}, std::size_t{18000}}) {
        SCOPED_TRACE(count);
        write_file(settings("hiscore_0.xml"),
                   "<root><record name=\"Ada\" score=\"90\" file_index=\"0\">" + towers(count) +
                       "</record><record name=\"Bo\" score=\"10\" file_index=\"1\">" + towers(5) + "</record></root>");
        EXPECT_TRUE(costs_within(step_bound, [&] {
            screens::post_show_hiscores(0);
            run_pending();
        })) << "the hiscore table";
        EXPECT_TRUE(costs_within(step_bound, [] { commands::ShowHiScoreMapFormCommand{0, 0}.execute(); })) << "the map";
        EXPECT_TRUE(costs_within(step_bound, [&] { frame(); })) << "the map's first frame";
        host.current.reset();
    }
}

TEST_F(huge_player_files, countless_statistics_rows_and_users_start_and_close_at_once)
{
    const auto row = [](int difficulty) {
        return "<statistic difficulty=\"" + std::to_string(difficulty) +
               "\" average_level=\"1\" games_started=\"2\" finished_games=\"1\" />";
    };
    const std::string head = "<root version=\"1\"><options><sound value=\"true\" /></options><statistics>";
    const std::string tail = "</statistics></root>";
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
        users += "\n" + std::to_string(name.size()) + "\n";
        for (char16_t c : name)
            users += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        users += "\n" + std::to_string(i);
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        user_state state;
        // The start: the users list, the default user when none reads, the
        // active user's settings, then the users screen.
        EXPECT_TRUE(costs_within(step_bound, [&] {
            player_data::create_default_user();
            apply_user_settings(state, nullptr);
        })) << "the start";
        statistics_table kept;
        for (int d = 0; d < c.rows_kept; ++d)
            kept.push_back({d, 1, 2, 1});
        EXPECT_EQ(state.statistics.size(), kept.size());
        EXPECT_TRUE(state.statistics == kept) << "the rows of difficulties 0 and on, in the file's order";
        // The users screen lists what the list holds.
        EXPECT_TRUE(costs_within(step_bound, [] {
            const data_objects::users list;
            EXPECT_FALSE(list.empty());
        })) << "the users screen's list";
        // The close; the rows passed over stay in the file's copy.
        EXPECT_TRUE(costs_within(step_bound, [&] { save_user_settings(state); })) << "the close";
        EXPECT_EQ(fs::exists(settings("UserSettings0.xml.bad")), c.kept_aside);
        fs::remove(settings("users.txt.bad"));
        fs::remove(settings("UserSettings0.xml.bad"));
    }
}
