// The game's entry: prepares the process, opens the main window and runs the
// main run inside the handlers that turn an error that ends the program into
// a message box (and a line on stderr).
//
//   varnholt [--quit-after-frames N] [--no-splash-hold | --splash-hold-until-close]
//            [--print-startup-time]
//
// The options are for tests and the start-up benchmark: the first closes the
// window after N frames as a player would; the second leaves out the splash
// hold, the third makes it last until the window is closed (the splash, or
// the title intro's last picture, stays until a test has taken its picture);
// the last prints the milliseconds from the process start to the first
// frame of the main loop, and how many of them the timed waits took.
//
// The exit status is 1 when an error ended the program (the display lost
// among them), or when the active user's options could not be saved at the
// end (the player is told then); 3 when another copy of the game runs on the
// same player folder (this one opened no window and wrote nothing).
#include "app/entry_errors.hpp"
#include "app/main_run.hpp"
#include "app/main_window.hpp"
#include "foundation/utf.hpp"
#include "audio/engine.hpp"
#include "foundation/game_random.hpp"
#include "graphics/svg_reader.hpp"
#include "platform/folder_lock.hpp"
#include "platform/folders.hpp"
#include "platform/window.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: varnholt [--quit-after-frames N] [--no-splash-hold | --splash-hold-until-close] "
                         "[--print-startup-time]\n");
    return 2;
}

constexpr int status_folder_in_use = 3;

// Two copies on one player folder would each save their own options over the
// other's at their end. The folder is claimed before anything in it is read
// or written; false when another running copy holds it (the player is told).
// A folder that cannot hold a lock at all (a file system without locks) is
// played on as before, with a line on stderr; so is one where something not
// of the game's stood in the lock file's place.
bool claim_player_folder()
{
    using outcome = platform::folder_lock::outcome;
    const platform::folder_lock& lock = platform::claim_settings_folder();
    if (lock.result() == outcome::unavailable)
        std::fprintf(stderr, "varnholt: %s; a second copy of the game on this player folder is not stopped\n",
                     lock.problem().c_str());
    else if (lock.result() == outcome::held && !lock.problem().empty())
        std::fprintf(stderr, "varnholt: %s\n", lock.problem().c_str());
    if (lock.result() != outcome::in_use)
        return true;
    // The folder on a line of its own: a long path would push the rest out
    // of the box.
    const std::string folder = platform::shown_path(platform::to_path(get_settings_folder()).parent_path());
    platform::show_error_box(app::error_caption, u"The game is already running with the player folder:\n" +
                                                     utf8_to_wstring(folder) + u"\nClose it first.");
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const auto process_start = std::chrono::steady_clock::now();
    bool print_startup_time = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quit-after-frames" && i + 1 < argc) {
            const char* text = argv[++i];
            std::uint64_t n = 0;
            const auto [end, ec] = std::from_chars(text, text + std::strlen(text), n);
            if (ec != std::errc() || *end != '\0' || n == 0)
                return usage();
            app::options().quit_after_frames = n;
        } else if (arg == "--no-splash-hold") {
            app::options().hold = app::splash_hold::none;
        } else if (arg == "--splash-hold-until-close") {
            app::options().hold = app::splash_hold::until_close;
        } else if (arg == "--print-startup-time") {
            print_startup_time = true;
        } else {
            return usage();
        }
    }

    // The game's generator starts from the clock, so the first game of a start
    // is not the first game of every start; each game records the seed it
    // draws, so its replay still plays the same.
    game_random::srand(platform::tick_count());

    // An exit that skips the shut-down (std::exit anywhere) still stops the
    // audio device before the sounds and modules, made before main, are freed.
    std::atexit([] { music::shutdown(); });

    // Every number of an SVG document is read the same way, whatever the locale.
    agg::svg::set_number_parser(&agg::svg::parse_decimal);

    if (!claim_player_folder())
        return status_folder_in_use;

    platform::window_handle window = platform::window_handle::none;
    try {
        window = app::create_main_window();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnholt: %s\n", e.what());
        platform::show_error_box(app::error_caption,
                                 u"The game window cannot be opened: " + app::widen_message(e.what()));
        return 1;
    }

    bool options_saved = true;
    try {
        options_saved = app::main_run(window);
    } catch (...) {
        app::end_after_fatal_error(std::current_exception());
        return 1;
    }

    if (print_startup_time && app::times().main_loop_reached) {
        const auto ms =
            std::chrono::duration<double, std::milli>(app::times().main_loop_first_frame - process_start).count();
        const double waits = std::chrono::duration<double, std::milli>(app::times().timed_waits).count();
        std::printf("startup: %.1f ms from the process start to the first frame of the main loop, %.1f ms of them in "
                    "the title intro and the skin loader's polls\n",
                    ms, waits);
    }
    // A display lost from under the game ended it, not the player.
    return options_saved && !platform::display_lost() ? 0 : 1;
}
