// varnholt_sim: plays a game headless and prints its state hash per tick and
// its final state.
//   varnholt_sim [--difficulty N] [--seed S] [--ticks N] [--script FILE]
//                [--area WxH] [--quiet]
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/sim/sim_runner.hpp"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: varnholt_sim [--difficulty 0-3] [--seed S] [--ticks N] "
                         "[--script FILE] [--area WxH] [--quiet]\n");
    return 2;
}

bool number(const char* s, long& out)
{
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end != s && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    sim::options o;
    std::vector<sim::command> script;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        long v = 0;
        if (a == "--quiet") {
            quiet = true;
        } else if (a == "--difficulty" && has_value && number(argv[++i], v) && v >= 0 && v <= 3) {
            o.difficulty = static_cast<int>(v);
        } else if (a == "--seed" && has_value && number(argv[++i], v)) {
            o.seed = static_cast<std::uint32_t>(v);
        } else if (a == "--ticks" && has_value && number(argv[++i], v) && v >= 0) {
            o.max_ticks = v;
        } else if (a == "--area" && has_value) {
            if (std::sscanf(argv[++i], "%dx%d", &o.area_width, &o.area_height) != 2)
                return usage();
        } else if (a == "--script" && has_value) {
            std::ifstream in(argv[++i]);
            if (!in) {
                std::fprintf(stderr, "varnholt_sim: cannot open %s\n", argv[i]);
                return 1;
            }
            try {
                script = sim::parse_script(in);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "varnholt_sim: %s\n", e.what());
                return 1;
            }
        } else {
            return usage();
        }
    }
    sim::result r;
    try {
        r = sim::run(o, script, [&](long tick, std::uint64_t h) {
            if (!quiet)
                std::printf("tick %ld %016" PRIx64 "\n", tick, h);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnholt_sim: %s\n", e.what());
        return 1;
    }
    std::printf("ticks %ld\nended %d\nwon %d\nlives %d\nmoney %d\nscore %d\nbonus %d\n"
                "waves %d\ntowers %d\nhash %016" PRIx64 "\nchain %016" PRIx64 "\n",
                r.ticks, r.ended, r.won, r.lives, r.money, r.score, r.bonus, r.wave_index,
                r.towers, r.last_hash, r.chain_hash);
    return 0;
}
