#pragma once
// Where the game reads its data and keeps the player's. Every path is built on
// first use and kept for the run; texts are UTF-16 like every other text in
// memory, with '/' separators and a trailing '/' on folders.
//
//   resources: <executable folder>/resources/
//   settings:  $XDG_DATA_HOME/<executable name>/ (default ~/.local/share/<name>/),
//              created on demand; <executable folder>/settings/ when that fails.
#include <filesystem>
#include <string>

const std::u16string& get_executable_folder();
const std::u16string& get_resources_folder();
const std::u16string& get_resources_dat_path();
const std::u16string& get_cached_resources_dat_path();
const std::u16string& get_settings_folder();
// A second copy of the settings folder for the skin loader's worker thread,
// which must not race the main thread's first build of the kept paths.
const std::u16string& get_settings_folder_copy();
// Empties every kept path at shut-down.
void free_cached_paths();

// Window size from resources/screen.txt: two decimal integers, default 480 x 480.
// Absurd sizes are clamped so the board can never get a cell below a usable size
// or a buffer larger than memory allows.
// False when the file is there but does not hold two usable numbers: the
// sizes given are then what could be read, the rest 480, all clamped.
bool read_screen_size(int& width, int& height);

namespace platform {

constexpr int min_window_size = 120;
constexpr int max_window_size = 4096;

// UTF-16 path text to a path for the C++ library (UTF-8 on Linux). A path
// that is not valid UTF-16 throws std::invalid_argument.
std::filesystem::path to_path(const std::u16string& path);
std::u16string from_path(const std::filesystem::path& path);

std::filesystem::path executable_path();

// Forget the kept paths so a test can point XDG_DATA_HOME somewhere new.
void reset_folders();

} // namespace platform
