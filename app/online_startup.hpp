#pragma once
// The start-up's online step and its end at shut-down: the offer of a newer
// version, the statistics identity with the download thread, and a few
// seconds in which a click on the splash opens the maker's web site. With no
// server configured nothing here opens a connection.
#include "gui/display.hpp"
#include "platform/window.hpp"

#include <chrono>
#include <functional>
#include <memory>

namespace app {

// The offer (a modal dialog over `frame`; `redraw` puts back what it
// covered), the identity and the downloads, then the clickable splash. False
// when the window was closed meanwhile: the quit stays raised, so the main
// loop ends at once.
bool run_version_check(platform::window_handle window, const std::shared_ptr<notus::displays::display>& frame,
                       const std::function<void()>& redraw);

// A click (left button) anywhere in the window opens the web site, for
// `seconds` whole seconds of the tick counter, with a hand cursor; nothing
// else hears the input meanwhile. Only when there is a site to open. False
// when the window was closed during it.
bool run_clickable_splash(platform::window_handle window, unsigned seconds);

// Stops the download thread when the program ends, also after an error; the
// wait is bounded.
class online_services_guard {
public:
    online_services_guard() = default;
    online_services_guard(const online_services_guard&) = delete;
    online_services_guard& operator=(const online_services_guard&) = delete;
    ~online_services_guard();
};

} // namespace app
