// Any bytes as UserSettings<id>.xml: never a crash, the options stay in range,
// and what is written reads back the same.
#include "player_data/user_settings.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    user_settings record;
    read_user_settings_document(record, std::string_view(reinterpret_cast<const char*>(data), size));
    const user_options& o = record.options;
    if (o.music_volume < 0 || o.music_volume > max_volume || o.effects_volume < 0 || o.effects_volume > max_volume ||
        o.quick_game_type < 0 || o.quick_game_type >= difficulty_count)
        std::abort();
    const std::string written = user_settings_document(record);
    user_settings back;
    if (!read_user_settings_document(back, written) || back.statistics != record.statistics)
        std::abort();
    if (back.options != record.options)
        std::abort();
    return 0;
}
