// The SVG renderer: every button glyph at 32 and 64 pixels, and documents of
// 1,000 and 3,000 paths fitted into 480 x 480; the same documents through
// rsvg-convert in the same run, with the ratios printed at the end.
//
// rsvg-convert runs as a separate program per image, so its figures include
// starting the program, reading the file and writing a PNG. Both sides are
// measured in processor time. The ratio that
// compares the renderers is therefore taken on the marginal cost: what the
// 2,000 paths that the larger document adds cost each program. Every
// benchmark runs five times; each repetition gives its own ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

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

// Filled and stroked paths of lines and curves over a 1000 x 1000 area; the
// first paths are the same whatever the count, so two counts differ only by
// the paths added. The root asks for even-odd filling, the only rule the
// game's renderer knows, so rsvg-convert fills the same pixels.
std::string many_paths_document(int count)
{
    game_random::lcg rng(2024);
    auto r = [&](int n) { return rng.next() % n; };
    std::string xml = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\" width=\"1000\" "
                      "height=\"1000\" fill-rule=\"evenodd\">";
    xml += "<rect width=\"1000\" height=\"1000\" fill=\"none\"/>";
    char buf[512];
    for (int i = 0; i < count; ++i) {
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

constexpr int few_paths = 1000;
constexpr int more_paths = 3000;

struct documents {
    TiXmlDocument glyphs;
    std::map<int, std::string> many_paths;                          // by path count
    std::map<int, std::filesystem::path> many_paths_files;          // for rsvg-convert
    std::vector<std::pair<int, std::filesystem::path>> glyph_files; // for rsvg-convert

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
        for (int count : {few_paths, more_paths}) {
            many_paths[count] = many_paths_document(count);
            many_paths_files[count] = work_dir() / ("many_paths_" + std::to_string(count) + ".svg");
            std::ofstream(many_paths_files[count]) << many_paths[count];
        }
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

double children_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The processor time rsvg-convert took for one image (with the small shell
// that starts it). Processor time rather than the clock's, for both programs:
// on a shared machine the wall clock mostly measures the waiting.
double run_rsvg(const std::filesystem::path& file, int w, int h)
{
    const std::string cmd = "rsvg-convert -w " + std::to_string(w) + " -h " + std::to_string(h) + " \"" +
                            file.string() + "\" -o \"" + (work_dir() / "out.png").string() + "\"";
    const double before = children_cpu_seconds();
    if (std::system(cmd.c_str()) != 0)
        std::abort();
    return children_cpu_seconds() - before;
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
    if (!have_rsvg()) {
        state.SkipWithError("rsvg-convert is not installed");
        return;
    }
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double seconds = 0;
        for (const auto& [id, file] : docs().glyph_files)
            seconds += run_rsvg(file, size + 1, size + 1);
        state.SetIterationTime(seconds);
    }
}

void BM_many_paths_ours(benchmark::State& state)
{
    const std::string& text = docs().many_paths.at(static_cast<int>(state.range(0)));
    notus::traits::device::offscreen image(480, 480);
    for (auto _ : state) {
        // Reading the text is part of the work, as it is for rsvg-convert.
        TiXmlDocument doc;
        agg::svg::parse_document(doc, text);
        image.clear();
        agg::svg::render_svg_node(*agg::svg::root_element(doc), image.pixf, 480, 480, 0.0, 0.0);
        benchmark::DoNotOptimize(image.pixels());
    }
}

void BM_many_paths_rsvg(benchmark::State& state)
{
    if (!have_rsvg()) {
        state.SkipWithError("rsvg-convert is not installed");
        return;
    }
    const auto& file = docs().many_paths_files.at(static_cast<int>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(run_rsvg(file, 480, 480));
}

constexpr int repetitions = 5;

// Ours report their processor time ("CPU"), rsvg-convert's theirs as the
// manual time ("Time").
BENCHMARK(BM_glyphs_ours)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->Repetitions(repetitions);
BENCHMARK(BM_glyphs_rsvg)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(repetitions);
BENCHMARK(BM_many_paths_ours)->Arg(few_paths)->Arg(more_paths)->Unit(benchmark::kMillisecond)->Repetitions(repetitions);
BENCHMARK(BM_many_paths_rsvg)
    ->Arg(few_paths)
    ->Arg(more_paths)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(repetitions);

// Keeps each repetition's processor time per iteration, by benchmark, for the ratios.
class recording_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const bool theirs = run.run_name.function_name.find("_rsvg") != std::string::npos;
            const double total = theirs ? run.real_accumulated_time : run.cpu_accumulated_time;
            seconds[run.run_name.function_name + "/" + run.run_name.args].push_back(
                total / static_cast<double>(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> seconds;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One ratio per repetition, theirs over ours, and their median.
void print_ratios(const char* what, const std::vector<double>& ours, const std::vector<double>& theirs)
{
    const std::size_t n = std::min(ours.size(), theirs.size());
    std::vector<double> ratios;
    for (std::size_t i = 0; i < n; ++i)
        if (ours[i] > 0)
            ratios.push_back(theirs[i] / ours[i]);
    if (ratios.empty())
        return;
    std::printf("%-44s ours %9.3f ms  rsvg-convert %9.3f ms  ratio %6.1fx  (repetitions:", what, median(ours) * 1e3,
                median(theirs) * 1e3, median(ratios));
    for (double r : ratios)
        std::printf(" %.1f", r);
    std::printf(")\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    recording_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& s = reporter.seconds;
    auto have = [&](const std::string& name) { return s.count(name) != 0; };
    std::printf("\n");
    for (int size : {32, 64}) {
        const std::string ours = "BM_glyphs_ours/" + std::to_string(size);
        const std::string theirs = "BM_glyphs_rsvg/" + std::to_string(size);
        if (have(ours) && have(theirs))
            print_ratios(("15 glyphs at " + std::to_string(size) + " px, with rsvg's start-ups").c_str(), s[ours],
                         s[theirs]);
    }
    // The marginal cost of the added paths, repetition by repetition.
    const std::string few = "/" + std::to_string(few_paths), more = "/" + std::to_string(more_paths);
    const std::string names[] = {"BM_many_paths_ours" + few, "BM_many_paths_ours" + more, "BM_many_paths_rsvg" + few,
                                 "BM_many_paths_rsvg" + more};
    if (std::all_of(std::begin(names), std::end(names), have)) {
        auto added = [](const std::vector<double>& small, const std::vector<double>& large) {
            std::vector<double> out;
            for (std::size_t i = 0; i < std::min(small.size(), large.size()); ++i)
                out.push_back(large[i] - small[i]);
            return out;
        };
        print_ratios("paths in 480 x 480, 3,000 in one document", s[names[1]], s[names[3]]);
        print_ratios("the 2,000 paths added (marginal cost)", added(s[names[0]], s[names[1]]),
                     added(s[names[2]], s[names[3]]));
    }
    std::filesystem::remove_all(work_dir());
    return 0;
}
