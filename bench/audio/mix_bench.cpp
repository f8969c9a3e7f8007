// Cost of mixing one 588-sample chunk (26.7 ms of sound) with every effect
// voice busy. "x_realtime" is how many such chunks fit into the chunk's own
// playing time.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/engine.hpp"

namespace {

constexpr double chunk_seconds = 588.0 / 22050.0;

music::Sample looping_sound(std::uint32_t rate)
{
    music::Sample s;
    const std::uint32_t n = 20000;
    s.storage.reset(new std::uint8_t[n]);
    for (std::uint32_t i = 0; i < n; ++i)
        s.storage[i] = static_cast<std::uint8_t>(128 + ((i * 13) % 64) - 32);
    s.data = s.storage.get();
    s.length = n;
    s.sample_rate = rate;
    s.loop = true; // keeps the voices busy for the whole run
    s.loaded = true;
    return s;
}

void BM_MixChunkEightEffects(benchmark::State& state)
{
    music::reset_audio();
    music::Engine engine;
    engine.open_headless();
    const music::Sample a = looping_sound(22050);
    const music::Sample b = looping_sound(11025);
    for (int i = 0; i < 8; ++i)
        engine.play_effect(i % 2 ? a : b);
    std::vector<std::uint8_t> out(music::Engine::chunk_length);
    for (auto _ : state) {
        engine.render(out.data(), 1);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(chunk_seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixChunkEightEffects);

} // namespace

BENCHMARK_MAIN();
