// Rendering 60 seconds of each game module, chunk by chunk into one 588-byte
// buffer as the device would take them. "x_realtime" is 60 s over our time.
// When libxmp is installed, each iteration renders the same file with libxmp
// too (same output format: 8-bit unsigned mono, 22,050 Hz, nearest-sample
// interpolation), the two renders taking turns, and "over_libxmp" is our mean
// time over libxmp's mean time. Loading and setting up are not timed on
// either side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "audio/engine.hpp"
#include "platform/folders.hpp"

#ifdef VARNHOLT_BENCH_LIBXMP
#include <xmp.h>
#endif

namespace {

constexpr double seconds = 60;
constexpr std::size_t chunks = static_cast<std::size_t>(seconds * 22050 / 588);

using clock_type = std::chrono::steady_clock;

double since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

double our_seconds(const music::Module& module, std::vector<std::uint8_t>& out)
{
    music::reset_audio();
    music::Engine engine;
    engine.open_headless();
    engine.play_module(module);
    engine.set_music_volume(48);
    const auto start = clock_type::now();
    for (std::size_t i = 0; i < chunks; ++i)
        engine.render(out.data(), 1);
    const double s = since(start);
    benchmark::DoNotOptimize(out.data());
    return s;
}

#ifdef VARNHOLT_BENCH_LIBXMP
// Seconds libxmp takes for the same render; negative when it cannot load the file.
double libxmp_seconds(const std::string& path, std::vector<std::uint8_t>& out)
{
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module(ctx, const_cast<char*>(path.c_str())) != 0) {
        xmp_free_context(ctx);
        return -1;
    }
    xmp_start_player(ctx, 22050, XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED | XMP_FORMAT_MONO);
    xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
    const auto start = clock_type::now();
    for (std::size_t i = 0; i < chunks; ++i)
        xmp_play_buffer(ctx, out.data(), static_cast<int>(out.size()), 0);
    const double s = since(start);
    benchmark::DoNotOptimize(out.data());
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return s;
}
#endif

void BM_RenderModule60s(benchmark::State& state, const char* file)
{
    music::Module module;
    if (!music::load_module(get_resources_folder() + std::u16string(file, file + std::char_traits<char>::length(file)),
                            module)) {
        state.SkipWithError("module not found");
        return;
    }
    module.loop = true;
    module.volume = 64;
    std::vector<std::uint8_t> out(music::Engine::chunk_length);
#ifdef VARNHOLT_BENCH_LIBXMP
    const std::string path = platform::to_path(get_resources_folder()).string() + file;
    double theirs = 0;
    bool xmp_ok = true;
#endif
    double ours = 0;
    for (auto _ : state) {
        ours += our_seconds(module, out);
#ifdef VARNHOLT_BENCH_LIBXMP
        state.PauseTiming();
        const double s = libxmp_seconds(path, out);
        xmp_ok = xmp_ok && s > 0;
        theirs += s;
        state.ResumeTiming();
#endif
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["x_realtime"] = seconds * n / ours;
    state.counters["ours_ms"] = 1000 * ours / n;
#ifdef VARNHOLT_BENCH_LIBXMP
    if (xmp_ok && theirs > 0) {
        state.counters["libxmp_ms"] = 1000 * theirs / n;
        state.counters["over_libxmp"] = ours / theirs;
    }
#endif
}
BENCHMARK_CAPTURE(BM_RenderModule60s, menu, "menu_bg.mod")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_RenderModule60s, game, "game_bg.mod")->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
