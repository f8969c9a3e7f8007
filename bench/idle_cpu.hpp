#pragma once
// The CPU a main loop takes while nothing happens: the frame step run for a
// stretch of wall time, and the processor time it took as a share of it.
#include "gui/app.hpp"

#include <chrono>
#include <ctime>

namespace bench {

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
