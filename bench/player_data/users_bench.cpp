// Reading users.txt: a list of n users. A pass over the ids read so far for
// each record once made 100,000 users take seconds, and so did a hand-made
// list of every user at one id, where each user after the first needs a free
// id; the fitted complexity shows the growth stays linear for both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "player_data/users.hpp"

namespace {

// Users 0 to count - 1 at their own ids, or all at `shared_id`.
std::string users_file(int count, std::int32_t shared_id = -1)
{
    std::string bytes = std::to_string(count + 1) + "\n0";
    for (int id = 0; id < count; ++id)
        // The name "x" as UTF-16LE, as the file keeps it.
        bytes += std::string("\n1\n") + 'x' + '\0' + "\n" + std::to_string(shared_id < 0 ? id : shared_id);
    return bytes;
}

void read_list(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        data_objects::users list{data_objects::users::empty_tag{}};
        list.read(bytes);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetComplexityN(state.range(0));
}

void read_users(benchmark::State& state)
{
    read_list(state, users_file(static_cast<int>(state.range(0))));
}
BENCHMARK(read_users)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// The counter stands at its limit behind the shared id, so every free id is
// the lowest one nobody holds.
void read_users_sharing_one_id(benchmark::State& state)
{
    read_list(state, users_file(static_cast<int>(state.range(0)), INT32_MAX - 1));
}
BENCHMARK(read_users_sharing_one_id)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

} // namespace

BENCHMARK_MAIN();
