// Reading users.txt: a list of n users. A pass over the ids read so far for
// each record once made 100,000 users take seconds; the fitted complexity
// shows the growth stays linear.
#include <benchmark/benchmark.h>

#include <string>

#include "player_data/users.hpp"

namespace {

std::string users_file(int count)
{
    std::string bytes = std::to_string(count + 1) + "\n0";
    for (int id = 0; id < count; ++id)
        // The name "x" as UTF-16LE, as the file keeps it.
        bytes += std::string("\n1\n") + 'x' + '\0' + "\n" + std::to_string(id);
    return bytes;
}

void read_users(benchmark::State& state)
{
    const std::string bytes = users_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        data_objects::users list{data_objects::users::empty_tag{}};
        list.read(bytes);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(read_users)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

} // namespace

BENCHMARK_MAIN();
