#include "online/web_downloads.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "online/http_client.hpp"
#include "online/server.hpp"
#include "online/version_offer.hpp"
#include "online/web_logo.hpp"
#include "platform/safe_file.hpp"

namespace online {

const char web_logo_path[] = "/products/varnholt/web_logo.svg";

std::string statistics_path(const std::string& identity)
{
    return "/products/varnholt/statistics.php?guid=" + identity;
}

void download_web_files(const download_job& job, const std::atomic<bool>* cancel)
{
    const auto cancelled = [&] { return cancel && cancel->load(); };
    // Each file says what this start heard from the server: an answer that did
    // not come, or is not what it should be, leaves no offer and no logo for
    // the next start rather than the ones of some start long ago. A download
    // stopped because the program ends says nothing, and changes nothing.
    std::string answer;
    const bool answered = http_get(statistics_path(job.identity), answer, cancel) == 0;
    if (cancelled())
        return;
    if (!answered || !version_line(answer))
        answer.clear();
    platform::save_file(job.settings_folder / version_file_name, answer);

    std::string logo;
    const bool logo_came = http_get(web_logo_path, logo, cancel) == 0;
    if (cancelled())
        return;
    if (logo_came && is_valid_logo(logo)) {
        platform::save_file(job.settings_folder / web_logo_file_name, logo);
    } else {
        std::error_code ignored;
        std::filesystem::remove(job.settings_folder / web_logo_file_name, ignored);
    }
}

namespace {

// Shared between the worker and whoever stops it; the worker keeps its own
// reference, so a worker left behind after a bounded wait never touches freed
// memory.
struct worker_state {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
};

struct worker {
    std::shared_ptr<worker_state> state;
    std::thread thread;
};

std::mutex worker_mutex;
worker current;

bool finish(std::chrono::milliseconds bound, bool cancel)
{
    std::lock_guard lock(worker_mutex);
    if (!current.thread.joinable())
        return true;
    if (cancel)
        current.state->cancel = true;
    bool done = false;
    {
        std::unique_lock state_lock(current.state->mutex);
        done = current.state->done_cv.wait_for(state_lock, bound, [&] { return current.state->done; });
    }
    if (done) {
        current.thread.join();
        current = worker{};
        return true;
    }
    if (cancel) {
        // Only a transfer stuck outside curl's reach (a name look-up, say) gets
        // here; the worker owns everything it uses and ends on its own.
        current.thread.detach();
        current = worker{};
    }
    return false;
}

} // namespace

void start_web_downloads(const download_job& job)
{
    if (server_address().empty())
        return;
    std::lock_guard lock(worker_mutex);
    if (current.thread.joinable()) {
        std::lock_guard state_lock(current.state->mutex);
        if (!current.state->done)
            return;
    }
    if (current.thread.joinable())
        current.thread.join();
    auto state = std::make_shared<worker_state>();
    current.state = state;
    current.thread = std::thread([state, job] {
        download_web_files(job, &state->cancel);
        std::lock_guard done_lock(state->mutex);
        state->done = true;
        state->done_cv.notify_all();
    });
}

bool stop_web_downloads(std::chrono::milliseconds bound)
{
    return finish(bound, true);
}

bool wait_for_web_downloads(std::chrono::milliseconds bound)
{
    return finish(bound, false);
}

} // namespace online
