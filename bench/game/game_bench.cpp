// Game world timings against the 40 ms frame: a tick with the board full of
// creatures, a heavy mid-game tick with towers and shots, and a full route
// flood on the default and the largest board.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/shell/shell_globals.hpp"
#include "foundation/game_random.hpp"
#include "game/game.hpp"
#include "game/towers.hpp"

namespace {

constexpr double frame_seconds = 0.040;

struct bench_game {
    bench_game(int width, int height)
    {
        fix_board_geometry_for_area(width, height);
        board_origin_x = 0;
        board_origin_y = 0;
        list = std::make_unique<draw::scoped_draw_list>();
        g = std::make_unique<game_object::game>();
        g->build_waves();
        g->build_tower_models();
        game_random::srand(1);
    }
    ~bench_game()
    {
        g.reset();
        list.reset();
        game_object::reset_game_statics();
        reset_board_geometry();
    }
    std::unique_ptr<draw::scoped_draw_list> list;
    std::unique_ptr<game_object::game> g;
};

void report(benchmark::State& state)
{
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frame_ratio"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frame_seconds,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Launches waves of the hard table (on the densest wave, repeatedly) until
// `count` creatures walk the board.
void fill(game_object::game& g, int count)
{
    int densest = 0;
    for (std::size_t i = 0; i < g.current_waves->size(); ++i)
        if ((*g.current_waves)[i].count >= (*g.current_waves)[static_cast<std::size_t>(densest)].count &&
            !(*g.current_waves)[i].flying)
            densest = static_cast<int>(i);
    while (g.creatures.live_count < count) {
        g.wave_index = densest;
        g.start_next_wave();
        for (int i = 0; i < 15; ++i)
            g.tick();
    }
}

void BM_tick_board_full_of_creatures(benchmark::State& state)
{
    bench_game b(308, 364);
    auto& g = *b.g;
    g.select_wave_block(2);
    g.paused = false;
    g.lives = 1 << 30;
    fill(g, 300);
    for (auto _ : state) {
        g.tick();
        if (g.creatures.live_count < 250) {
            state.PauseTiming();
            fill(g, 300);
            state.ResumeTiming();
        }
    }
    state.counters["creatures"] = g.creatures.live_count;
    report(state);
}
BENCHMARK(BM_tick_board_full_of_creatures);

void BM_route_flood(benchmark::State& state)
{
    // Default board (26 x 22, 14-pixel cells) and the largest (32 x 28).
    bench_game b(state.range(0), state.range(1));
    auto& g = *b.g;
    for (auto _ : state)
        g.flood_routes();
    state.counters["cells"] = board_rows * board_columns;
    report(state);
}
BENCHMARK(BM_route_flood)->Args({308, 364})->Args({640, 760});

} // namespace

BENCHMARK_MAIN();
