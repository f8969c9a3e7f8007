// The SVG reader on documents meant to hurt: numbers at the ends of the
// double range, and documents of hundreds of thousands of elements or
// attributes. Each once kept the reader busy for minutes; in the game's build
// each should take well under a second.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

#include "graphics/surface.hpp"
#include "graphics/svg_reader.hpp"

namespace {

std::string repeat(const std::string& s, int n)
{
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

const char* const hostile[] = {
    R"~(<path transform="scale(1e300)" stroke="red" stroke-linejoin="round" d="M0 0 C1 1 2 -1 3 0 L3 3"/>)~",
    R"~(<path stroke="red" stroke-width="1e300" stroke-linejoin="round" stroke-linecap="round" d="M0 0 L1 1 L2 0"/>)~",
    R"~(<g transform="scale(1e200)"><g transform="scale(1e200)"><path d="M0 0 C1 1 2 2 3 0"/></g></g>)~",
    R"~(<g><path d="M0 0 L1 1 L0 1"/><path transform="scale(1e15)" stroke="red" d="M0 0 C0 9 9 9 9 0 Q4 -9 0 0"/></g>)~",
    R"~(<path transform="scale(1e-300)" d="M0 0 C1 1 2 -1 3 0 z" stroke="red"/>)~",
    R"~(<path d="M0 0 C.000000000000000000001 1e99 1e99 .1 1 0" stroke="red" stroke-width="1e9"/>)~",
    R"~(<path transform="matrix(1e308 1e308 1e308 1e308 1e308 1e308)" stroke="red" d="M0 0 L1 1 C2 2 3 3 4 0"/>)~",
    R"~(<path stroke="red" stroke-width="-5" stroke-miterlimit="1e300" d="M0 0 L10 0 L0 1"/>)~",
    R"~(<path d="M-1e308 -1e308 L1e308 1e308 L-1e308 1e308 z"/>)~",
    R"~(<path stroke="red" stroke-width="1e-300" d="M0 0 C0 100 100 100 100 0"/>)~",
    R"~(<path transform="skewX(90) rotate(1e300)" stroke="red" d="M0 0 L10 10"/>)~",
};

// Every hostile document read and drawn into a 48 x 48 box.
void BM_HostileGeometry(benchmark::State& state)
{
    notus::traits::device::offscreen image(64, 64);
    for (auto _ : state) {
        for (const char* xml : hostile) {
            TiXmlDocument doc;
            if (!agg::svg::parse_document(doc, xml))
                continue;
            try {
                agg::svg::render_svg_node(*agg::svg::root_element(doc), image.pixf, 48, 48, 8.0, 8.0);
            } catch (const agg::svg::exception&) {
            }
        }
        benchmark::DoNotOptimize(image.pixels());
    }
}
BENCHMARK(BM_HostileGeometry)->Unit(benchmark::kMillisecond);

// Drawing (not parsing) a million empty elements in front of one shape (0),
// and three hundred thousand shapes on top of each other (1).
void BM_LongDocuments(benchmark::State& state)
{
    const bool shapes = state.range(0) == 1;
    TiXmlDocument doc;
    agg::svg::parse_document(
        doc, shapes ? "<g>" + repeat(R"~(<path d="M0 0 L4 0 4 4 0 4z" fill="#ff0000"/>)~", 300000) + "</g>"
                    : "<g>" + repeat("<rect/>", 1000000) + R"~(<rect width="8" height="8" fill="blue"/></g>)~");
    const int size = shapes ? 256 : 32;
    notus::traits::device::offscreen image(size, size);
    for (auto _ : state) {
        agg::svg::render_svg_node(*agg::svg::root_element(doc), image.pixf, size, size, 0.0, 0.0);
        benchmark::DoNotOptimize(image.pixels());
    }
}
BENCHMARK(BM_LongDocuments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Refusing an element of a hundred thousand attributes.
void BM_ManyAttributesRefused(benchmark::State& state)
{
    std::string xml = "<svg><rect";
    for (int k = 0; k < 100000; ++k)
        xml += " a" + std::to_string(k) + "=\"1\"";
    xml += "/></svg>";
    for (auto _ : state) {
        TiXmlDocument doc;
        benchmark::DoNotOptimize(agg::svg::parse_document(doc, xml));
    }
}
BENCHMARK(BM_ManyAttributesRefused)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
