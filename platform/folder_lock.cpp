#include "platform/folder_lock.hpp"
#include "platform/folders.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {
// Not blocking, so that a FIFO in the lock file's place cannot hold the
// start; close-on-exec, so that a browser opened from the game does not keep
// the folder locked after the game has ended.
constexpr int open_flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
} // namespace

folder_lock::folder_lock(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / folder_lock_file_name;
    // A folder that may be read but not written still locks with the file a
    // writable one made before.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | open_flags, 0644);
    int error = errno;
    if (fd_ < 0 && (error == EACCES || error == EROFS || error == EPERM)) {
        fd_ = ::open(file.c_str(), O_RDONLY | open_flags);
        // No file there: why it could not be made says more.
        if (fd_ < 0 && errno != ENOENT)
            error = errno;
    }
    if (fd_ < 0) {
        result_ = outcome::unavailable;
        problem_ = shown_path(file) + " cannot be opened (" + std::strerror(error) + ")";
        return;
    }
    int status = 0;
    do {
        status = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status == 0) {
        result_ = outcome::held;
        return;
    }
    error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
        result_ = outcome::in_use;
        return;
    }
    result_ = outcome::unavailable;
    problem_ = shown_path(file) + " cannot be locked (" + std::strerror(error) + ")";
}

folder_lock::~folder_lock()
{
    release();
}

folder_lock::folder_lock(folder_lock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , result_(std::exchange(other.result_, outcome::none))
    , problem_(std::move(other.problem_))
{}

folder_lock& folder_lock::operator=(folder_lock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        result_ = std::exchange(other.result_, outcome::none);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

void folder_lock::release()
{
    // Closing the file's only descriptor drops the lock.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    result_ = outcome::none;
    problem_.clear();
}

} // namespace platform
