#pragma once
// Each user's options and statistics, kept in UserSettings<id>.xml in the
// settings folder, and the removal of a user's files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TiXmlElement;

struct user_options {
    bool sound = true;                // music on; off pauses the audio engine
    std::int32_t music_volume = 30;   // 0..64, stored under "sound_wav"
    std::int32_t effects_volume = 30; // 0..64, stored under "sound_music"
    std::int32_t quick_game_type = 0; // the difficulty chosen last, 0..3
    std::u16string language = u"en";  // language code of the texts (ASCII)
    std::u16string group_name;        // remembered second text of the publish-score dialog

    bool operator==(const user_options&) const = default;
};

struct statistic_record {
    std::int32_t difficulty = 0;
    std::int32_t average_level = 0;
    std::int32_t games_started = 0;
    std::int32_t finished_games = 0;

    bool operator==(const statistic_record&) const = default;
};

using statistics_table = std::vector<statistic_record>;

struct user_settings {
    explicit user_settings(std::u16string user_name = {}) : name(std::move(user_name)) {}

    std::u16string name; // not written to the file
    user_options options;
    statistics_table statistics;
};

constexpr std::int32_t max_volume = 64;
constexpr std::int32_t difficulty_count = 4;
// The group box of the publish dialog takes no more UTF-16 units than a
// user's name may hold.
constexpr std::size_t max_group_name_length = 30;
// The longest group name and language code a settings file is read with;
// a longer one is passed over as damaged (the text's default is used). The
// group's bound leaves room for names typed before the box had its limit.
// Even when every character of both must be escaped (six bytes at most, as
// "&quot;") the file stays far under max_user_settings_bytes, so a settings
// file the game reads is always one it can write back.
constexpr std::size_t max_stored_group_name_length = 4096;
constexpr std::size_t max_language_code_length = 64;
// A settings file larger than this is not read: the game writes well under a
// kilobyte (six options and a row per difficulty), never more than 56,623
// bytes (the longest texts of the worst characters and max_statistics_rows
// rows of the widest numbers).
constexpr std::size_t max_user_settings_bytes = 64 * 1024;
// The most statistics rows a settings file is read with: a row per
// difficulty the game has, and rows of other difficulties (kept as they are)
// up to this many in all; one more is passed over as damaged. Written at
// their widest (123 bytes each) they stay under the cap beside the longest
// texts, so such a file too is always one the game can write back.
constexpr std::size_t max_statistics_rows = 256;

std::u16string user_settings_path(std::int32_t id);
std::u16string user_data_path(std::int32_t id);

// Replaces the settings file of the id; false when it cannot be written (the
// old file is then left as it was). A file there that does not read whole
// (damaged, unreadable, not a regular file, over the cap) is first kept as
// UserSettings<id>.xml.bad (.bad.1 and on when that is taken), and nothing
// is written when that fails.
bool write_user_settings(const user_settings& record, std::int32_t id);

// Reads the settings file of the id into the record. True only when both the
// options and the statistics were found; a missing or foreign file leaves the
// record as it was, and so does one that cannot be read (stderr names it). A
// file whose options were read but whose statistics are
// missing gives false with the options kept in the record and, when asked
// for, `options_read` set.
bool load_user_settings(user_settings& record, std::int32_t id, bool* options_read = nullptr);

// The document of a settings file, and its reader, apart from the file. A
// document cut short gives its whole option elements and statistics rows;
// `whole`, when asked for, tells whether the document was read whole:
// nothing in it passed over, no statistics row replaced by a later one.
std::string user_settings_document(const user_settings& record);
bool read_user_settings_document(user_settings& record, std::string_view bytes, bool* options_read = nullptr,
                                 bool* whole = nullptr);

void write_user_options(const user_options& options, TiXmlElement& parent);
// A number is the one its value begins with (see text_numbers::read_leading_decimal); a
// value with none keeps the option as it was. False when a text longer than
// its stored bound was passed over (its default is used), so the file is
// kept aside before it is written over.
bool read_user_options(user_options& options, const TiXmlElement& parent);
void write_user_statistics(const statistics_table& table, TiXmlElement& parent);
// Numbers are read as options' are. A later row replaces an earlier one of
// the same difficulty in its place, whatever the difficulty: a row of one the
// game does not have is kept as it is, up to max_statistics_rows. False when
// two rows of the elements came to one difficulty, and when a row was passed
// over: one whose difficulty, or a count of which, has no number to read (it
// never replaces another), or one past that bound. A missing count is 0.
bool read_user_statistics(const TiXmlElement& parent, statistics_table& table);

// Replaces the first row of the same difficulty, or appends the row.
void put_statistic_record(statistics_table& table, const statistic_record& row);

// Removes UserData<id>.txt and UserSettings<id>.xml; missing files are fine.
void delete_user_files(std::int32_t id);

// Whether UserSettings<id>.xml or UserData<id>.txt is there (anything at the
// name; nothing is opened or followed), for an id no user of the list holds:
// files of a list lost or edited by hand, or of a deletion that could not
// remove them. They are still a player's data, so the id is given to nobody;
// stderr names each file once.
bool unowned_user_files_there(std::int32_t id);
