#pragma once
// A lock on a folder that one process holds at a time, for as long as it runs.
// It is an flock on a file inside the folder: the system drops it when the
// process ends, however it ends (kill -9 and crashes included), so a lock
// left behind never locks anyone out. Programs started from the game do not
// inherit it.
#include <filesystem>
#include <string>

namespace platform {

// The lock file's name inside the locked folder. It stays there, empty, and
// is made by the first lock; a later lock writes nothing.
inline constexpr char folder_lock_file_name[] = "varnholt.lock";

class folder_lock {
public:
    enum class outcome {
        none,        // nothing tried, or released
        held,        // this object holds the lock
        in_use,      // another holder has it (another process, or another
                     // folder_lock of this one)
        unavailable, // the folder cannot hold a lock (see problem())
    };

    folder_lock() = default;
    // Tries once and never waits.
    explicit folder_lock(const std::filesystem::path& folder);
    ~folder_lock();
    folder_lock(folder_lock&& other) noexcept;
    folder_lock& operator=(folder_lock&& other) noexcept;
    folder_lock(const folder_lock&) = delete;
    folder_lock& operator=(const folder_lock&) = delete;

    outcome result() const { return result_; }
    // Why the lock could not be taken (unavailable): the lock file and the
    // system's reason.
    const std::string& problem() const { return problem_; }
    // Gives the lock up at once.
    void release();

private:
    int fd_ = -1;
    outcome result_ = outcome::none;
    std::string problem_;
};

} // namespace platform
