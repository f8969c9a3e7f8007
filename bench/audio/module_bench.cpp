// Rendering 60 seconds of each game module. "x_realtime" is 60 s over the time
// taken; "over_libxmp" is our time over libxmp's for the same file at the same
// output format (8-bit unsigned mono, 22,050 Hz, nearest-sample interpolation),
// when libxmp is installed.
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

std::string module_path(const char* name)
{
    return platform::to_path(get_resources_folder()).string() + name;
}

#ifdef VARNHOLT_BENCH_LIBXMP
// Seconds libxmp takes for the same render; the best of three.
double libxmp_seconds(const std::string& path)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        xmp_context ctx = xmp_create_context();
        if (xmp_load_module(ctx, const_cast<char*>(path.c_str())) != 0) {
            xmp_free_context(ctx);
            return 0;
        }
        xmp_start_player(ctx, 22050, XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED | XMP_FORMAT_MONO);
        xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
        std::vector<std::uint8_t> out(588);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < chunks; ++i)
            xmp_play_buffer(ctx, out.data(), static_cast<int>(out.size()), 0);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    return best;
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
    std::vector<std::uint8_t> out(chunks * music::Engine::chunk_length);
    double ours = 0;
    for (auto _ : state) {
        music::paused = false;
        music::Engine engine;
        engine.open_headless();
        engine.play_module(module);
        engine.set_music_volume(48);
        const auto start = std::chrono::steady_clock::now();
        engine.render(out.data(), chunks);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
#ifdef VARNHOLT_BENCH_LIBXMP
    const double theirs = libxmp_seconds(module_path(file));
    if (theirs > 0)
        state.counters["over_libxmp"] = ours / static_cast<double>(state.iterations()) / theirs;
#endif
}
BENCHMARK_CAPTURE(BM_RenderModule60s, menu, "menu_bg.mod")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderModule60s, game, "game_bg.mod")->Unit(benchmark::kMillisecond);

} // namespace
