#pragma once
// The new-version offer. The statistics request's answer is a version file:
// line 1 the latest version ("1.2"), line 2 the address to download it from.
// It is kept as version.dat and read at the next start.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace online {

extern const char version_file_name[];
// The game's own version.
extern const char program_version[];

struct version_offer {
    std::string version; // as the file gives it, "1.2"
    std::string address; // an http:// or https:// address
};

// Line 1 of the bytes when it is a version number (one to four decimal
// numbers of up to nine digits joined by dots), else nothing. Lines end at a
// line feed; a carriage return before it is part of the line end.
std::optional<std::string> version_line(std::string_view bytes);

// True when `candidate` is a higher version than `current` (compared number
// by number, a missing number counting as 0). Both must be version numbers.
bool is_newer_version(const std::string& candidate, const std::string& current);

// The offer the bytes of a version file make to a program of version
// `current`: only a newer version with a web address to open.
std::optional<version_offer> parse_version_offer(std::string_view bytes, const std::string& current = program_version);

// The offer of the version.dat in the settings folder (no file: none).
std::optional<version_offer> read_version_offer(const std::filesystem::path& settings_folder);

} // namespace online
