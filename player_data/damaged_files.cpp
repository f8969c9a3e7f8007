#include "player_data/damaged_files.hpp"

#include "platform/safe_file.hpp"

#include <string>

namespace player_data {

bool keep_damaged_file_aside(const std::filesystem::path& path,
                             const std::function<bool(std::string_view bytes)>& reads_whole)
{
    std::string bytes;
    if (!platform::load_file(path, bytes) || bytes.empty() || reads_whole(bytes))
        return true;
    auto kept = path;
    kept += ".bad";
    return platform::save_file(kept, bytes);
}

} // namespace player_data
