#pragma once
// A player's file that does not read whole may still hold data that someone
// can recover by hand; it is kept beside the new one rather than written over.
#include <filesystem>
#include <functional>
#include <string_view>

namespace player_data {

// When the file at `path` is there, is not empty and `reads_whole` says its
// bytes are damaged, copies it to the same name with ".bad" added. False only
// when that copy could not be written: the caller must then leave the file as
// it is.
bool keep_damaged_file_aside(const std::filesystem::path& path,
                             const std::function<bool(std::string_view bytes)>& reads_whole);

} // namespace player_data
