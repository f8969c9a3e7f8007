#include "player_data/user_settings.hpp"

#include "platform/file_look.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "player_data/damaged_files.hpp"
#include "foundation/text_numbers.hpp"
#include "player_data/decimal.hpp"
#include "player_data/xml_text.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <tinyxml.h>
#include <unordered_map>

namespace {

void add_value(TiXmlElement& parent, const char* key, const std::string& value)
{
    TiXmlElement e(key);
    e.SetAttribute("value", value);
    parent.InsertEndChild(e);
}

// A missing count reads as 0, as ever: there is nothing of it to lose. One
// that is there with no number to read damages its row.
bool read_statistic_value(const TiXmlElement& e, const char* name, std::int32_t& value)
{
    const char* text = e.Attribute(name);
    value = 0;
    return !text || text_numbers::read_leading_decimal(text, value);
}

} // namespace

std::u16string user_settings_path(std::int32_t id)
{
    return get_settings_folder() + u"UserSettings" + player_data::decimal16(id) + u".xml";
}

std::u16string user_data_path(std::int32_t id)
{
    return get_settings_folder() + u"UserData" + player_data::decimal16(id) + u".txt";
}

void write_user_options(const user_options& options, TiXmlElement& parent)
{
    add_value(parent, "sound", options.sound ? "true" : "false");
    // "sound_wav" carries the music volume and "sound_music" the effects
    // volume; stored files depend on this pairing.
    add_value(parent, "sound_wav", player_data::decimal(options.music_volume));
    add_value(parent, "sound_music", player_data::decimal(options.effects_volume));
    add_value(parent, "quick_game_type", player_data::decimal(options.quick_game_type));
    std::string language;
    for (char16_t c : options.language)
        language += static_cast<char>(c & 0xFF);
    add_value(parent, "language", language);
    // A group name that is not valid UTF-16 cannot be stored; its default is.
    add_value(parent, "group_name",
              player_data::is_valid_utf16(options.group_name) ? player_data::encode_utf8(options.group_name)
                                                              : std::string());
}

bool read_user_options(user_options& options, const TiXmlElement& parent)
{
    const user_options defaults;
    bool all_read = true;
    for (const TiXmlElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* value = e->Attribute("value");
        if (!value)
            continue;
        const std::string key = e->ValueStr();
        if (key == "sound") {
            options.sound = std::string_view(value) == "true";
        } else if (key == "language") {
            if (std::strlen(value) > max_language_code_length) {
                options.language = defaults.language;
                all_read = false;
                continue;
            }
            std::u16string language;
            bool ascii = true;
            for (const char* p = value; *p; ++p) {
                const auto b = static_cast<unsigned char>(*p);
                ascii = ascii && b < 0x80;
                language.push_back(static_cast<char16_t>(b));
            }
            // Language codes are ASCII; anything else cannot name one.
            options.language = ascii ? language : defaults.language;
        } else if (key == "group_name") {
            options.group_name = player_data::decode_utf8(value).value_or(defaults.group_name);
            if (options.group_name.size() > max_stored_group_name_length) {
                options.group_name = defaults.group_name;
                all_read = false;
            }
        } else if (key == "sound_wav") {
            // A value with no number to read keeps the option as it was.
            if (text_numbers::read_leading_decimal(value, options.music_volume))
                options.music_volume = std::clamp(options.music_volume, 0, max_volume);
        } else if (key == "sound_music") {
            if (text_numbers::read_leading_decimal(value, options.effects_volume))
                options.effects_volume = std::clamp(options.effects_volume, 0, max_volume);
        } else if (key == "quick_game_type") {
            std::int32_t difficulty = 0;
            if (text_numbers::read_leading_decimal(value, difficulty))
                options.quick_game_type =
                    difficulty >= 0 && difficulty < difficulty_count ? difficulty : defaults.quick_game_type;
        }
    }
    return all_read;
}

void write_user_statistics(const statistics_table& table, TiXmlElement& parent)
{
    for (const statistic_record& row : table) {
        TiXmlElement e("statistic");
        e.SetAttribute("difficulty", row.difficulty);
        e.SetAttribute("average_level", row.average_level);
        e.SetAttribute("games_started", row.games_started);
        e.SetAttribute("finished_games", row.finished_games);
        parent.InsertEndChild(e);
    }
}

