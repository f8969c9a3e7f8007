// A later start whose users list is lost, on a disk that takes nothing, as
// the game runs it (headless): the player must get to the main loop as
// "Player 1", told on stderr why the list was not written, and the close
// writes the list and the options once the disk has room again, or reports
// that it could not (never a success).
#include "app/main_run.hpp"
#include "app/main_window.hpp"
#include "gui/app.hpp"
#include "platform/disk_seam.hpp"
#include "platform/folders.hpp"
#include "platform/window.hpp"
#include "player_data/user_management.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"
#include "tests/app/main_run_fixture.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/users_on_disk.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class FullDiskStart : public main_run_test {
protected:
    // The game's main run on a fresh window, closed on the first frame of
    // its main loop; the disk takes nothing until then, and from then on
    // only when `room_at_close`. Whether the main loop was reached goes to
    // `reached`.
    bool run_on_a_full_disk(bool room_at_close, bool& reached)
    {
        bool full = true;
        platform::disk_seam disk;
        disk.before_each([&](const platform::disk_step&) { return full ? ENOSPC : 0; });
        app::times() = {};
        reached = false;
        const platform::window_handle window = app::create_main_window();
        notus::impl::details::application().set_frame_observer([&] {
            if (reached || !app::times().main_loop_reached)
                return;
            reached = true;
            full = !room_at_close;
            platform::post_message(window, platform::msg::close, 0, 0);
        });
        bool saved = false;
        EXPECT_NO_THROW(saved = app::main_run(window));
        notus::impl::details::application().set_frame_observer({});
        platform::destroy_window(window);
        notus::impl::details::application().set_main_window(platform::window_handle::none);
        return saved;
    }
};

TEST_F(FullDiskStart, ALaterStartOverALostListPlaysOnAndTheCloseWritesWhatTheDiskTakes)
{
    const std::string list = (folder_ / "users.txt").string();
    for (const bool room_at_close : {true, false}) {
        SCOPED_TRACE(room_at_close ? "room again at the close" : "still full at the close");
        for (const auto& entry : fs::directory_iterator(folder_))
            fs::remove_all(entry.path());
        // A resource cache (empty, so written again) makes it a later start.
        test_support::write_file(folder_ / "cached_resources.dat", "");

        test_support::stderr_capture capture;
        bool reached = false;
        const bool saved = run_on_a_full_disk(room_at_close, reached);
        const std::string told = capture.take();

        EXPECT_TRUE(reached) << "the start did not reach the main loop:\n" << told;
        EXPECT_NE(told.find(list + ": it could not be saved (No space left on device); the game goes on with the "
                                   "users it holds and writes them at its next save\n"),
                  std::string::npos)
            << told;
        EXPECT_EQ(saved, room_at_close) << told;
        if (!room_at_close) {
            EXPECT_FALSE(fs::exists(list));
            // The close's box names each file it could not write, once: it
            // goes to stderr too, and says there all the saves would.
            std::map<std::string, int> lines;
            std::istringstream in(told);
            for (std::string line; std::getline(in, line);)
                ++lines[line];
            for (const auto& [line, times] : lines)
                EXPECT_EQ(times, 1) << line << "\n in:\n" << told;
            EXPECT_EQ(lines.count(list + ": it could not be saved (No space left on device)"), 1u) << told;
            EXPECT_EQ(lines.count((folder_ / "UserSettings0.xml").string() +
                                  ": it could not be saved (No space left on device)"),
                      1u)
                << told;
            continue;
        }
        // The next start finds the stand-in and its settings file.
        EXPECT_TRUE(fs::exists(list));
        data_objects::hold_users_from_now();
        const data_objects::users users = test_support::users_on_disk();
        ASSERT_EQ(users.size(), 1u) << told;
        EXPECT_EQ(users.active_user_name(), player_data::default_user_name);
        EXPECT_TRUE(fs::exists(platform::to_path(user_settings_path(users.active_id())))) << told;
    }
}

} // namespace
