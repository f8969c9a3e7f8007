// The SVG renderer: every button glyph at 32 and 64 pixels, and a document of
// 2,000 paths fitted into 480 x 480; the same documents through rsvg-convert
// in the same run, with the ratio printed at the end.
//
// rsvg-convert runs as a separate program per image, so its figure includes
// starting the program and writing a PNG; the figure for an empty document is
// given too, and the ratios are printed both raw and with that start-up cost
// taken off.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include "foundation/game_random.hpp"
#include "graphics/image_cache.hpp"
#include "graphics/surface.hpp"
#include "graphics/svg_reader.hpp"
#include "platform/folders.hpp"

namespace {

const int glyph_ids[] = {100, 101, 150, 170, 180, 190, 200, 210, 220, 250, 251, 252, 253, 254, 255};

std::string read_all(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::filesystem::path work_dir()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("varnholt_vector_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// 2,000 filled and stroked paths of lines and curves over a 1000 x 1000 area.
std::string many_paths_document()
{
    game_random::lcg rng(2024);
    auto r = [&](int n) { return rng.next() % n; };
    std::string xml = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\" width=\"1000\" height=\"1000\">";
    xml += "<rect width=\"1000\" height=\"1000\" fill=\"none\"/>";
    char buf[512];
    for (int i = 0; i < 2000; ++i) {
        const int x = r(900), y = r(900);
        std::snprintf(buf, sizeof buf,
                      "<path fill=\"#%02x%02x%02x\" fill-opacity=\"0.8\" stroke=\"#203040\" stroke-width=\"%d\" "
                      "d=\"M%d %d L%d %d C%d %d %d %d %d %d Q%d %d %d %d Z\"/>",
                      r(256), r(256), r(256), 1 + r(3), x, y, x + r(100), y, x + r(100), y + r(100), x + r(50),
                      y + r(100), x + r(80), y + r(100), x - r(30), y + r(60), x, y + r(40));
        xml += buf;
    }
    return xml + "</svg>";
}

struct documents {
    TiXmlDocument glyphs;
    std::string many_paths;
    std::vector<std::pair<int, std::filesystem::path>> glyph_files; // for rsvg-convert
    std::filesystem::path many_paths_file, empty_file;

    documents()
    {
        const auto glyph_path = platform::to_path(get_resources_folder() + u"glyphs.dat");
        agg::svg::parse_document(glyphs, read_all(glyph_path));
        for (int id : glyph_ids) {
            TiXmlPrinter printer;
            find_glyph_node(glyphs, id).Accept(&printer);
            const auto file = work_dir() / ("glyph_" + std::to_string(id) + ".svg");
            std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                                << printer.CStr() << "</svg>";
            glyph_files.emplace_back(id, file);
        }
        many_paths = many_paths_document();
        many_paths_file = work_dir() / "many_paths.svg";
        std::ofstream(many_paths_file) << many_paths;
        empty_file = work_dir() / "empty.svg";
        std::ofstream(empty_file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\"/>";
    }
};

documents& docs()
{
    static documents d;
    return d;
}

bool have_rsvg()
{
    static const bool present = std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
    return present;
}

void run_rsvg(const std::filesystem::path& file, int w, int h)
{
    const std::string cmd = "rsvg-convert -w " + std::to_string(w) + " -h " + std::to_string(h) + " \"" +
                            file.string() + "\" -o \"" + (work_dir() / "out.png").string() + "\"";
    if (std::system(cmd.c_str()) != 0) std::abort();
}

void BM_glyphs_ours(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    notus::traits::device::offscreen image(size + 1, size + 1);
    for (auto _ : state) {
        for (int id : glyph_ids) {
            image.clear();
            agg::svg::render_svg_node(find_glyph_node(docs().glyphs, id), image.pixf, size + 1, size + 1, 0.0, 0.0);
        }
        benchmark::DoNotOptimize(image.pixels());
    }
}

void BM_glyphs_rsvg(benchmark::State& state)
{
    if (!have_rsvg()) { state.SkipWithError("rsvg-convert is not installed"); return; }
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state)
        for (const auto& [id, file] : docs().glyph_files) run_rsvg(file, size + 1, size + 1);
}

void BM_many_paths_ours(benchmark::State& state)
{
    notus::traits::device::offscreen image(480, 480);
    for (auto _ : state) {
        // Reading the text is part of the work, as it is for rsvg-convert.
        TiXmlDocument doc;
        agg::svg::parse_document(doc, docs().many_paths);
        image.clear();
        agg::svg::render_svg_node(*agg::svg::root_element(doc), image.pixf, 480, 480, 0.0, 0.0);
        benchmark::DoNotOptimize(image.pixels());
    }
}

void BM_many_paths_rsvg(benchmark::State& state)
{
    if (!have_rsvg()) { state.SkipWithError("rsvg-convert is not installed"); return; }
    for (auto _ : state) run_rsvg(docs().many_paths_file, 480, 480);
}

void BM_empty_rsvg(benchmark::State& state)
{
    if (!have_rsvg()) { state.SkipWithError("rsvg-convert is not installed"); return; }
    for (auto _ : state) run_rsvg(docs().empty_file, 1, 1);
}

BENCHMARK(BM_glyphs_ours)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_glyphs_rsvg)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_many_paths_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_many_paths_rsvg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_empty_rsvg)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's wall time per iteration for the ratios.
class recording_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    recording_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& s = reporter.seconds;
    struct pair {
        const char* what;
        const char* ours;
        const char* theirs;
        int images;
    };
    const pair pairs[] = {
        {"15 glyphs at 32 px", "BM_glyphs_ours/32", "BM_glyphs_rsvg/32/real_time", 15},
        {"15 glyphs at 64 px", "BM_glyphs_ours/64", "BM_glyphs_rsvg/64/real_time", 15},
        {"2,000 paths in 480 x 480", "BM_many_paths_ours", "BM_many_paths_rsvg/real_time", 1},
    };
    if (s.count("BM_empty_rsvg/real_time")) {
        const double start = s["BM_empty_rsvg/real_time"];
        std::printf("\nrsvg-convert start-up (empty document): %.2f ms\n", start * 1e3);
        for (const pair& p : pairs) {
            if (!s.count(p.ours) || !s.count(p.theirs)) continue;
            const double ours = s[p.ours], theirs = s[p.theirs];
            const double net = theirs - p.images * start;
            std::printf("%-26s ours %9.3f ms  rsvg-convert %9.3f ms  ratio %7.1fx", p.what, ours * 1e3,
                        theirs * 1e3, theirs / ours);
            // Under load the start-up alone can vary more than the drawing.
            if (net > 0) std::printf("  without start-up %6.1fx\n", net / ours);
            else std::printf("  without start-up: lost in the start-up's variation\n");
        }
    }
    std::filesystem::remove_all(work_dir());
    return 0;
}
