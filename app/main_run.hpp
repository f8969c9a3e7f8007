#pragma once
// Everything between the creation of the main window and the end of the
// program: the start-up in its fixed order with the splash and the title
// intro on screen, the main loop, and the shut-down that saves the active
// user's options and statistics.
#include "platform/window.hpp"

#include <chrono>
#include <cstdint>
#include <exception>

namespace app {

// The splash hold at the end of the start-up: its own few seconds; none, so
// that a start can be timed; or until the window is closed, so that a test
// takes its picture of the splash (or of the title intro's last picture)
// whenever it can, however busy the machine.
enum class splash_hold { timed, none, until_close };

struct run_options {
    // Closes the window after this many frames (0: never); ends any dialog.
    std::uint64_t quit_after_frames = 0;
    splash_hold hold = splash_hold::timed;
};

run_options& options();

// The caption of the error box.
inline constexpr char16_t error_caption[] = u"Orrindale";

// The main run. Returns when the main loop has taken the quit message and the
// shut-down is done: false when the shut-down could not save the active
// user's options (the player has been told).
bool main_run(platform::window_handle window);

// The four theme colours, premultiplied (start-up step 8); the board's wash is
// premultiplied with the board's set-up (set_up_board).
void set_theme_colours();

// Saves the active user's options and statistics as far as that is possible;
// used by the entry when an error ends the program. Never throws.
void save_user_settings_after_error() noexcept;

// What the entry does with an error that ends the program: the audio device
// is stopped first (its callback has returned before anything it reads can be
// freed), then the settings are saved as far as that is possible and the
// message is shown. Never throws.
void end_after_fatal_error(std::exception_ptr error) noexcept;

// Runs the frame step in an empty display scope of its own until the tick
// count's whole second has grown by `seconds`, or until the window is closed:
// then it returns false at once. The close is not lost: the quit stays raised
// for the main loop.
bool wait_pumping_messages(unsigned seconds);

// When the main loop made its first frame, and how much of the time before
// went to the start-up's own timed waits (the title intro's frames and the
// skin loader's whole-second polls), for the start-up benchmark.
struct startup_times {
    bool main_loop_reached = false;
    std::chrono::steady_clock::time_point main_loop_first_frame;
    std::chrono::steady_clock::duration timed_waits{};
};
startup_times& times();

} // namespace app
