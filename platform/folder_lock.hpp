#pragma once
// A lock on a folder that one process holds at a time, for as long as it runs.
// It is two flocks, one on the folder itself and one on a file inside it: the
// system drops them when the process ends, however it ends (kill -9 and
// crashes included), so a lock left behind never locks anyone out. Neither the programs
// started from the game nor the processes it forks (SDL's error box) keep it.
//
// The folder's lock holds whatever becomes of the file (deleted or renamed by
// a clean-up or a sync tool while the game runs); the file's lock holds where
// a folder cannot be locked (NFS refuses an exclusive lock on a folder). A
// second holder must get both.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// The lock file's name inside the locked folder. It stays there, empty, and
// is made by the first lock; a later lock writes nothing. A link in its
// place is never followed: it is replaced by a plain file. Anything else
// there (a folder, a FIFO) is left as it is and the folder's lock holds alone.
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
    // Unavailable: why the lock could not be taken (the lock file and the
    // system's reason). Held: what stood in the lock file's place and what
    // was done about it, or empty when nothing did.
    const std::string& problem() const { return problem_; }
    // Gives the lock up at once.
    void release();

    // The folder the lock was taken on, as it was given.
    const std::filesystem::path& folder() const { return folder_; }

    // Asked before anything is written into the folder. The folder at the
    // lock's path may no longer be the one locked: moved away and another
    // put in its place (a restore, a sync tool), which a second copy of the
    // game, started since, may hold. True when the folder there is the one
    // held, or when it is another whose lock this one now takes (the old
    // folder's is let go); also when nothing is held (a folder that cannot
    // hold a lock is played on as at the start). False, with why in `why`,
    // when another holder has the folder now there or no folder is there:
    // nothing may be written at the path then, and the lock stays as it was.
    bool hold_folder_at_path(std::string& why);

private:
    std::filesystem::path folder_;
    // The locked folder as the system knows it.
    std::uint64_t folder_device_ = 0;
    std::uint64_t folder_inode_ = 0;
    int folder_fd_ = -1;
    int fd_ = -1;
    outcome result_ = outcome::none;
    std::string problem_;
};

} // namespace platform
