// The screens against the 40 ms frame, with the real layout, texts, skin,
// fonts, glyphs and start-up background: one frame of the game screen on a
// busy board (the repaint of what is dirty, its copy to the window and the
// tick that moves the game and its notices), the CPU the menu takes while
// nobody touches it, and how soon a close ends the start-up's waits.
#include "app/game_fonts.hpp"
#include "app/main_run.hpp"
#include "app/online_startup.hpp"
#include "bench/bench_support.hpp"
#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/draw_list.hpp"
#include "game/game.hpp"
#include "game/skin.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "graphics/fonts.hpp"
#include "graphics/image_cache.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "player_data/user_management.hpp"
#include "screens/game_hooks.hpp"
#include "screens/game_start.hpp"
#include "screens/screen_commands.hpp"
#include "tests/screens/test_host.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// The program as start-up leaves it, in a settings folder of its own.
struct started_program {
    started_program()
    {
        folder = std::filesystem::temp_directory_path() / ("screens_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        if (!std::getenv("SDL_VIDEODRIVER"))
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::reset_folders();
        player_data::create_default_user();

        main = platform::create_main_window(u"screens bench", 480, 480, bench::window_proc);
        notus::impl::details::application().set_main_window(main);
        platform::resize_client(main, 480, 480);
        if (!ResourceManager::Load(u"en", 480, 480))
            throw std::runtime_error("no resources beside the benchmark");
        set_up_board();
        app::set_theme_colours();
        create_background_surface(480, 480);
        load_fonts(game_font_boxes());
        std::string skin_bytes;
        platform::load_file(platform::to_path(get_resources_folder() + u"game_skin.xml"), skin_bytes,
                            skin::max_skin_file);
        skin::load_skin_document(skin_bytes);
        draw_list = std::make_unique<draw::scoped_draw_list>();
        game = std::make_unique<game_object::game>();
        game->build_waves();
        game->build_tower_models();
        game->set_hooks(&hooks);
        load_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));
        host.frame = std::make_shared<screens_test::frame_view>();
        host.frame->window_object().resize(480, 480);
        screens::install_host(&host);
    }
    ~started_program()
    {
        host.current.reset();
        host.pending = nullptr;
        screens::install_host(nullptr);
        game.reset();
        draw_list.reset();
        game_object::reset_game_statics();
        skin::free_skin_images();
        unload_fonts();
        background_surface().reset();
        ResourceManager::Unload();
        host.frame.reset();
        platform::destroy_window(main);
        platform::reset_folders();
        std::filesystem::remove_all(folder);
    }

    // What the main window does with what a frame posted: the game world's
    // notices, and a screen's command once the handler has returned.
    void drain()
    {
        platform::message m;
        while (platform::peek_message(m)) {
            platform::translate_message(m);
            platform::dispatch_message(m);
        }
        if (auto c = std::move(host.pending)) {
            host.pending = nullptr;
            c();
        }
    }
    platform::rect frame()
    {
        auto& scope = *notus::impl::details::display_scope::current();
        const platform::rect u = scope.repaint_dirty_displays(nullptr);
        notus::impl::details::present_repainted(main, u);
        scope.broadcast_tick();
        drain();
        return u;
    }

    std::filesystem::path folder;
    platform::window_handle main = platform::window_handle::none;
    screens_test::test_host host;
    screens::game_hooks hooks;
    std::unique_ptr<draw::scoped_draw_list> draw_list;
    std::unique_ptr<game_object::game> game;
};

// A hard game at its height: thirty towers of every kind, most a level up, the
// first twelve waves on the board at once and a new one every ten frames
// (lives without end, so it never ends), two seconds on, so the shots and
// effects fly.
void busy_game_screen_frame(benchmark::State& state)
{
    started_program p;
    NewGameForm::start_game(*p.game, 2, p.host.state.options);
    commands::ShowGameFormCommand().execute();
    p.game->money = 1000000;
    p.game->lives = 1000000;
    int towers = 0;
    for (int row = 3; row < board_state().rows - 2; row += 4)
        for (int column = 3; column < board_state().columns - 2; column += 4) {
            p.game->build_tower(row, column, towers % 7);
            if (towers % 5 != 0)
                p.game->upgrade_tower({row, column});
            ++towers;
        }
    for (int i = 0; i < 12; ++i)
        p.game->start_next_wave();
    for (int i = 0; i < 50; ++i)
        p.frame();

    std::size_t creatures = 0;
    int frames = 0;
    for (auto _ : state) {
        // A wave called early every ten frames keeps the board full.
        if (++frames % 10 == 0)
            p.game->start_next_wave();
        p.frame();
        for (int row = 0; row < board_state().rows; ++row)
            for (int column = 0; column < board_state().columns; ++column)
                creatures += p.game->creatures.at({row, column}).size();
    }
    state.counters["frame_ratio"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.040,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["towers"] = towers;
    state.counters["creatures"] = static_cast<double>(creatures) / static_cast<double>(state.iterations());
}
// Ten seconds of play: the board stays busy for all of it.
BENCHMARK(busy_game_screen_frame)->Unit(benchmark::kMicrosecond)->Iterations(250)->Repetitions(3);

// Two seconds of the main loop on the menu once its band has opened: the
// CPU time taken, as a share of the wall time.
void idle_menu_cpu_share(benchmark::State& state)
{
    started_program p;
    commands::ShowMenuFormCommand().execute();
    for (int i = 0; i < 20; ++i)
        p.frame();
    double share = 0;
    for (auto _ : state)
        share = bench::idle_cpu_share(std::chrono::seconds(2));
    state.counters["cpu_share"] = share;
}
BENCHMARK(idle_menu_cpu_share)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A close during the start-up's waits (the splash hold of three seconds, the
// clickable splash): from the close to the wait's return, in milliseconds.
void a_close_ends_the_start_up_waits(benchmark::State& state)
{
    started_program p;
    using clock_type = std::chrono::steady_clock;
    const auto ms = [](clock_type::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double hold = 0, splash = 0;
    for (auto _ : state) {
        platform::post_message(p.main, platform::msg::close, 0, 0);
        const auto t0 = clock_type::now();
        benchmark::DoNotOptimize(app::wait_pumping_messages(3));
        const auto t1 = clock_type::now();
        benchmark::DoNotOptimize(app::run_clickable_splash(p.main, 3));
        const auto t2 = clock_type::now();
        hold = ms(t1 - t0);
        splash = ms(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["splash_hold_ms"] = hold;
    state.counters["clickable_splash_ms"] = splash;
}
BENCHMARK(a_close_ends_the_start_up_waits)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
