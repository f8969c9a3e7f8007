// Game world timings against the 40 ms frame: a tick with the board full of
// creatures, a heavy mid-game tick with towers and shots, and a full route
// flood on the default and the largest board.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"
#include "game/game.hpp"
#include "game/towers.hpp"

namespace {

constexpr double frame_seconds = 0.040;

struct bench_game {
    bench_game(int width, int height)
    {
        fix_board_geometry_for_area(width, height);
        board_state().origin_x = 0;
        board_state().origin_y = 0;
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
    state.counters["frame_ratio"] = benchmark::Counter(static_cast<double>(state.iterations()) * frame_seconds,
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

// 60 towers of all kinds with corridors between them, 150 creatures of mixed
// waves (flying and invisible among them), bullets and effects in flight.
void BM_tick_heavy_mid_game(benchmark::State& state)
{
    bench_game b(308, 364);
    auto& g = *b.g;
    g.select_wave_block(1);
    g.paused = false;
    g.first_wave_started = true;
    g.lives = 1 << 30;
    g.money = 1 << 30;
    int kind = 0;
    for (int r = 1; r <= 23 && g.towers.towers.size() < 60; r += 2)
        for (int c = 1; c <= 18 && g.towers.towers.size() < 60; c += 3) {
            const auto before = g.towers.towers.size();
            g.build_tower(r, c, kind);
            if (g.towers.towers.size() > before)
                kind = (kind + 1) % 7;
        }
    // Levels 0 to 4 spread over the towers.
    for (int step = 1; step <= 4; ++step) {
        int index = 0;
        for (auto& t : g.towers.towers)
            if (index++ % 5 >= step)
                t->start_upgrade(1);
        g.tick();
        g.tick();
    }
    auto refill = [&] {
        int wave = 20;
        while (g.creatures.live_count < 150) {
            g.wave_index = wave++ % 60;
            g.start_next_wave();
            for (int i = 0; i < 10; ++i)
                g.tick();
        }
    };
    refill();
    for (int i = 0; i < 200; ++i)
        g.tick();
    refill();
    for (auto _ : state) {
        g.tick();
        if (g.creatures.live_count < 120) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.counters["towers"] = static_cast<double>(g.towers.towers.size());
    state.counters["creatures"] = g.creatures.live_count;
    state.counters["bullets"] = static_cast<double>(g.bullets.size());
    report(state);
}
BENCHMARK(BM_tick_heavy_mid_game);

void BM_route_flood(benchmark::State& state)
{
    // Default board (26 x 22, 14-pixel cells) and the largest (32 x 28).
    bench_game b(state.range(0), state.range(1));
    auto& g = *b.g;
    for (auto _ : state)
        g.flood_routes();
    state.counters["cells"] = board_state().rows * board_state().columns;
    report(state);
}
BENCHMARK(BM_route_flood)->Args({308, 364})->Args({640, 760});

} // namespace

BENCHMARK_MAIN();
