/*
 * Records each disk step in the innermost live seam and decides whether it fails. Seams form a
 * stack through outer_, so they must end in the reverse order of their making. One mutex guards
 * the stack and every seam's fields, and it stays held while a hook runs: a hook that calls
 * steps() or lines() would deadlock.
 */
#include "platform/disk_seam.hpp"

#include <atomic>
#include <mutex>
#include <utility>

namespace platform {

namespace {
// Saves come from worker threads too (the skin's strips, the downloads).
std::mutex seam_mutex;
std::atomic<disk_seam*> live_seam{nullptr};
} // namespace

disk_seam::disk_seam()
{
    std::lock_guard guard(seam_mutex);
    outer_ = live_seam.exchange(this);
}

// The delegated constructor has released the mutex before this body locks it again.
disk_seam::disk_seam(disk_step_kind kind, int error, how often) : disk_seam()
{
    std::lock_guard guard(seam_mutex);
    failing_kind_ = kind;
    failing_error_ = error;
    failing_how_ = often;
}

disk_seam::~disk_seam()
{
    std::lock_guard guard(seam_mutex);
    live_seam.store(outer_);
}

void disk_seam::before_each(std::function<int(const disk_step&)> hook)
{
    std::lock_guard guard(seam_mutex);
    hook_ = std::move(hook);
}

std::vector<disk_step> disk_seam::steps() const
{
    std::lock_guard guard(seam_mutex);
    return steps_;
}

std::vector<std::string> disk_seam::lines() const
{
    std::lock_guard guard(seam_mutex);
    std::vector<std::string> out;
    for (const disk_step& step : steps_)
        out.push_back(step.line);
    return out;
}

int disk_seam::before_step(disk_step_kind kind, std::string line)
{
    // The game's own runs have no seam: one look, no lock.
    if (!live_seam.load())
        return 0;
    std::lock_guard guard(seam_mutex);
    // Looked up again under the lock, as the seam may have ended since the first look.
    disk_seam* seam = live_seam.load();
    if (!seam)
        return 0;
    seam->steps_.push_back({kind, std::move(line)});
    if (seam->failing_error_ != 0 && seam->failing_kind_ == kind) {
        const int error = seam->failing_error_;
        // Zero disarms the failure: later steps of this kind go on to the hook.
        if (seam->failing_how_ == how::once)
            seam->failing_error_ = 0;
        return error;
    }
    return seam->hook_ ? seam->hook_(seam->steps_.back()) : 0;
}

} // namespace platform
