#pragma once
// Every file that holds a player's data is written through here: the bytes go
// to a temporary file in the same folder, are flushed to disk, and the file is
// renamed over the old one. A crash or a full disk leaves either the old file
// or the new one, never half of one. Each call that writes, renames or removes
// in the player folder first makes sure the folder at its path is still the
// one this game holds (see guard_writes_with); when not, it fails with errno
// EBUSY and does nothing. Tests see and fail those changes through
// platform/disk_seam.hpp.
// Why load_file refused a file is told by platform::why_not_loaded, from one
// look at what stands there.
#include "platform/file_look.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// False when any step fails; the old file is then untouched and no temporary
// file is left behind.
bool save_file(const std::filesystem::path& path, std::string_view bytes);

// The whole file; false when it cannot be opened or read, when it is not a
// regular file (a FIFO, a device, a folder) or when it holds more than `limit`
// bytes. Each reader gives the most its file can hold, so that nothing put in
// a file's place is read into memory beyond what the game could use.
bool load_file(const std::filesystem::path& path, std::string& bytes, std::size_t limit);

// A file opened as load_file opens it (without blocking, a regular file only)
// and read piece by piece, for a reader that learns from its first bytes how
// much the whole may hold: a picture's header gives its size, and no pixel is
// read before that size is known to be one the game can use.
class file_reader {
public:
    explicit file_reader(const std::filesystem::path& path);
    ~file_reader();
    file_reader(const file_reader&) = delete;
    file_reader& operator=(const file_reader&) = delete;
    bool is_open() const { return fd_ >= 0; }
    // The file's size when it was opened.
    std::uintmax_t size() const { return size_; }
    // Exactly `count` more bytes; false when the file ends first or a read fails.
    bool read(void* into, std::size_t count);

private:
    int fd_ = -1;
    std::uintmax_t size_ = 0;
};

// The bytes written and flushed to a new file beside `path`, under a name of
// the temporary files' shape ("." + its name + ".saving-" + six letters and
// digits), for the caller to rename; empty when any step fails (errno says
// why), and then nothing is left behind. save_file is this and the rename.
std::filesystem::path write_beside(const std::filesystem::path& path, std::string_view bytes);

// A second name for the file at `path` (whatever kind it is; it is not
// opened), of the temporary files' shape for `beside`, for the caller to
// rename; empty when the folder refuses (errno says why).
std::filesystem::path link_beside(const std::filesystem::path& path, const std::filesystem::path& beside);

// A name of the temporary files' shape for `path` that nothing has now; empty
// when the folder takes no new file (errno says why).
std::filesystem::path unused_temporary_name(const std::filesystem::path& path);

// Renames each pair in turn, first to second; when one fails, those done are
// undone, so that every name holds what it held, and the result is false
// (errno says why).
bool rename_in_turn(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& moves);

// Removes the name `path` (never a folder; a link itself, not what it leads
// to); true also when nothing was there. False when the folder refuses (errno
// says why).
bool remove_file(const std::filesystem::path& path);

// The name of the file whose save a temporary file of that name was for
// ("users.txt" for ".users.txt.saving-Ab12Cd"); empty when `name` does not
// have the shape of the temporary files made here: "." + the name +
// ".saving-" + six letters and digits.
std::string_view saved_name_of_temporary(std::string_view name);

// Removes what saves that never finished (a crash, a kill) left in the
// folder: regular files named as save_file names its temporary files, for a
// saved name `saved_here` accepts (or for a temporary name of one), and not
// touched within a minute of now either way, so that a save in progress in
// another run is spared and a leftover dated ahead by a clock set back is not.
// Returns how many went.
int remove_stale_temporary_files(const std::filesystem::path& folder,
                                 const std::function<bool(std::string_view saved_name)>& saved_here);

// The check of whoever holds a folder, asked before each call here makes,
// renames or removes a name in it: false, with why in `why`, when nothing may
// be done at `file` now. The claim on the settings folder sets it
// (platform::ready_to_write), so that this layer, below the folders, knows
// none of them. Until one is set every change goes ahead.
using write_guard = bool (*)(const std::filesystem::path& file, std::string& why);
void guard_writes_with(write_guard guard);

} // namespace platform
