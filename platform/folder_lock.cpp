#include "platform/folder_lock.hpp"
#include "platform/file_look.hpp"
#include "platform/path_text.hpp"
#include "platform/safe_file.hpp"

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Not blocking, so that a FIFO put in the lock file's place after the look
// cannot hold the start; close-on-exec, so that a browser opened from the
// game does not keep the folder locked after the game has ended; never
// through a link, which could make or lock a file outside the folder.
constexpr int open_flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;

// A child that the game forks without starting another program in it (SDL
// shows its error box from such a child) would keep copies of the lock's
// descriptors, and with them the lock, for as long as it lives: a box left
// on the screen by a killed game would lock the player out. So every forked
// child closes them first thing. The lock stays a flock rather than a lock
// that a child does not inherit: a record lock (fcntl) is not inherited, but
// a folder opened for reading cannot take an exclusive one, the process
// loses it when it closes any descriptor of the file, and it does not
// exclude a flock, which an older copy of the game holds.
class inherited_descriptors {
public:
    static inherited_descriptors& all()
    {
        // Never destroyed: a fork during the exit still finds it.
        static inherited_descriptors* const one = new inherited_descriptors;
        return *one;
    }

    // Opens a descriptor of the lock through `open` (-1 when it fails) and
    // notes it. A fork waits while the note and the descriptor differ: a
    // child then either has no copy or knows to close it.
    template <class Open>
    int open_noted(Open open)
    {
        std::lock_guard hold(mutex_);
        const int fd = open();
        if (fd >= 0)
            fds_.push_back(fd);
        return fd;
    }

    void close_noted(int fd)
    {
        std::lock_guard hold(mutex_);
        std::erase(fds_, fd);
        ::close(fd);
    }

private:
    inherited_descriptors()
    {
        ::pthread_atfork([] { all().mutex_.lock(); }, [] { all().mutex_.unlock(); },
                         [] {
                             inherited_descriptors& self = all();
                             // The child's own copies: the parent's lock is untouched.
                             for (const int fd : self.fds_)
                                 ::close(fd);
                             self.fds_.clear();
                             self.mutex_.unlock();
                         });
    }

    std::mutex mutex_;
    std::vector<int> fds_;
};

int open_noted_at(int at, const char* name, int flags, mode_t mode = 0)
{
    return inherited_descriptors::all().open_noted([&] { return ::openat(at, name, flags, mode); });
}

void close_noted(int fd)
{
    inherited_descriptors::all().close_noted(fd);
}

// How often a lock file replaced while it was being locked is taken again.
constexpr int attempts = 5;

// 0, or why the lock was refused.
int lock_now(int fd)
{
    int status = 0;
    do {
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    return status == 0 ? 0 : errno;
}

std::string system_words(int error)
{
    return std::string(" (") + std::strerror(error) + ")";
}

struct file_step {
    enum { locked, in_use, not_plain, failed } what;
    int fd = -1;
    // Why it failed, what is there instead of a file, or, locked, what was
    // done at the name.
    std::string said;
};

// Opens and locks the lock file `name` of the folder `at` (AT_FDCWD when
// `name` is the whole path); `shown` names it in messages.
file_step lock_file(int at, const char* name, const std::string& shown)
{
    std::string said;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const file_look there = look_at(at, name);
        int fd = -1;
        int error = 0;
        if (there.is(file_look::kind::link)) {
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(at, name, target, sizeof target);
            // The link itself goes, never what it points to.
            if (::unlinkat(at, name, 0) != 0 && errno != ENOENT)
                return {file_step::not_plain, -1,
                        shown + " is a symbolic link that cannot be removed" + system_words(errno) +
                            "; it is left as it is"};
            said = shown + " was a symbolic link" +
                   (length > 0 ? " to " + shown_path(std::string(target, static_cast<std::size_t>(length)))
                               : std::string()) +
                   "; it is replaced by a plain file";
            fd = open_noted_at(at, name, O_RDWR | O_CREAT | O_EXCL | open_flags, 0644);
            error = errno;
            // Another start made the file in the meantime.
            if (fd < 0 && error == EEXIST)
                continue;
        } else if (there.there() && !there.is(file_look::kind::regular)) {
            return {file_step::not_plain, -1, shown + " is " + there.words() + ", not a file; it is left as it is"};
        } else {
            // A folder that may be read but not written still locks with the
            // file a writable one made before.
            fd = open_noted_at(at, name, O_RDWR | O_CREAT | open_flags, 0644);
            error = errno;
            if (fd < 0 && (error == EACCES || error == EROFS || error == EPERM)) {
                fd = open_noted_at(at, name, O_RDONLY | open_flags);
                // No file there: why it could not be made says more.
                if (fd < 0 && errno != ENOENT)
                    error = errno;
            }
            // A link put there since the look.
            if (fd < 0 && error == ELOOP)
                continue;
        }
        if (fd < 0)
            return {file_step::failed, -1, shown + " cannot be opened" + system_words(error)};
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            close_noted(fd);
            continue;
        }
        error = lock_now(fd);
        if (error != 0) {
            close_noted(fd);
            if (error == EWOULDBLOCK)
                return {file_step::in_use, -1, {}};
            return {file_step::failed, -1, shown + " cannot be locked" + system_words(error)};
        }
        // A file deleted or replaced between its open and its lock would lock
        // no one out: the lock counts only on the file the name still gives.
        struct stat now {};
        if (::fstatat(at, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino)
            return {file_step::locked, fd, said};
        close_noted(fd);
    }
    return {file_step::failed, -1, shown + " was replaced each time it was locked"};
}
} // namespace

