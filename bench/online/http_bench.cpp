// The HTTP client against a server of our own on 127.0.0.1 that reads each
// request and never answers: how soon a cancel ends the exchange, and how
// close to its time-out a request that gets no answer gives up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "online/http_client.hpp"
#include "online/server.hpp"
#include "tests/online/loopback_server.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

// From the moment another thread raises the cancel flag to the return.
void BM_CancelEndsAnExchange(benchmark::State& state)
{
    test_online::loopback_server server({{"", true}});
    online::set_server_address(server.address());
    online::request_limits l;
    l.total_timeout = std::chrono::seconds(60);
    online::set_limits(l);
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        clock_type::time_point raised;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            raised = clock_type::now();
            cancel = true;
        });
        std::string answer;
        benchmark::DoNotOptimize(online::http_get("/x", answer, &cancel));
        const auto returned = clock_type::now();
        canceller.join();
        state.SetIterationTime(std::chrono::duration<double>(returned - raised).count());
    }
    online::set_limits({});
    online::reset_server_address();
}
BENCHMARK(BM_CancelEndsAnExchange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A request without an answer and a time-out of 300 ms, start to return.
void BM_NoAnswerGivesUpAtTheTimeOut(benchmark::State& state)
{
    test_online::loopback_server server({{"", true}});
    online::set_server_address(server.address());
    online::request_limits l;
    l.total_timeout = std::chrono::milliseconds(300);
    online::set_limits(l);
    for (auto _ : state) {
        std::string answer;
        benchmark::DoNotOptimize(online::http_get("/x", answer));
    }
    online::set_limits({});
    online::reset_server_address();
}
BENCHMARK(BM_NoAnswerGivesUpAtTheTimeOut)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
