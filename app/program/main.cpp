// The game's entry: prepares the process, opens the main window and runs the
// main run inside the handlers that turn an error that ends the program into
// a message box (and a line on stderr).
//
//   varnholt [--quit-after-frames N] [--no-splash-hold] [--print-startup-time]
//
// The options are for tests and the start-up benchmark: the first closes the
// window after N frames as a player would; the second leaves out the splash
// hold; the third prints the milliseconds from the process start to the first
// frame of the main loop, and how many of them the timed waits took.
//
// The exit status is 1 when an error ended the program (the display lost
// among them), or when the active user's options could not be saved at the
// end (the player is told then).
#include "app/entry_errors.hpp"
#include "app/main_run.hpp"
#include "app/main_window.hpp"
#include "audio/engine.hpp"
#include "foundation/game_random.hpp"
#include "graphics/svg_reader.hpp"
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
    std::fprintf(stderr, "usage: varnholt [--quit-after-frames N] [--no-splash-hold] [--print-startup-time]\n");
    return 2;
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
            app::options().no_splash_hold = true;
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
