#include "platform/safe_file.hpp"
#include "platform/disk_seam.hpp"
#include "platform/file_look.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// The check of the folder's holder; none set: every change goes ahead.
std::atomic<write_guard> installed_guard{nullptr};

// Whatever is written into the player folder goes into the one this game
// holds, never into one another copy holds since it was put in its place.
bool folder_still_ours(const std::filesystem::path& path)
{
    const write_guard guard = installed_guard.load();
    std::string why;
    if (!guard || guard(path, why))
        return true;
    errno = EBUSY;
    return false;
}

const char* step_word(disk_step_kind kind)
{
    switch (kind) {
    case disk_step_kind::create:
        return "create";
    case disk_step_kind::write:
        return "write";
    case disk_step_kind::sync:
        return "sync";
    case disk_step_kind::link:
        return "link";
    case disk_step_kind::rename:
        return "rename";
    case disk_step_kind::remove:
        return "remove";
    }
    return "?";
}

// Every change this layer makes to the disk passes here first: a test's seam
// sees it and may make it fail. False then, or when the step would make,
// rename or remove a name in a player folder that another copy of the game
// holds now (writing to and flushing a file already made change no name
// there).
bool take_step(disk_step_kind kind, const std::filesystem::path& name,
               const std::filesystem::path& other = std::filesystem::path())
{
    std::string line = std::string(step_word(kind)) + ' ' + name.filename().string();
    if (!other.empty())
        line += ' ' + other.filename().string();
    if (const int error = disk_seam::before_step(kind, std::move(line)); error != 0) {
        errno = error;
        return false;
    }
    if (kind == disk_step_kind::write || kind == disk_step_kind::sync)
        return true;
    return folder_still_ours(name) && (other.empty() || folder_still_ours(other));
}

int make_temporary(std::string& tmpl)
{
    if (!take_step(disk_step_kind::create, tmpl))
        return -1;
    return ::mkstemp(tmpl.data());
}

bool rename_step(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return take_step(disk_step_kind::rename, from, to) && ::rename(from.c_str(), to.c_str()) == 0;
}

// What follows the saved file's name in its temporary file's name, before
// mkstemp's six letters and digits: a word a player's own hidden file
// (".hiscore_0.xml.export") does not have, so that the sweep can tell them.
constexpr std::string_view temporary_mark = ".saving-";
constexpr std::size_t random_letters = 6;

// mkstemp's template for the temporary file of a save of `path`, beside it:
// "." + its name + ".saving-" + six letters and digits.
std::string temporary_template(const std::filesystem::path& path)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return (folder / ("." + path.filename().string() + std::string(temporary_mark) + "XXXXXX")).string();
}

bool write_all(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

void guard_writes_with(write_guard guard)
{
    installed_guard.store(guard);
}

std::filesystem::path write_beside(const std::filesystem::path& path, std::string_view bytes)
{
    std::string tmpl = temporary_template(path);
    const int fd = make_temporary(tmpl);
    if (fd < 0)
        return {};
    bool ok = take_step(disk_step_kind::write, tmpl) && write_all(fd, bytes);
    ok = ok && take_step(disk_step_kind::sync, tmpl) && ::fsync(fd) == 0;
    // mkstemp makes the file private; a saved file gets ordinary permissions.
    ok = ok && ::fchmod(fd, 0644) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        const int error = errno;
        remove_file(tmpl);
        errno = error;
        return {};
    }
    return tmpl;
}

