// The whole first start, as the game runs it, over a users list that is lost
// while its players' settings files are still there: the questions are
// answered as a player answers them (headless, input posted to the queue on
// the dialogs' frames) and the window closed. The lost list's players must
// keep their own files, byte for byte and under their own names, and the new
// user must start from settings of its own, not from a lost player's.
#include "app/main_run.hpp"
#include "app/main_window.hpp"
#include "gui/app.hpp"
#include "platform/folders.hpp"
#include "platform/window.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"
#include "tests/support/layer_state.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A player's settings as the game writes them, with options and a statistics
// row that a new user never has.
std::string player_file(int music, int effects, int started)
{
    return "<root version=\"1\"><options><sound value=\"false\" /><sound_wav value=\"" + std::to_string(music) +
           "\" /><sound_music value=\"" + std::to_string(effects) +
           "\" /><quick_game_type value=\"2\" /><language value=\"en\" /><group_name value=\"Reds\" /></options>"
           "<statistics><statistic difficulty=\"1\" average_level=\"7\" games_started=\"" +
           std::to_string(started) + "\" finished_games=\"3\" /></statistics></root>";
}

void post_key(platform::window_handle to, platform::wparam vk)
{
    platform::post_message(to, platform::msg::key_down, vk, 1);
    platform::post_message(to, platform::msg::key_up, vk,
                           platform::key_flags::previous_down | platform::key_flags::released | 1);
}

// Runs the game's main run on a fresh window. On the frames of the start:
// Return at the language dialog (its OK has the keyboard), the name and Tab,
// Return at the name editor (its entry has the keyboard), then a close once
// the editor is gone. Returns how far the answers got (3: all given).
int run_first_start(const std::u16string& name)
{
    const platform::window_handle window = app::create_main_window();
    int stage = 0;
    notus::impl::details::application().set_frame_observer([&] {
        const platform::window_handle focus = platform::get_focus();
        const bool entry_focused = focus != platform::window_handle::none && focus != window;
        if (stage == 0) {
            post_key(window, platform::vk::return_key);
            stage = 1;
        } else if (stage == 1 && entry_focused) {
            for (char16_t c : name)
                platform::post_message(focus, platform::msg::character, c, 1);
            post_key(focus, platform::vk::tab);
            post_key(window, platform::vk::return_key);
            stage = 2;
        } else if (stage == 2 && !entry_focused) {
            platform::post_message(window, platform::msg::close, 0, 0);
            stage = 3;
        }
    });
    app::main_run(window);
    notus::impl::details::application().set_frame_observer({});
    platform::destroy_window(window);
    notus::impl::details::application().set_main_window(platform::window_handle::none);
    return stage;
}

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::reset_folders();
        folder_ = platform::to_path(get_settings_folder());
        fs::create_directories(folder_);
        // No splash hold: the test has no picture to wait for.
        kept_options_ = app::options();
        app::options().hold = app::splash_hold::none;
    }
    void TearDown() override
    {
        app::options() = kept_options_;
        platform::reset_folders();
    }

    test_support::layer_state_guard layers_;
    test_support::scoped_data_home home_;
    fs::path folder_;
    app::run_options kept_options_;
};

TEST_F(FirstStart, OverALostUsersListKeepsEachPlayersFilesAndGivesTheNewUserItsOwnSettings)
{
    struct lost_list {
        const char* name;
        std::string bytes;
    };
    const lost_list lists[] = {{"empty", ""}, {"its header damaged", "x\ny\nz"}};
    const std::string first = player_file(11, 44, 12), second = player_file(55, 9, 99);
    const std::string second_data = "the second player's data";
    for (const lost_list& list : lists) {
        SCOPED_TRACE(list.name);
        for (const auto& entry : fs::directory_iterator(folder_))
            fs::remove_all(entry.path());
        test_support::write_file(folder_ / "users.txt", list.bytes);
        test_support::write_file(folder_ / "UserSettings0.xml", first);
        test_support::write_file(folder_ / "UserSettings1.xml", second);
        test_support::write_file(folder_ / "UserData1.txt", second_data);

        ASSERT_EQ(run_first_start(u"Cleo"), 3) << "the questions were not all answered";

        EXPECT_TRUE(fs::exists(folder_ / "cached_resources.dat")) << "the first start was not recorded";
        for (const auto& [name, bytes] : {std::pair{"UserSettings0.xml", first}, std::pair{"UserSettings1.xml", second},
                                          std::pair{"UserData1.txt", second_data}}) {
            if (fs::is_regular_file(folder_ / name))
                EXPECT_EQ(test_support::read_file(folder_ / name), bytes)
                    << name << " is not the player's own any more";
            else
                ADD_FAILURE() << name << ", a player's own file, is gone";
        }

        const data_objects::users users;
        std::vector<std::u16string> names;
        for (const auto& user : users)
            names.push_back(user->name);
        ASSERT_EQ(names, std::vector<std::u16string>{u"Cleo"});
        const std::int32_t id = users.active_id();
        EXPECT_NE(id, 0) << "the new user took a lost player's files";
        EXPECT_NE(id, 1) << "the new user took a lost player's files";
        const fs::path own = folder_ / ("UserSettings" + std::to_string(id) + ".xml");
        ASSERT_TRUE(fs::exists(own)) << "the new user's settings were not saved";
        user_settings settings;
        ASSERT_TRUE(load_user_settings(settings, id));
        EXPECT_TRUE(settings.options == user_options{})
            << "not a new player's options: " << test_support::read_file(own);
        for (const statistic_record& row : settings.statistics)
            EXPECT_NE(row.finished_games, 3) << "a lost player's statistics: " << test_support::read_file(own);
    }
}

} // namespace