folder_lock::folder_lock(const std::filesystem::path& folder) : folder_(folder)
{
    const std::filesystem::path file = folder / folder_lock_file_name;
    // A player folder that is a link is the folder every save goes to, so it
    // is the one locked: the link is followed here.
    folder_fd_ = open_noted_at(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    bool folder_held = false;
    // The folder locked, to be told from another put at its path later. One
    // that cannot be opened is known by its path once its file is locked.
    struct stat locked {};
    const bool known = folder_fd_ >= 0 && ::fstat(folder_fd_, &locked) == 0;
    if (folder_fd_ >= 0) {
        const int error = lock_now(folder_fd_);
        if (error == EWOULDBLOCK) {
            release();
            result_ = outcome::in_use;
            return;
        }
        // Any other refusal (NFS takes no exclusive lock on a folder opened
        // for reading) leaves the file's lock to hold alone.
        folder_held = error == 0;
    }
    const file_step step = folder_fd_ >= 0 ? lock_file(folder_fd_, folder_lock_file_name, shown_path(file))
                                           : lock_file(AT_FDCWD, file.c_str(), shown_path(file));
    if (!folder_held && folder_fd_ >= 0) {
        close_noted(folder_fd_);
        folder_fd_ = -1;
    }
    if (known || (step.what == file_step::locked && ::stat(folder.c_str(), &locked) == 0)) {
        folder_device_ = static_cast<std::uint64_t>(locked.st_dev);
        folder_inode_ = static_cast<std::uint64_t>(locked.st_ino);
    }
    switch (step.what) {
    case file_step::locked:
        fd_ = step.fd;
        result_ = outcome::held;
        problem_ = step.said;
        return;
    case file_step::in_use:
        release();
        result_ = outcome::in_use;
        return;
    case file_step::not_plain:
    case file_step::failed:
        if (folder_held) {
            // The folder's lock is whole without the file's (a read-only
            // folder without the file has nothing to say).
            result_ = outcome::held;
            if (step.what == file_step::not_plain)
                problem_ = step.said + "; the folder itself is locked";
            return;
        }
        result_ = outcome::unavailable;
        problem_ = step.said;
        return;
    }
}

folder_lock::~folder_lock()
{
    release();
}

folder_lock::folder_lock(folder_lock&& other) noexcept
    : folder_(std::move(other.folder_))
    , folder_device_(other.folder_device_)
    , folder_inode_(other.folder_inode_)
    , folder_fd_(std::exchange(other.folder_fd_, -1))
    , fd_(std::exchange(other.fd_, -1))
    , result_(std::exchange(other.result_, outcome::none))
    , problem_(std::move(other.problem_))
{}

folder_lock& folder_lock::operator=(folder_lock&& other) noexcept
{
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        folder_device_ = other.folder_device_;
        folder_inode_ = other.folder_inode_;
        folder_fd_ = std::exchange(other.folder_fd_, -1);
        fd_ = std::exchange(other.fd_, -1);
        result_ = std::exchange(other.result_, outcome::none);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

void folder_lock::release()
{
    // Closing a file's only descriptor drops its lock.
    for (int* fd : {&folder_fd_, &fd_}) {
        if (*fd >= 0)
            close_noted(*fd);
        *fd = -1;
    }
    result_ = outcome::none;
    problem_.clear();
}

bool folder_lock::hold_folder_at_path(std::string& why)
{
    if (result_ != outcome::held)
        return true;
    // As the player knows the folder: without the separator a path may end with.
    const std::string shown = shown_path(folder_.has_filename() ? folder_ : folder_.parent_path());
    struct stat there {};
    if (::stat(folder_.c_str(), &there) != 0 || !S_ISDIR(there.st_mode)) {
        why = "the player folder " + shown + " is gone";
        return false;
    }
    if (static_cast<std::uint64_t>(there.st_dev) == folder_device_ &&
        static_cast<std::uint64_t>(there.st_ino) == folder_inode_)
        return true;
    folder_lock now_there(folder_);
    switch (now_there.result()) {
    case outcome::in_use:
        why = "the player folder " + shown +
              " was put in place of the one this game locked, and another copy of the game holds it";
        return false;
    case outcome::held:
    case outcome::unavailable:
        // An unavailable one is played on as at the start, unlocked.
        *this = std::move(now_there);
        return true;
    case outcome::none:
        break;
    }
    why = "the player folder " + shown + " cannot be locked";
    return false;
}

} // namespace platform
