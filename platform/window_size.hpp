#pragma once
// The sizes a window may have and the display's, for the window itself and
// for the reader of screen.txt, which comes before any window.

namespace platform {

// The layouts are drawn for 480 x 480; below two thirds of that their texts
// no longer fit, and above this a back buffer would only waste memory.
constexpr int min_window_size = 320;
constexpr int max_window_size = 4096;

// The size of the desktop, when the display is already open; false before.
bool open_display_size(int& width, int& height);

} // namespace platform