bool read_user_statistics(const TiXmlElement& parent, statistics_table& table)
{
    bool all_read = true;
    // Where each difficulty's row stands, so that a file of many rows costs
    // a look-up per row rather than a walk of the table, and whether that
    // row came from these elements.
    struct row_place {
        std::size_t index;
        bool read_here;
    };
    std::unordered_map<std::int32_t, row_place> place;
    std::size_t others = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        place.emplace(table[i].difficulty, row_place{i, false});
        if (table[i].difficulty < 0 || table[i].difficulty >= difficulty_count)
            ++others;
    }
    for (const TiXmlElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement()) {
        statistic_record row;
        // A row with no difficulty to read belongs to none, so it replaces
        // none; one with a count that has no number is passed over with it.
        // A difficulty the game does not have is still the row's own; it is
        // kept and written back as it was.
        if (!text_numbers::read_leading_decimal(e->Attribute("difficulty"), row.difficulty) ||
            !read_statistic_value(*e, "average_level", row.average_level) ||
            !read_statistic_value(*e, "games_started", row.games_started) ||
            !read_statistic_value(*e, "finished_games", row.finished_games)) {
            all_read = false;
            continue;
        }
        const auto it = place.find(row.difficulty);
        if (it != place.end()) {
            // Two rows of the file come to one difficulty (written twice, or
            // "1e3" beside a 1): the later one's values stand in the earlier
            // one's place, and the file is kept aside for the row that goes.
            if (it->second.read_here)
                all_read = false;
            table[it->second.index] = row;
            it->second.read_here = true;
        } else if (row.difficulty >= 0 && row.difficulty < difficulty_count) {
            place.emplace(row.difficulty, row_place{table.size(), true});
            table.push_back(row);
        } else if (others < max_statistics_rows - static_cast<std::size_t>(difficulty_count)) {
            ++others;
            place.emplace(row.difficulty, row_place{table.size(), true});
            table.push_back(row);
        } else {
            all_read = false; // more than the game writes back
        }
    }
    return all_read;
}

void put_statistic_record(statistics_table& table, const statistic_record& row)
{
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const statistic_record& r) { return r.difficulty == row.difficulty; });
    if (it != table.end())
        *it = row;
    else
        table.push_back(row);
}

std::string user_settings_document(const user_settings& record)
{
    TiXmlElement root("root");
    TiXmlElement options("options");
    TiXmlElement statistics("statistics");
    write_user_options(record.options, options);
    write_user_statistics(record.statistics, statistics);
    root.InsertEndChild(options);
    root.InsertEndChild(statistics);
    root.SetAttribute("version", "1");
    TiXmlDocument doc;
    doc.InsertEndChild(root);
    std::string out;
    out << doc;
    return out;
}

bool write_user_settings(const user_settings& record, std::int32_t id)
{
    return player_data::save_player_file(platform::to_path(user_settings_path(id)), user_settings_document(record),
                                         max_user_settings_bytes, [](std::string_view bytes) {
                                             user_settings old;
                                             bool whole = false;
                                             return read_user_settings_document(old, bytes, nullptr, &whole) && whole
                                                        ? std::string()
                                                        : "it does not read whole";
                                         });
}

bool read_user_settings_document(user_settings& record, std::string_view bytes, bool* options_read, bool* whole)
{
    if (options_read)
        *options_read = false;
    if (whole)
        *whole = false;
    TiXmlDocument doc;
    // A file cut short still gives its whole options and statistics rows.
    bool parsed_whole = false;
    if (!player_data::parse_document_or_whole_part(doc, bytes, 2, parsed_whole))
        return false;
    if (whole)
        *whole = parsed_whole;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return false;
    const TiXmlElement* options = root->FirstChildElement();
    if (!options || options->ValueStr() != "options")
        return false;
    if (!read_user_options(record.options, *options) && whole)
        *whole = false;
    if (options_read)
        *options_read = true;
    const TiXmlElement* statistics = options->NextSiblingElement();
    if (!statistics || statistics->ValueStr() != "statistics")
        return false;
    if (!read_user_statistics(*statistics, record.statistics) && whole)
        *whole = false;
    return true;
}

bool load_user_settings(user_settings& record, std::int32_t id, bool* options_read)
{
    if (options_read)
        *options_read = false;
    std::string bytes;
    if (player_data::load_player_file(platform::to_path(user_settings_path(id)), bytes, max_user_settings_bytes) !=
        player_data::player_file::read)
        return false;
    bool whole = false;
    const bool read = read_user_settings_document(record, bytes, options_read, &whole);
    // What the next write keeps aside is named now, where the player meets
    // it, not only when the file is written.
    if (!read || !whole)
        player_data::report_passed_over(
            platform::to_path(user_settings_path(id)),
            "what does not read whole (a damaged option or statistics row, two rows of one difficulty, or the "
            "file cut short)");
    return read;
}

void delete_user_files(std::int32_t id)
{
    platform::remove_file(platform::to_path(user_data_path(id)));
    platform::remove_file(platform::to_path(user_settings_path(id)));
}

bool unowned_user_files_there(std::int32_t id)
{
    bool there = false;
    for (const std::u16string& name : {user_settings_path(id), user_data_path(id)}) {
        const std::filesystem::path path = platform::to_path(name);
        if (!platform::look_at(path).there())
            continue;
        there = true;
        player_data::report_left_as_it_is(path, "no user of the users list owns it and its id is given to nobody");
    }
    return there;
}
