#pragma once
// The statistics identity: eight random characters '1'..'Z', scrambled into
// sixteen letters 'a'..'p' and kept in remote.dat in the settings folder.
// It is made once and then sent with every statistics request and upload.
#include <filesystem>
#include <string>

namespace online {

// The identity file's name in the settings folder.
extern const char identity_file_name[];

// True for the identity's own form: exactly sixteen letters 'a'..'p'.
bool is_identity_text(const std::string& text);

// The identity in `settings_folder`/remote.dat when its first line has the
// identity's form; else empty.
std::string read_identity(const std::filesystem::path& settings_folder);

// The identity kept in the folder; when there is none in its own form (no
// file, an empty or damaged one), a new one is made and saved over it. Empty
// only when no new one can be made (no random source) or saved.
std::string read_or_make_identity(const std::filesystem::path& settings_folder);

// Eight characters drawn uniformly from '1'..'Z' with the operating system's
// random source; empty when the source fails.
std::string make_identity_plain();

// A new scrambled identity: eight characters drawn uniformly from '1'..'Z'
// with the operating system's random source, scrambled under the key text
// (the local date's day number). Empty when the random source fails.
std::string make_identity(const std::string& key_text);

// The Julian day number of a calendar date, and of today's local date.
long julian_day_number(int year, unsigned month, unsigned day);
long local_julian_day_number();

} // namespace online
