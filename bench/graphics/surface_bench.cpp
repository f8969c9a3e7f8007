// Whole-surface fill, blend and copy, as bytes per second, beside a plain
// memcpy of the same number of bytes: the most any of them could reach.
#include "graphics/devices.hpp"
#include "graphics/primitives.hpp"
#include "graphics/sprite_blend.hpp"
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

// A sprite as the skin makes them: a clear margin round a solid body with a
// soft, translucent edge (rows of 48 pixels: 12 clear, 4 soft, 16 solid, 4
// soft, 12 clear).
void paint_sprite(offscreen& s)
{
    for (int y = 0; y < s.height(); ++y) {
        std::uint8_t* p = s.pixels() + static_cast<std::size_t>(y) * s.stride();
        for (int x = 0; x < s.width(); ++x, p += 4) {
            const int c = x % 48;
            const int a = c < 12 || c >= 36 ? 0 : c < 16 ? 60 * (c - 11) : c >= 32 ? 60 * (36 - c) : 255;
            p[0] = static_cast<std::uint8_t>(a / 2);
            p[1] = static_cast<std::uint8_t>(a / 3);
            p[2] = static_cast<std::uint8_t>(a);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
}

// The row blend that sprites go through, against the blender one pixel at a
// time (what every sprite blend was before), on the same sprite rows.
template <void (*blend)(std::uint8_t*, const std::uint8_t*, unsigned, unsigned)>
void sprite_rows(benchmark::State& state)
{
    offscreen src(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    paint_sprite(src);
    offscreen dst(src.width(), src.height());
    paint_source(dst);
    for (auto _ : state) {
        for (int y = 0; y < src.height(); ++y)
            blend(dst.pixels() + static_cast<std::size_t>(y) * dst.stride(),
                  src.pixels() + static_cast<std::size_t>(y) * src.stride(), static_cast<unsigned>(src.width()), 255);
        benchmark::ClobberMemory();
    }
    count(state, src);
}

void BM_sprite_rows_fast(benchmark::State& state)
{
    sprite_rows<graphics::blend_row>(state);
}

void BM_sprite_rows_one_pixel_at_a_time(benchmark::State& state)
{
    sprite_rows<graphics::blend_row_plain>(state);
}

} // namespace

BENCHMARK(BM_sprite_rows_fast)->Args({48, 48})->Args({480, 480});
BENCHMARK(BM_sprite_rows_one_pixel_at_a_time)->Args({48, 48})->Args({480, 480});
BENCHMARK(BM_memcpy)->Apply(sizes);
BENCHMARK(BM_fill_opaque)->Apply(sizes);
BENCHMARK(BM_fill_translucent)->Apply(sizes);
BENCHMARK(BM_blend_from)->Apply(sizes);
BENCHMARK(BM_copy_from)->Apply(sizes);

BENCHMARK_MAIN();
