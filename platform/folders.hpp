#pragma once
// Where the game reads its data and keeps the player's. Every path is built on
// first use and kept for the run; texts are UTF-16 like every other text in
// memory, with '/' separators and a trailing '/' on folders.
//
//   resources: <executable folder>/resources/
//   settings:  $XDG_DATA_HOME/<executable name>/ (default ~/.local/share/<name>/),
//              created on demand; <executable folder>/settings/ when that fails.
#include "platform/path_text.hpp"
#include "platform/window_size.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

const std::u16string& get_executable_folder();
const std::u16string& get_resources_folder();
const std::u16string& get_resources_dat_path();
const std::u16string& get_cached_resources_dat_path();
const std::u16string& get_settings_folder();
// A second copy of the settings folder for the skin loader's worker thread,
// which must not race the main thread's first build of the kept paths.
const std::u16string& get_settings_folder_copy();
// Why the player's own folder under $XDG_DATA_HOME was not used and the one
// beside the executable is (naming both); empty when nothing is wrong. Known
// once get_settings_folder() has run.
namespace platform {
const std::string& settings_folder_fallback_reason();

class folder_lock;
// Locks the settings folder for the rest of the process (see folder_lock.hpp),
// for a program that must be the folder's only user. Called before anything
// else uses the folder: when another process holds it (in_use) nothing in it
// is read or written, not even the leftover temporary files of a crash, which
// may be that process's save in progress.
const folder_lock& claim_settings_folder();
// Asked before a file at `file` is written, renamed or removed. In the
// settings folder it is false when that folder is no longer the one claimed
// (moved away while the game ran, with another put in its place) and another
// copy of the game holds the one there now, or when no folder is there: why
// is then in `why`, and nothing may be done at `file`. When the new folder is
// free the claim moves to it first. Anywhere else, and with no claim held,
// true. The claim makes it the guard of every save (guard_writes_with).
bool ready_to_write(const std::filesystem::path& file, std::string& why);
// Whether the game saves a file of that name in the settings folder (a
// player's file, a copy of a damaged one kept aside, a replay, a cache, what
// the online services keep). The start's sweep removes only the leftover
// temporary files of those: anything else there is the player's.
bool is_game_file_name(std::string_view name);
} // namespace platform
// Empties every kept path at shut-down.
void free_cached_paths();

// Window size from resources/screen.txt: two decimal integers, each read as a
// text stream reads an int ("800 600px" gives 800 x 600), default 480 x 480
// (only a width to read: that width, height 480). A size outside
// min_window_size..max_window_size a side, or larger than the display when it
// is open, gives 480 x 480 (smaller still on a display smaller than that) and a
// line on stderr naming the file. False when the file is there but does not
// hold two usable numbers.
bool read_screen_size(int& width, int& height);

namespace platform {

// The window size screen.txt's numbers give (none read: nullopt), on a display
// of the given size (0 x 0: not known), and what is wrong with them.
struct screen_size_choice {
    int width = 480;
    int height = 480;
    bool usable = true;
    std::string complaint; // empty when the numbers are used as they stand
};
screen_size_choice choose_screen_size(std::optional<int> width, std::optional<int> height, int display_width,
                                      int display_height);
// What the bytes of a screen.txt give on a display of that size, as
// read_screen_size takes them: usable only when they hold two numbers that
// are used as they stand.
screen_size_choice read_screen_text(std::string_view bytes, int display_width, int display_height);

std::filesystem::path executable_path();

// Forget the kept paths so a test can point XDG_DATA_HOME somewhere new.
void reset_folders();

} // namespace platform
