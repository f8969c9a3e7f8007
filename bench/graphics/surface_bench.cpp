// Whole-surface fill, blend and copy, as bytes per second, beside a plain
// memcpy of the same number of bytes: the most any of them could reach.
#include "graphics/devices.hpp"
#include "graphics/primitives.hpp"
#include "graphics/surface.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using offscreen = notus::traits::device::offscreen;

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({480, 480})->Args({1920, 1080});
}

void count(benchmark::State& state, const graphics::surface& s)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(s.byte_size()));
}

// A translucent premultiplied picture to blend with.
void paint_source(offscreen& s)
{
    std::uint8_t* p = s.pixels();
    for (std::size_t i = 0; i < s.byte_size(); i += 4) {
        const std::uint8_t a = static_cast<std::uint8_t>(64 + (i / 4) % 128);
        p[i] = a / 2;
        p[i + 1] = a / 3;
        p[i + 2] = a;
        p[i + 3] = a;
    }
}

void BM_memcpy(benchmark::State& state)
{
    offscreen src(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    offscreen dst(src.width(), src.height());
    for (auto _ : state) {
        std::memcpy(dst.pixels(), src.pixels(), src.byte_size());
        benchmark::ClobberMemory();
    }
    count(state, src);
}

// fill_rect over the whole back buffer, opaque (a plain store per pixel).
void BM_fill_opaque(benchmark::State& state)
{
    notus::impl::details::replace_screen_device(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto& screen = *notus::impl::details::screen_device();
    const notus::gdi::paint_origin origin{};
    for (auto _ : state) {
        fill_rect(origin, 0, 0, screen.width() - 1, screen.height() - 1, agg::rgba8(10, 20, 30), 255);
        benchmark::ClobberMemory();
    }
    count(state, screen);
}

// fill_rect with alpha 128: every pixel goes through the blend rule.
void BM_fill_translucent(benchmark::State& state)
{
    notus::impl::details::replace_screen_device(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto& screen = *notus::impl::details::screen_device();
    const notus::gdi::paint_origin origin{};
    for (auto _ : state) {
        fill_rect(origin, 0, 0, screen.width() - 1, screen.height() - 1, agg::rgba8(10, 20, 30), 128);
        benchmark::ClobberMemory();
    }
    count(state, screen);
}

// A translucent premultiplied surface blended over another at full cover.
void BM_blend_from(benchmark::State& state)
{
    offscreen src(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    paint_source(src);
    offscreen dst(src.width(), src.height());
    for (auto _ : state) {
        dst.blend_from(src);
        benchmark::ClobberMemory();
    }
    count(state, src);
}

void BM_copy_from(benchmark::State& state)
{
    offscreen src(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    paint_source(src);
    offscreen dst(src.width(), src.height());
    for (auto _ : state) {
        dst.copy_from(src);
        benchmark::ClobberMemory();
    }
    count(state, src);
}

} // namespace

BENCHMARK(BM_memcpy)->Apply(sizes);
BENCHMARK(BM_fill_opaque)->Apply(sizes);
BENCHMARK(BM_fill_translucent)->Apply(sizes);
BENCHMARK(BM_blend_from)->Apply(sizes);
BENCHMARK(BM_copy_from)->Apply(sizes);

BENCHMARK_MAIN();
