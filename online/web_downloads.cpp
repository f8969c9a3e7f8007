#include "online/web_downloads.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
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
    // These files are the server's last answer, not the player's data: each
    // says what this start heard. An answer that did not come whole, or is
    // not what it should be (an error page, garbage, one over the cap), leaves
    // no offer and no logo for the next start, so an offer seen once does not
    // come back at every start while the server is unreachable. A download
    // stopped because the program ends says nothing and changes nothing.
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
        platform::remove_file(job.settings_folder / web_logo_file_name);
    }
}

namespace {

// Shared between the worker and whoever waits for it; the worker keeps its
// own reference, so a worker left behind after a bounded wait never touches
// freed memory. The thread itself is detached at once: no joinable thread
// sits in a static, so an exit that skips the shut-down (Xlib's own exit on a
// lost display, say) cannot end in std::terminate. Waiting for `done`, the
// worker's last act, stands in for the join.
struct worker_state {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
};

std::mutex worker_mutex;
std::shared_ptr<worker_state> current;

bool finish(std::chrono::milliseconds bound, bool cancel)
{
    std::lock_guard lock(worker_mutex);
    if (!current)
        return true;
    if (cancel)
        current->cancel = true;
    bool done = false;
    {
        std::unique_lock state_lock(current->mutex);
        done = current->done_cv.wait_for(state_lock, bound, [&] { return current->done; });
    }
    // A worker stopped but not done is stuck outside curl's reach (a name
    // look-up, say); it owns everything it uses and ends on its own.
    if (done || cancel)
        current.reset();
    return done;
}

} // namespace

void start_web_downloads(const download_job& job)
{
    if (server_address().empty())
        return;
    std::lock_guard lock(worker_mutex);
    if (current) {
        std::lock_guard state_lock(current->mutex);
        if (!current->done)
            return;
    }
    auto state = std::make_shared<worker_state>();
    current = state;
    std::thread([state, job] {
        download_web_files(job, &state->cancel);
        std::lock_guard done_lock(state->mutex);
        state->done = true;
        state->done_cv.notify_all();
    }).detach();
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
