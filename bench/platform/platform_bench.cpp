// The window layer's costs: presenting the back buffer, and the CPU an idle
// window uses (the demo program's loop, which has the frame step's shape).
//
// Presenting uses the display the environment gives (tools/on_xvfb.sh gives a
// real X server); with none, SDL's dummy driver.
#include "platform/folders.hpp"
#include "platform/window.hpp"

#include <benchmark/benchmark.h>
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

lresult quiet_proc(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    return def_window_proc(h, id, w, l);
}

void choose_driver()
{
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 1);
}

void BM_PresentFull480(benchmark::State& state)
{
    choose_driver();
    const window_handle w = create_main_window(u"bench", 480, 480, quiet_proc);
    resize_client(w, 480, 480);
    std::vector<std::uint8_t> buffer(480 * 480 * 4);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<std::uint8_t>(i * 7);
    set_back_buffer(w, {buffer.data(), 480, 480, 480 * 4});
    for (auto _ : state) {
        buffer[0] ^= 1;
        benchmark::DoNotOptimize(present(w));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 480 * 480 * 4);
    destroy_window(w);
}
BENCHMARK(BM_PresentFull480)->Unit(benchmark::kMicrosecond);

void BM_PresentRect40(benchmark::State& state)
{
    choose_driver();
    const window_handle w = create_main_window(u"bench", 480, 480, quiet_proc);
    resize_client(w, 480, 480);
    std::vector<std::uint8_t> buffer(480 * 480 * 4, 0x80);
    set_back_buffer(w, {buffer.data(), 480, 480, 480 * 4});
    present(w);
    for (auto _ : state)
        benchmark::DoNotOptimize(present_rect(w, {200, 200, 241, 241}));
    destroy_window(w);
}
BENCHMARK(BM_PresentRect40)->Unit(benchmark::kMicrosecond);

void click(window_handle main, int x, int y, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = native_window_id(main);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    message m;
    while (peek_message(m)) {
        translate_message(m);
        dispatch_message(m);
    }
}

// A click near the left edge of an edit control scrolled to the end of a
// 100,000-character text: finding the character under the pointer must not
// walk the text once per character (a quadratic walk takes minutes).
void BM_ClickInALongEditText(benchmark::State& state)
{
    choose_driver();
    const window_handle w = create_main_window(u"bench", 200, 150, quiet_proc);
    resize_client(w, 200, 150);
    const window_handle e = create_edit_control(w, 20, 30, 120, 22);
    const std::u16string text(100000, u'W');
    for (auto _ : state) {
        state.PauseTiming();
        set_window_text(e, text);
        state.ResumeTiming();
        click(w, 20 + 4, 30 + 5, true);
        benchmark::DoNotOptimize(get_edit_caret(e));
    }
    destroy_window(e);
    destroy_window(w);
}
BENCHMARK(BM_ClickInALongEditText)->Unit(benchmark::kMillisecond);

// How soon a waiting loop wakes when another thread posts a message.
void BM_WaitWakesOnAPostFromAnotherThread(benchmark::State& state)
{
    choose_driver();
    const window_handle w = create_main_window(u"bench", 200, 150, quiet_proc);
    message m;
    while (peek_message(m)) {
    }
    for (auto _ : state) {
        std::thread poster([&] { post_message(w, msg::user + 7, 0, 0); });
        bool got = false;
        while (!got) {
            wait_message(5000);
            while (peek_message(m))
                got |= m.id == msg::user + 7;
        }
        poster.join();
    }
    destroy_window(w);
}
BENCHMARK(BM_WaitWakesOnAPostFromAnotherThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Runs the demo left alone for 10 seconds; it reports the CPU time (user and
// system, all threads) its loop used, so starting and closing the window
// (loading the display's libraries) do not count. Negative when it failed.
double idle_demo_cpu_seconds(const std::string& demo)
{
    const std::string command = "'" + demo + "' --seconds 10 --quiet --cpu";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return -1;
    double cpu = -1;
    char line[256];
    while (std::fgets(line, sizeof line, out))
        std::sscanf(line, "loop cpu seconds: %lf", &cpu);
    return pclose(out) == 0 ? cpu : -1;
}

void BM_IdleDemoCpu10s(benchmark::State& state)
{
    const std::string demo = (executable_path().parent_path() / "platform_demo").string();
    for (auto _ : state) {
        const double idle = idle_demo_cpu_seconds(demo);
        if (idle < 0) {
            state.SkipWithError("the demo did not run");
            return;
        }
        state.counters["idle_cpu_seconds"] = idle;
        state.counters["idle_cpu_percent"] = idle / 10.0 * 100.0;
    }
}
BENCHMARK(BM_IdleDemoCpu10s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
