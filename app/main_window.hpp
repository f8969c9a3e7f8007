#pragma once
// The main window: made small with "Loading..." in it, given its real size
// when the application state sizes the main frame. Its procedure handles what
// is the program's own (close, the application's focus) and hands everything
// else to the framework.
#include "platform/window.hpp"

namespace app {

// The window title.
extern const char16_t window_title[];

// Opens the start window; throws std::runtime_error when no window can be made.
platform::window_handle create_main_window();

platform::lresult main_window_proc(platform::window_handle window, std::uint32_t message, platform::wparam w,
                                   platform::lparam l);

} // namespace app
