// Drawing timings against the 40 ms frame: rendering the whole skin at cell
// size 20 with no cache (the first start), loading it again from the cache
// (every later start), and painting the draw list of a busy board (150
// creatures with life bars, 60 towers, 100 bullets, effects and popups) on a
// 480 x 480 back buffer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/board_geometry.hpp"
#include "game/draw_list.hpp"
#include "game/score.hpp"
#include "game/skin.hpp"
#include "graphics/devices.hpp"
#include "graphics/fonts.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

namespace {

constexpr double frame_seconds = 0.040;

// The counter holds the frame time all iterations may take; divided by the measured time and then
// inverted, it gives the share of a frame one iteration uses. Ten paints in 0.1 s give 0.4 / 0.1 =
// 4, inverted 0.25: a quarter of the frame.
void report(benchmark::State& state)
{
    state.counters["frame_ratio"] = benchmark::Counter(static_cast<double>(state.iterations()) * frame_seconds,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A settings folder of its own, so the benchmark never touches a player's caches.
struct private_settings {
    private_settings()
    {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        path = std::filesystem::temp_directory_path() / ("drawables_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
        platform::reset_folders();
    }
    ~private_settings()
    {
        platform::reset_folders();
        std::filesystem::remove_all(path);
    }
    // Removes the .bmp files only; folders and files of other kinds stay.
    void clear_caches()
    {
        for (const auto& e : std::filesystem::recursive_directory_iterator(path)) {
            if (e.path().extension() == ".bmp") {
                std::filesystem::remove(e.path());
            }
        }
    }
    std::filesystem::path path;
};

std::string skin_bytes()
{
    std::string bytes;
    platform::load_file(platform::to_path(get_resources_folder() + u"game_skin.xml"), bytes, skin::max_skin_file);
    return bytes;
}

void skin_first_start(benchmark::State& state)
{
    private_settings settings;
    board_state().cell_size = 20;
    // Read before the loop, so the timings hold the work on the document and not the reading of
    // its file.
    const std::string bytes = skin_bytes();
    for (auto _ : state) {
        // Each iteration must start without cached pictures, and deleting them must not count as
        // loading time.
        state.PauseTiming();
        settings.clear_caches();
        state.ResumeTiming();
        skin::load_skin_document(bytes);
    }
    report(state);
    skin::free_skin_images();
}
BENCHMARK(skin_first_start)->Unit(benchmark::kMillisecond)->Iterations(3);

void skin_from_cache(benchmark::State& state)
{
    private_settings settings;
    board_state().cell_size = 20;
    const std::string bytes = skin_bytes();
    // This untimed load fills the new, empty folder, so that the timed loads below find their
    // pictures there.
    skin::load_skin_document(bytes);
    for (auto _ : state) {
        skin::load_skin_document(bytes);
    }
    report(state);
    skin::free_skin_images();
}
BENCHMARK(skin_from_cache)->Unit(benchmark::kMillisecond);

void busy_board_paint(benchmark::State& state)
{
    private_settings settings;
    // Must come before the fonts and the skin are loaded, since the font sizes below include the
    // cell size set up here.
    fix_board_geometry_for_area(352, 416); // 22 x 26 cells of 16
    // Centres the board on the back buffer: (480 - 352) / 2 = 64 and (480 - 416) / 2 = 32.
    board_state().origin_x = 64;
    board_state().origin_y = 32;
    notus::impl::details::replace_screen_device(480, 480);
    background_surface() = std::make_shared<notus::traits::device::offscreen>(480, 480);
    background_surface()->clear(agg::rgba8(90, 110, 70, 255));
    load_fonts_from(platform::to_path(get_resources_folder() + u"impact.ttf"), {60, 100, 20, board_state().cell_size});
    skin::load_skin_document(skin_bytes());

    draw::scoped_draw_list list;
    std::vector<std::shared_ptr<draw::base>> keep;
    // Takes board coordinates and adds the origin, so a tower at (32, 48) is drawn at (96, 80).
    // The share put in keep holds the drawable alive through the timed loop.
    const auto add = [&](std::shared_ptr<draw::base> d, double x, double y, double angle = 0.0) {
        d->x = x + board_state().origin_x;
        d->y = y + board_state().origin_y;
        d->angle = angle;
        draw::insert(d);
        keep.push_back(d);
    };
    // The board is given the address of this list, so the list must stay in place while the board
    // can still read it.
    game_object::segment_list walls = {{0, 0, 351, 0}, {0, 415, 351, 415}, {0, 0, 0, 415}, {351, 0, 351, 415}};
    auto board = std::make_shared<draw::board>(&walls);
    board->render();
    board->stroke();
    add(board, 0, 0);

    const int c = board_state().cell_size;
    for (int i = 0; i < 60; ++i) {
        // Ten towers to a row, two cells apart, with rows three cells apart: tower 59 stands at
        // column 20, row 18, which is (320, 288).
        const double x = (2 + (i % 10) * 2) * c, y = (3 + (i / 10) * 3) * c;
        std::shared_ptr<draw::tower_base> t;
        switch (i % 7) {
        case 4:
            t = std::make_shared<draw::targetless_tower>();
            break;
        case 5:
            t = std::make_shared<draw::earthquake_tower>();
            break;
        case 6: {
            // Kept under its own type until the frame fields are set, as t is only a tower_base
            // pointer.
            auto r = std::make_shared<draw::radar_tower>();
            r->frame_count = 30;
            r->frame = 5;
            t = r;
            break;
        }
        default:
            t = std::make_shared<draw::tower>(i % 4);
        }
        t->level = i % 5;
        t->range_radius = 4;
        add(t, x, y, i * 0.3);
    }
    for (int i = 0; i < 150; ++i) {
        auto cr = std::make_shared<draw::creature>();
        cr->strip = i % 8;
        // The frame size is the height of the strip in the loaded skin, so the skin must be loaded
        // before this loop.
        cr->frame_size = skin::tables().creature_strips[static_cast<std::size_t>(i % 8)]->height();
        cr->half_frame_x = cr->half_frame_y = cr->frame_size / 2;
        cr->facing = i % 24;
        // 37 shares no factor with 340, nor 53 with 400, so no two creatures share an x or a y.
        // Creature 10 stands at (36, 138), and all stay inside the 352 x 416 board.
        const double x = (i * 37) % 340 + 6, y = (i * 53) % 400 + 8;
        add(cr, x, y);
        auto life = std::make_shared<draw::creature_life>();
        life->max_life = 100;
        life->life = i % 100;
        life->y_offset = cr->frame_size / 2;
        add(life, x, y);
    }
    for (int i = 0; i < 100; ++i) {
        std::shared_ptr<draw::base> b;
        // The bullet's kind is a template argument, fixed at compile time, so a switch has to pick
        // it; each kind gets 20 bullets.
        switch (i % 5) {
        case 0:
            b = std::make_shared<draw::bullet<0>>();
            break;
        case 1:
            b = std::make_shared<draw::bullet<1>>();
            break;
        case 2:
            b = std::make_shared<draw::bullet<2>>();
            break;
        case 3:
            b = std::make_shared<draw::bullet<3>>();
            break;
        default:
            b = std::make_shared<draw::bullet<4>>();
            break;
        }
        add(b, (i * 71) % 340 + 6, (i * 29) % 400 + 8, i * 0.1);
    }
    for (int i = 0; i < 10; ++i) {
        add(std::make_shared<draw::explosion_effect>(), i * 30 + 20, 200);
        add(std::make_shared<draw::slowdown_bullet_effect>(), i * 30 + 20, 250);
        add(std::make_shared<draw::range_bullet_effect>(), i * 30 + 20, 300);
    }
    game_object::score score;
    for (int i = 0; i < 20; ++i) {
        score.add_points(5 + i, i * 15 + 100, 100);
    }
    auto cursor = std::make_shared<draw::selection>();
    cursor->range_radius = 80;
    add(cursor, 176, 208);

    for (auto _ : state) {
        draw::paint_all();
        benchmark::ClobberMemory();
    }
    report(state);
    score.popups.clear();
    // The pool is reached without a score object, so it is emptied here by hand and not left to
    // the end of the local score.
    game_object::score::pool().clear();
    keep.clear();
    unload_fonts();
    skin::free_skin_images();
    reset_board_geometry();
}
BENCHMARK(busy_board_paint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
