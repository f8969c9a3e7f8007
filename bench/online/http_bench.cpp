// The HTTP client against a server of our own on 127.0.0.1 that reads each
// request and never answers: how soon a cancel ends the exchange, and how
// close to its time-out a request that gets no answer gives up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "online/http_client.hpp"
#include "online/score_upload.hpp"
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

// A score upload the server takes and never answers: from the cancel to the
// job's end, and from letting the job go to its thread's end.
void BM_CancelOrReleaseEndsAnUpload(benchmark::State& state)
{
    online::request_limits l;
    l.total_timeout = std::chrono::seconds(60);
    l.upload_timeout = std::chrono::seconds(60);
    online::set_limits(l);
    const auto folder = std::filesystem::temp_directory_path();
    const bool release = state.range(0) != 0;
    for (auto _ : state) {
        test_online::loopback_server server({{"", true}});
        online::set_server_address(server.address());
        online::score_upload upload;
        upload.name = u"Ada";
        upload.total_score = 100;
        auto job = std::make_unique<online::score_upload_job>(upload, folder);
        while (server.requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto asked = clock_type::now();
        if (release) {
            job.reset();
        } else {
            job->cancel();
            while (!job->done())
                std::this_thread::yield();
        }
        state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - asked).count());
    }
    online::set_limits({});
    online::reset_server_address();
}
BENCHMARK(BM_CancelOrReleaseEndsAnUpload)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
