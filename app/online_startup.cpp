/*
 * Runs the online part of the start-up in a fixed order: the offer of a newer version, the start
 * of the online services, then a timed message loop in which a left click opens the web site. That
 * loop's result is passed up and tells whether the window is still open. The guard's destructor
 * stops the services, so its scope decides when they end.
 */
#include "app/online_startup.hpp"

#include "gui/display_scope.hpp"
#include "online/server.hpp"
#include "online/services.hpp"
#include "screens/new_version_dialog.hpp"

namespace app {

namespace {
constexpr unsigned clickable_seconds = 4;
constexpr auto shut_down_bound = std::chrono::milliseconds(2000);
} // namespace

bool run_version_check(platform::window_handle window, const std::shared_ptr<notus::displays::display>& frame,
                       const std::function<void()>& redraw)
{
    if (const auto offer = online::offered_version()) {
        screens::offer_new_version(frame, *offer);
        // Nothing repaints the window before the main loop runs.
        if (redraw)
            redraw();
    }
    online::start_online_services();
    return run_clickable_splash(window, clickable_seconds);
}

bool run_clickable_splash(platform::window_handle window, unsigned seconds)
{
    if (online::web_site_address().empty())
        return true;
    // Input reaches no view while the splash is clickable.
    notus::impl::details::display_scope empty;
    const platform::cursor_kind previous = platform::set_window_cursor(window, platform::cursor_kind::hand);
    bool open = true;
    const std::uint32_t start = platform::tick_count() / 1000;
    // Whole seconds are compared, so the wait can be up to a second short: begun at tick 5900 with
    // 4 seconds, it ends at tick 9000, after 3.1 seconds.
    while (platform::tick_count() / 1000 - start < seconds) {
        platform::message m;
        if (!platform::peek_message(m)) {
            platform::wait_message(50);
            continue;
        }
        if (m.id == platform::msg::quit) {
            // The window was closed: the quit stays raised for the main loop.
            open = false;
            // Leaving by break rather than return lets the cursor be put back below.
            break;
        }
        platform::translate_message(m);
        platform::dispatch_message(m);
        if (m.id == platform::msg::lbutton_down)
            online::open_web_site();
    }
    platform::set_window_cursor(window, previous);
    return open;
}

online_services_guard::~online_services_guard()
{
    online::stop_online_services(shut_down_bound);
}

} // namespace app
