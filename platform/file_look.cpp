/*
 * Takes one look at a name without following links and turns the result into a record, or into the
 * words that say why a file was refused. Both look_at overloads end in a single fstatat, whose
 * result look_from sorts into the record, looking a second time through the name only when it is a
 * link. why_not_loaded words its answer from that record and goes back to the path only for the
 * system's reason.
 */
#include "platform/file_look.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

file_look::kind kind_of(mode_t mode)
{
    if (S_ISREG(mode))
        return file_look::kind::regular;
    if (S_ISDIR(mode))
        return file_look::kind::folder;
    if (S_ISLNK(mode))
        return file_look::kind::link;
    if (S_ISFIFO(mode))
        return file_look::kind::fifo;
    if (S_ISSOCK(mode))
        return file_look::kind::socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return file_look::kind::device;
    return file_look::kind::other;
}

std::string kind_in_words(file_look::kind kind)
{
    switch (kind) {
    case file_look::kind::nothing:
        return "nothing";
    case file_look::kind::regular:
        return "a regular file";
    case file_look::kind::folder:
        return "a folder";
    case file_look::kind::link:
        return "a symbolic link";
    case file_look::kind::fifo:
        return "a FIFO";
    case file_look::kind::socket:
        return "a socket";
    case file_look::kind::device:
        return "a device";
    case file_look::kind::other:
        break;
    }
    return "not a regular file";
}

// `own` from lstat (or fstatat without following) of `name` in `folder`;
// a link's target is looked at through it, as part of the same look.
file_look look_from(int folder, const char* name, int result, const struct stat& own)
{
    file_look look;
    if (result != 0) {
        // Read before any other call can change errno; what stays nothing, so there() is false.
        look.error = errno;
        return look;
    }
    look.what = kind_of(own.st_mode);
    look.leads_to = look.what;
    // Device 2049, inode 77 and size 10 give "2049:77:10", so a file that grows gets a new
    // identity too.
    look.identity = std::to_string(own.st_dev) + ':' + std::to_string(own.st_ino) + ':' + std::to_string(own.st_size);
    struct stat target = own;
    // Any failure to follow the link counts as nothing, a loop or a denied folder as well as a
    // missing target.
    if (look.what == file_look::kind::link)
        look.leads_to = ::fstatat(folder, name, &target, 0) == 0 ? kind_of(target.st_mode) : file_look::kind::nothing;
    look.size = static_cast<std::uintmax_t>(target.st_size);
    // Drops the file type bits: 0100644 becomes 0644.
    look.permissions = static_cast<unsigned>(target.st_mode & 07777);
    return look;
}

} // namespace

std::string file_look::words() const
{
    return kind_in_words(what);
}

std::string file_look::words_through_links() const
{
    return kind_in_words(leads_to);
}

file_look look_at(const std::filesystem::path& path)
{
    return look_at(AT_FDCWD, path.c_str());
}

file_look look_at(int folder, const char* name)
{
    struct stat own {};
    const int result = ::fstatat(folder, name, &own, AT_SYMLINK_NOFOLLOW);
    return look_from(folder, name, result, own);
}

std::string why_not_loaded(const file_look& seen, const std::filesystem::path& path, std::size_t limit)
{
    if (!seen.there())
        return seen.error == ENOENT || seen.error == ENOTDIR ? "it is missing" : "it cannot be read";
    // Must come before the next test, which would otherwise say "it is nothing".
    if (seen.leads_to == file_look::kind::nothing)
        return "it is a symbolic link that leads nowhere";
    if (seen.leads_to != file_look::kind::regular)
        return "it is " + seen.words_through_links();
    // A file of exactly limit bytes is not too large.
    if (seen.size > limit)
        return "it is larger than " + std::to_string(limit) + " bytes";
    // Permissions, mostly: the system's own words say which.
    errno = 0;
    if (::access(path.c_str(), R_OK) != 0 && errno != 0)
        return "it cannot be read (" + std::string(std::strerror(errno)) + ")";
    return "it cannot be read";
}

std::string why_not_loaded(const std::filesystem::path& path, std::size_t limit)
{
    return why_not_loaded(look_at(path), path, limit);
}

} // namespace platform
