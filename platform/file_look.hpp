#pragma once
// What stands at a name, taken in one look that does not follow a link
// (lstat), so that what the game decides about a name and what it tells the
// player of it come from the same look: a second look could see something
// else, put there in between by another program.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

struct file_look {
    enum class kind { nothing, regular, folder, link, fifo, socket, device, other };

    kind what = kind::nothing;
    // For a link, what it leads to, taken with the same look (nothing when
    // it leads nowhere); for anything else, what it is.
    kind leads_to = kind::nothing;
    // Why nothing was seen: ENOENT or ENOTDIR when nothing is there, another
    // errno when the name could not be looked at.
    int error = 0;
    // The size of what the name leads to (a link's target's).
    std::uintmax_t size = 0;
    // The permission bits of what the name leads to.
    unsigned permissions = 0;
    // The name itself as its device, inode and size, so that the same file
    // met again is told from another one put in its place; empty when
    // nothing is there.
    std::string identity;

    bool there() const { return what != kind::nothing; }
    bool is(kind k) const { return what == k; }
    // The name itself in the words every message about a file uses: "a
    // regular file", "a folder", "a symbolic link", "a FIFO", "a socket", "a
    // device", or "nothing".
    std::string words() const;
    // What a reader that follows links meets there, in the same words.
    std::string words_through_links() const;
};

// What stands at `path` itself. Never opens, so it never blocks.
file_look look_at(const std::filesystem::path& path);
// The same for `name` in the open folder `folder` (AT_FDCWD: the working one).
file_look look_at(int folder, const char* name);

// Why load_file refuses the file, for a message that names it: "it is
// missing", "it is " and what it meets there when that is no regular file
// (through a link: a link to a device "is a device"; one that leads nowhere
// is said to), "it is larger than N bytes" or "it
// cannot be read", with the system's reason where it gives one. Worded from
// `seen`, the look the caller decided by; the other looks at `path` itself.
std::string why_not_loaded(const file_look& seen, const std::filesystem::path& path, std::size_t limit);
std::string why_not_loaded(const std::filesystem::path& path, std::size_t limit);

} // namespace platform
