#pragma once
// A path as bytes, as the game's UTF-16 text and as the player is shown it.
#include <filesystem>
#include <string>

namespace platform {

// A path's bytes and its UTF-16 text, the one way between the two. On Linux a
// path is bytes in no set encoding (a folder named in Latin-1 under a UTF-8
// home), and every byte must reach the open as it came. from_path keeps valid
// UTF-8 as its characters and holds every other byte b as the lone surrogate
// U+DC00 + b (U+DC80..U+DCFF), which no valid text holds; to_path gives each
// such surrogate back as its byte, so any path survives the round trip. Any
// other lone surrogate is written in UTF-8's three-byte form. Neither throws.
std::filesystem::path to_path(const std::u16string& path);
std::u16string from_path(const std::filesystem::path& path);
// A path as the player is shown it (stderr, message boxes, exception texts):
// always valid UTF-8, each byte that is not UTF-8 shown as U+FFFD.
std::string shown_path(const std::filesystem::path& path);

} // namespace platform
