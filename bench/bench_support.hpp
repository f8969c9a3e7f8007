#pragma once
// What the benchmarks of the GUI and the screens share: the main window's
// procedure, and the CPU a main loop takes while nothing happens.
#include "gui/app.hpp"
#include "gui/window_procedure.hpp"
#include "platform/window.hpp"

#include <chrono>
#include <ctime>

namespace bench {

// The framework's procedure; a close ends the loop.
inline platform::lresult window_proc(platform::window_handle h, std::uint32_t m, platform::wparam w, platform::lparam l)
{
    if (m == platform::msg::close) {
        platform::post_quit_message(0);
        return 0;
    }
    return notus::framework_window_proc(h, m, w, l);
}

// The frame step run for a stretch of wall time; the processor time it took
// as a share of that time.
inline double idle_cpu_share(std::chrono::seconds stretch)
{
    auto& app = notus::impl::details::application();
    const std::clock_t cpu0 = std::clock();
    const auto wall0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - wall0 < stretch)
        app.pump_message_step();
    const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return cpu / wall;
}

} // namespace bench
