// Text with warm glyph caches: drawing a 40-character line with each of the
// six renderers (glyphs per second), and measuring a line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "graphics/fonts.hpp"
#include "graphics/surface.hpp"

namespace {

const std::u16string line = u"Wave 12: Sniper tower level 3, 1250 gold"; // 40 characters
constexpr int margin = 40;

// The default 480 x 480 layout: 13-pixel labels, a 24-pixel name strip, 20-pixel cells.
void load_default_fonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    load_fonts({40, 24, 24, 20});
    loaded = true;
}

text_renderer* renderer(int index)
{
    switch (index) {
    case 0:
        return font_state().label_font.get();
    case 1:
        return font_state().label_font_rotated.get();
    case 2:
        return font_state().small_label_font.get();
    case 3:
        return font_state().popup_font.get();
    case 4:
        return font_state().name_font.get();
    default:
        return font_state().name_font_rotated.get();
    }
}

// The side of a square buffer that holds the line drawn with any of the
// renderers, upright or turned, with a margin: a glyph clipped away would be
// counted without being drawn. The turned renderers use the upright faces.
int buffer_side()
{
    int longest = 0;
    for (text_renderer* r : {font_state().label_font.get(), font_state().small_label_font.get(),
                             font_state().popup_font.get(), font_state().name_font.get()})
        longest = std::max(longest, r->measure(line));
    return longest + 2 * margin;
}

void draw_line(benchmark::State& state, int index)
{
    load_default_fonts();
    text_renderer* r = renderer(index);
    const bool popup = r == font_state().popup_font.get();
    const bool rotated = r == font_state().label_font_rotated.get() || r == font_state().name_font_rotated.get();
    const int side = buffer_side();
    notus::impl::details::GDIBuffer screen(side, side);
    screen.clear(agg::rgba8(0xE1, 0xE1, 0xE1, 0xE1));
    // Upright lines start at the left, rotated ones at the bottom.
    const double x = rotated ? side / 2 : margin, y = rotated ? side - margin : side / 2;
    auto draw = [&] {
        if (popup)
            r->draw_outlined(line, screen, 255, x, y);
        else
            r->draw(line, screen, 255, x, y);
    };
    draw(); // warm the cache
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(screen.pixels());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(line.size()));
    state.counters["side"] = side;
}
BENCHMARK_CAPTURE(draw_line, label_font, 0);
BENCHMARK_CAPTURE(draw_line, label_font_rotated, 1);
BENCHMARK_CAPTURE(draw_line, small_label_font, 2);
BENCHMARK_CAPTURE(draw_line, popup_font_outlined, 3);
BENCHMARK_CAPTURE(draw_line, name_font, 4);
BENCHMARK_CAPTURE(draw_line, name_font_rotated, 5);

void measure_line(benchmark::State& state)
{
    load_default_fonts();
    font_state().label_font->measure(line);
    int width = 0;
    for (auto _ : state) {
        width = font_state().label_font->measure(line);
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(line.size()));
    state.counters["width"] = width;
}
BENCHMARK(measure_line);

} // namespace

BENCHMARK_MAIN();
