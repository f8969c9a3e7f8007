#pragma once
// The web logo: an SVG picture fetched from the server and shown by the splash
// at the next start. Its root element may carry a "url" attribute naming the
// web site a click on the splash opens.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace online {

extern const char web_logo_file_name[];
// A logo is a small picture; a megabyte is the most a download may be anyway,
// so no larger file in its place is one the game wrote.
constexpr std::size_t max_web_logo_file = 1024u * 1024u;

// True when the bytes read as an SVG document whose first element holds at
// least one child element and whose drawing has a finite size, not zero, in
// both directions: what the splash needs to draw it.
bool is_valid_logo(std::string_view bytes);

// The root element's "url" when the bytes are a valid logo and it is an
// http:// or https:// address; else empty.
std::string logo_site_address(std::string_view bytes);

// The logo kept in the settings folder, ready for the splash. A file that is
// not a valid logo is deleted and nothing is returned; no file, nothing.
std::optional<std::string> load_web_logo(const std::filesystem::path& settings_folder);

} // namespace online
