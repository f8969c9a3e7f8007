// The whole first start, as the game runs it, over the folder a player left
// when only the resource cache went: the questions are answered as a player
// answers them (headless, input posted to the queue on the dialogs' frames)
// and the window closed. Over a users list that is lost while its players'
// settings files are still there, the lost list's players must keep their own
// files, byte for byte and under their own names, and the new user must start
// from settings of its own, not from a lost player's. Over a list that is
// whole, the close saves the session into the active user's own file, also
// when a list put in place after the answers gives that user's id to another.
#include "app/main_run.hpp"
#include "app/main_window.hpp"
#include "gui/app.hpp"
#include "platform/folders.hpp"
#include "platform/window.hpp"
#include "resource_manager/resource_manager.hpp"
#include "resource_manager/resource_names.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"
#include "tests/app/main_run_fixture.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/users_on_disk.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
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

void post_click(platform::window_handle to, int x, int y)
{
    platform::post_message(to, platform::msg::lbutton_down, platform::mouse_flags::left, platform::make_lparam(x, y));
    platform::post_message(to, platform::msg::lbutton_up, 0, platform::make_lparam(x, y));
}

// What the player answers: the language (a row of the language list, or the
// one shown when none is given) and the name.
struct answers {
    std::u16string name;
    std::optional<int> language_row;
    // What another program does to the folder once the first start's
    // answers are recorded (its resource cache is there), before the close.
    std::function<void()> meanwhile;
};

struct first_start_end {
    int answered = 0;   // how far the answers got (3: all given; 4: never recorded)
    bool saved = false; // what main_run said of the close's save
    std::string thrown; // what main_run threw, if it did
};

