#pragma once
// The framework's part of the main window procedure, and the procedure of
// the native children it subclasses. The application installs a procedure of
// its own on the main window that handles what is its own (close, focus
// remembering) and hands every other message to framework_window_proc.
#include "platform/window.hpp"

namespace notus {

// Size: a new back buffer, a size event to the main frame's display and the
// whole client area dirty. Paint: the exposed part copied from the back
// buffer. WM_USER+4: repaint the dirty parts now. WM_USER+5: a user event
// (code wParam) to the window object at lParam, in whichever scope of the
// chain holds it. WM_USER+6: a size event to the window object at lParam.
// Messages 1, 6, 26 and WM_USER+3 answer 0; everything else becomes an event
// record for the current scope's input routing.
platform::lresult framework_window_proc(platform::window_handle window, std::uint32_t message, platform::wparam w,
                                        platform::lparam l);

// The procedure of a subclassed native child: its own procedure first, then
// the record to the display whose native window it is.
platform::lresult child_window_proc(platform::window_handle window, std::uint32_t message, platform::wparam w,
                                    platform::lparam l);

} // namespace notus
