// A fast replay of an easy game (easy_win_replay.txt: 14,829 ticks of the
// commands varnholt_sim recorded from tests/game/data/easy_win.txt, after
// which the game goes on live to its win at tick 14,837), played twice:
// on the real replay screen (dummy video driver unless SDL_VIDEODRIVER names
// another, the shipped resources, skin, fonts and glyphs) and by the headless
// simulator. The screen ticks unpaced, as fast as it can, and paints and shows
// a frame at most at the display's refresh rate: what a player could see.
// ticks_per_second counts the recorded ticks; a player's frame is 40 ms, so a fast
// replay needs 150 ticks a second to keep its pace.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/game_fonts.hpp"
#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/commands.hpp"
#include "game/draw_list.hpp"
#include "game/game.hpp"
#include "game/skin.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/fonts.hpp"
#include "graphics/image_cache.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/window_procedure.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "platform/window.hpp"
#include "player_data/hiscore_table.hpp"
#include "screens/game_hooks.hpp"
#include "screens/replay_form.hpp"
#include "tests/screens/test_host.hpp"
#include "tools/sim/replay_runner.hpp"

namespace {

const std::string game_file = REPLAY_BENCH_GAME;

long ticks_of_the_game()
{
    commands::command_list list;
    std::int32_t header = 0;
    processor::read_command_file(platform::from_path(game_file), board_state().margin, list, header);
    long ticks = 0;
    for (const auto& c : list)
        c.visit([&](const auto& w) {
            if constexpr (std::is_same_v<std::decay_t<decltype(w)>, commands::wait_command>)
                ticks += w.count + 1;
        });
    return ticks;
}

void report(benchmark::State& state, long ticks)
{
    state.counters["ticks_per_second"] = benchmark::Counter(
        static_cast<double>(ticks) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void headless(benchmark::State& state)
{
    const long ticks = ticks_of_the_game();
    for (auto _ : state) {
        sim::options o;
        sim::result r;
        std::string error;
        if (!sim::run_replay(o, game_file, true, r, error) || !r.won) {
            state.SkipWithError("the headless replay did not win");
            return;
        }
    }
    report(state, ticks);
}

platform::lresult bench_proc(platform::window_handle h, std::uint32_t m, platform::wparam w, platform::lparam l)
{
    return notus::framework_window_proc(h, m, w, l);
}

// The program around the replay screen: its window, resources, skin, game
// and a stand-in for the shell, in a settings folder of its own.
struct real_screen {
    real_screen()
    {
        folder = std::filesystem::temp_directory_path() / ("replay_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        // The dummy driver unless the caller names one (x11 under Xvfb puts
        // the frames in a real window).
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        platform::reset_folders();

        window = platform::create_main_window(u"replay bench", 480, 480, bench_proc);
        notus::impl::details::application().set_main_window(window);
        platform::resize_client(window, 480, 480);
        drain();
        ok = ResourceManager::Load(u"en", 480, 480);
        draw_list = std::make_unique<draw::scoped_draw_list>();
        fix_board_geometry();
        create_background_surface(480, 480);
        load_fonts(game_font_boxes());
        const std::u16string skin_file = u"game_skin.xml";
        skin::loader_thread(&skin_file);
        skin::publish_sprite_metrics();
        game = std::make_unique<game_object::game>();
        game->build_waves();
        game->build_tower_models();
        game->set_hooks(&hooks);
        load_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));

        host.install();
        std::string bytes;
        ok = ok && platform::load_file(game_file, bytes, processor::max_command_file_size) &&
             platform::save_file(platform::to_path(get_settings_folder() + replay_file_name(0, 0)), bytes);
    }
    ~real_screen()
    {
        host.uninstall();
        game.reset();
        draw_list.reset();
        game_object::reset_game_statics();
        skin::free_skin_images();
        unload_fonts();
        ResourceManager::Unload();
        platform::destroy_window(window);
        notus::impl::details::application().set_main_window(platform::window_handle::none);
        platform::reset_folders();
        std::filesystem::remove_all(folder);
    }
    // One refresh of the window's display; 60 Hz when the driver does not say
    // (the dummy driver, some X servers).
    std::chrono::nanoseconds display_period() const
    {
        SDL_DisplayMode mode{};
        int hz = 60;
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
            hz = mode.refresh_rate;
        return std::chrono::nanoseconds(1'000'000'000 / hz);
    }
    static void drain()
    {
        platform::message m;
        while (platform::peek_message(m) && m.id != platform::msg::quit) {
            platform::translate_message(m);
            platform::dispatch_message(m);
        }
    }
    // The replay from its first frame to the game over screen being posted.
    bool play()
    {
        if (!commands::ShowReplayGameFormCommand{0, 0, true}.execute())
            return false;
        const auto period = display_period();
        auto next_present = std::chrono::steady_clock::now();
        for (long frame = 0; !host.pending && frame < 100000; ++frame) {
            auto* s = notus::impl::details::display_scope::current();
            const auto now = std::chrono::steady_clock::now();
            if (now >= next_present) {
                notus::impl::details::present_repainted(window, s->repaint_dirty_displays(nullptr));
                next_present = now + period;
                ++presents;
            }
            s->broadcast_tick();
            drain();
        }
        const bool ended = static_cast<bool>(host.pending);
        host.pending = nullptr;
        host.current.reset();
        return ended;
    }

    std::filesystem::path folder;
    platform::window_handle window = platform::window_handle::none;
    bool ok = false;
    long presents = 0;
    std::unique_ptr<draw::scoped_draw_list> draw_list;
    std::unique_ptr<game_object::game> game;
    screens::game_hooks hooks;
    screens_test::test_host host;
};

void on_the_replay_screen(benchmark::State& state)
{
    const long ticks = ticks_of_the_game();
    real_screen program;
    if (!program.ok) {
        state.SkipWithError("the program around the screen could not be set up");
        return;
    }
    for (auto _ : state) {
        if (!program.play()) {
            state.SkipWithError("the replay did not reach its end");
            return;
        }
    }
    report(state, ticks);
    state.counters["presents"] =
        benchmark::Counter(static_cast<double>(program.presents), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(headless)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(on_the_replay_screen)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