bool save_file(const std::filesystem::path& path, std::string_view bytes)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::filesystem::path temporary = write_beside(path, bytes);
    if (temporary.empty())
        return false;
    if (!rename_step(temporary, path)) {
        const int error = errno;
        remove_file(temporary);
        errno = error;
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        if (take_step(disk_step_kind::sync, folder / "."))
            ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::filesystem::path unused_temporary_name(const std::filesystem::path& path)
{
    std::string tmpl = temporary_template(path);
    const int fd = make_temporary(tmpl);
    if (fd < 0)
        return {};
    ::close(fd);
    remove_file(tmpl);
    return tmpl;
}

std::filesystem::path link_beside(const std::filesystem::path& path, const std::filesystem::path& beside)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path temporary = unused_temporary_name(beside);
        if (temporary.empty())
            return {};
        if (take_step(disk_step_kind::link, path, temporary) && ::link(path.c_str(), temporary.c_str()) == 0)
            return temporary;
        // Another file took the name in the meantime.
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

bool rename_in_turn(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& moves)
{
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!rename_step(moves[i].first, moves[i].second)) {
            const int error = errno;
            while (i-- > 0)
                rename_step(moves[i].second, moves[i].first);
            errno = error;
            return false;
        }
    }
    return true;
}

bool remove_file(const std::filesystem::path& path)
{
    return take_step(disk_step_kind::remove, path) && (::unlink(path.c_str()) == 0 || errno == ENOENT);
}

std::string_view saved_name_of_temporary(std::string_view name)
{
    const std::size_t suffix = temporary_mark.size() + random_letters;
    if (name.size() < 2 + suffix || name[0] != '.' ||
        name.substr(name.size() - suffix, temporary_mark.size()) != temporary_mark)
        return {};
    for (std::size_t i = name.size() - random_letters; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
    }
    return name.substr(1, name.size() - 1 - suffix);
}

int remove_stale_temporary_files(const std::filesystem::path& folder,
                                 const std::function<bool(std::string_view saved_name)>& saved_here)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A save under way was written within the last minute, or up to a minute
    // ahead of now by another machine's clock (a shared folder). A leftover
    // dated later still was left before the clock was set back: no wait
    // would ever make it old.
    const auto now = fs::file_time_type::clock::now();
    const auto cutoff = now - std::chrono::minutes(1);
    const auto ahead = now + std::chrono::minutes(1);
    int removed = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code e;
        // A link is never a save's temporary file, whatever it points to.
        if (!look_at(it->path()).is(file_look::kind::regular))
            continue;
        const std::string name = it->path().filename().native();
        std::string_view saved = saved_name_of_temporary(name);
        // Earlier builds gave a kept copy's temporary file a temporary name
        // of its own (".users.txt.bad.3.saving-Ab12Cd.saving-Xy34Zw").
        if (const std::string_view inner = saved_name_of_temporary(saved); !inner.empty())
            saved = inner;
        if (saved.empty() || !saved_here(saved))
            continue;
        const auto written = fs::last_write_time(it->path(), e);
        if (e || (written > cutoff && written <= ahead))
            continue;
        if (remove_file(it->path()))
            ++removed;
    }
    return removed;
}

namespace {
// Opened without blocking, so that a FIFO put in a file's place cannot hold
// the game until someone writes to it; then only a regular file is kept (a
// device such as /dev/zero would never end). -1 otherwise.
int open_regular(const std::filesystem::path& path, std::uintmax_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uintmax_t>(st.st_size);
    return fd;
}

// Up to `count` bytes, fewer only at the end of the file; -1 when a read fails.
ssize_t read_some(int fd, char* into, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, into + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}
} // namespace

bool load_file(const std::filesystem::path& path, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    std::uintmax_t size = 0;
    const int fd = open_regular(path, size);
    if (fd < 0)
        return false;
    bool ok = size <= limit;
    if (ok) {
        bytes.reserve(static_cast<std::size_t>(size));
        char buf[65536];
        for (;;) {
            const ssize_t n = read_some(fd, buf, sizeof buf);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // The file may grow while it is read.
            if (bytes.size() + static_cast<std::size_t>(n) > limit) {
                ok = false;
                break;
            }
            bytes.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

file_reader::file_reader(const std::filesystem::path& path)
{
    fd_ = open_regular(path, size_);
}

file_reader::~file_reader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool file_reader::read(void* into, std::size_t count)
{
    return fd_ >= 0 && read_some(fd_, static_cast<char*>(into), count) == static_cast<ssize_t>(count);
}

} // namespace platform