// Runs the game's main run on a fresh window. On the frames of the start: at
// the language dialog, Return (its OK has the keyboard) or a click on the
// list, on the row and on OK; the name and Tab, Return at the name editor
// (its entry has the keyboard), then a close once the editor is gone (and,
// with something to do meanwhile, once the answers are recorded and it is
// done; a start that never records them is closed all the same).
first_start_end run_first_start(const answers& given)
{
    const platform::window_handle window = app::create_main_window();
    first_start_end end;
    int& stage = end.answered;
    int frames_waited = 0;
    notus::impl::details::application().set_frame_observer([&] {
        const platform::window_handle focus = platform::get_focus();
        const bool entry_focused = focus != platform::window_handle::none && focus != window;
        if (stage == 0) {
            if (given.language_row) {
                const ItemConfig& list = ResourceManager::GetItemConfig(res::item::language_languages);
                const ItemConfig& ok = ResourceManager::GetItemConfig(res::item::language_ok);
                post_click(window, list.left + 30, list.top + 10);
                post_click(window, list.left + 30, list.top + 20 + 25 * *given.language_row + 12);
                post_click(window, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
            } else {
                post_key(window, platform::vk::return_key);
            }
            stage = 1;
        } else if (stage == 1 && entry_focused) {
            for (char16_t c : given.name)
                platform::post_message(focus, platform::msg::character, c, 1);
            post_key(focus, platform::vk::tab);
            post_key(window, platform::vk::return_key);
            stage = 2;
        } else if (stage == 2 && !entry_focused) {
            if (given.meanwhile) {
                const bool recorded = fs::exists(platform::to_path(get_cached_resources_dat_path()));
                if (!recorded && ++frames_waited < 500)
                    return;
                if (!recorded) {
                    platform::post_message(window, platform::msg::close, 0, 0);
                    stage = 4;
                    return;
                }
                given.meanwhile();
            }
            platform::post_message(window, platform::msg::close, 0, 0);
            stage = 3;
        }
    });
    // The game's own entry reports what the run throws; here it is the
    // test's failure, and the window still goes.
    try {
        end.saved = app::main_run(window);
    } catch (const char* what) {
        end.thrown = what;
    } catch (const std::exception& e) {
        end.thrown = e.what();
    }
    notus::impl::details::application().set_frame_observer({});
    platform::destroy_window(window);
    notus::impl::details::application().set_main_window(platform::window_handle::none);
    return end;
}

using FirstStart = main_run_test;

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

        const first_start_end end = run_first_start({u"Cleo", std::nullopt, {}});
        ASSERT_EQ(end.answered, 3) << "the questions were not all answered";
        EXPECT_TRUE(end.saved) << end.thrown;

        EXPECT_TRUE(fs::exists(folder_ / "cached_resources.dat")) << "the first start was not recorded";
        for (const auto& [name, bytes] : {std::pair{"UserSettings0.xml", first}, std::pair{"UserSettings1.xml", second},
                                          std::pair{"UserData1.txt", second_data}}) {
            if (fs::is_regular_file(folder_ / name))
                EXPECT_EQ(test_support::read_file(folder_ / name), bytes)
                    << name << " is not the player's own any more";
            else
                ADD_FAILURE() << name << ", a player's own file, is gone";
        }

        const data_objects::users users = test_support::users_on_disk();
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

// The bytes of a users list, as the game writes it.
std::string users_list(int next, int active, const std::vector<std::pair<std::u16string, int>>& users)
{
    std::string list = std::to_string(next) + "\n" + std::to_string(active);
    for (const auto& [name, id] : users) {
        list += "\n" + std::to_string(name.size()) + "\n";
        for (char16_t c : name)
            list += {static_cast<char>(c), '\0'};
        list += "\n" + std::to_string(id);
    }
    return list;
}

// Only the resource cache gone: the list and both players' settings are
// there, Ann active. The player answers German and a name, then closes: the
// close saves the session (the language chosen, with Ann's own options and
// statistics) into Ann's file, and Bob's stays as it was. Where another
// program puts a list in place after the answers that gives Ann's id to
// Dan, with Dan's own file, the session goes to a file of Ann's own under a
// free id, never into Dan's.
TEST_F(FirstStart, OverAWholeUsersListTheCloseSavesTheSessionIntoTheFileOfTheUserItWasReadFor)
{
    const std::string ann = player_file(11, 44, 12), bob = player_file(55, 9, 99), dan = player_file(77, 66, 5);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> meanwhile;
        std::vector<std::u16string> listed; // after the close
        std::int32_t ann_id;                // the list's, after the close
        std::map<std::string, std::string> kept;
    } cases[] = {
        {"the list left as it is", {}, {u"Ann", u"Bob", u"Cleo"}, 0, {{"UserSettings1.xml", bob}}},
        {"a list that gives Ann's id to Dan put in place",
         [&](const fs::path& folder) {
             test_support::write_file(folder / "users.txt", users_list(2, 0, {{u"Dan", 0}, {u"Bob", 1}}));
             test_support::write_file(folder / "UserSettings0.xml", dan);
         },
         {u"Dan", u"Bob", u"Ann"},
         2,
         {{"UserSettings0.xml", dan}, {"UserSettings1.xml", bob}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder_))
            fs::remove_all(entry.path());
        test_support::write_file(folder_ / "users.txt", users_list(2, 0, {{u"Ann", 0}, {u"Bob", 1}}));
        test_support::write_file(folder_ / "UserSettings0.xml", ann);
        test_support::write_file(folder_ / "UserSettings1.xml", bob);

        answers given{u"Cleo", 1, {}};
        if (c.meanwhile)
            given.meanwhile = [&] { c.meanwhile(folder_); };
        const first_start_end end = run_first_start(given);
        ASSERT_EQ(end.answered, 3) << "the questions were not all answered, or the start never recorded them";
        EXPECT_EQ(end.thrown, "");
        EXPECT_TRUE(end.saved) << "the close said the options were not saved";

        const data_objects::users users = test_support::users_on_disk();
        std::vector<std::u16string> names;
        for (const auto& user : users)
            names.push_back(user->name);
        EXPECT_EQ(names, c.listed);
        for (const auto& [name, bytes] : c.kept)
            EXPECT_EQ(test_support::read_file(folder_ / name), bytes) << name << " is another user's";
        const std::optional<std::int32_t> found = test_support::id_of(users, u"Ann");
        ASSERT_TRUE(found);
        const std::int32_t id = *found;
        EXPECT_EQ(id, c.ann_id);
        user_settings saved;
        ASSERT_TRUE(load_user_settings(saved, id));
        user_options session;
        session.sound = false;
        session.music_volume = 11;
        session.effects_volume = 44;
        session.quick_game_type = 2;
        session.language = u"de";
        session.group_name = u"Reds";
        EXPECT_TRUE(saved.options == session) << "not the session's options in Ann's file, id " << id;
        ASSERT_EQ(saved.statistics.size(), 1u);
        EXPECT_EQ(saved.statistics[0].games_started, 12) << "Ann's statistics";
    }
}

} // namespace
