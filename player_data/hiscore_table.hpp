#pragma once
// Each difficulty's hiscore table of at most ten records, kept in
// hiscore_<difficulty>.xml in the settings folder, and the names of the
// replay files that go with its records.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TiXmlElement;

struct tower_entry {
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::int32_t type = 0;    // tower kind, 0..6
    std::int32_t upgrade = 0; // tower level, 0..4

    bool operator==(const tower_entry&) const = default;
};

struct hiscore_entry {
    std::int32_t file_index = 0; // number of the replay file; distinct within a table
    std::u16string name;
    std::vector<tower_entry> towers; // in the game world's tower order

    bool operator==(const hiscore_entry&) const = default;
};

constexpr std::size_t hiscore_table_size = 10;
constexpr std::int32_t tower_kind_count = 7;
constexpr std::int32_t tower_level_count = 5;
// The cells of the largest board (26 by 22 grown three times by two each
// way): no record of a game holds more towers.
constexpr std::size_t max_record_towers = 32 * 28;
// A hiscore file larger than this is not read: ten records of a full largest
// board take about half of it.
constexpr std::size_t max_hiscore_file_bytes = 1024 * 1024;

class hiscore_table {
public:
    // Highest score first; equal scores keep their order of insertion, a new
    // record going behind the ones already there.
    using records_type = std::multimap<std::int32_t, hiscore_entry, std::greater<std::int32_t>>;

    explicit hiscore_table(std::int32_t difficulty = 0) : difficulty(difficulty) {}

    records_type::iterator insert(std::int32_t score, const hiscore_entry& entry);

    // Adds the records of the table's file. No file: true, table unchanged.
    // Each number is the one its attribute begins with (text_numbers::read_leading_decimal).
    // A damaged record (a score, file index or tower number with none to read,
    // a tower kind or level the game does not have, more towers than a board
    // has cells) is skipped and the others kept, and a file cut short gives
    // its whole records; the result is then false. A file that is no XML document
    // at all, or that cannot be read (stderr names it): false, nothing read.
    bool load(std::int32_t board_offset);
    // Writes the first ten records to the table's file; false when the file
    // could not be written (the old one is then left as it was). A file there
    // that does not read whole (damaged, unreadable, not a regular file, over
    // the cap) is first kept as hiscore_<difficulty>.xml.bad (.bad.1 and on
    // when that is taken), and nothing is written when that fails.
    bool save(std::int32_t board_offset) const;

    // The document of the file, and its reader, apart from the file.
    bool read(std::string_view bytes, std::int32_t board_offset);
    std::string write(std::int32_t board_offset) const;

    // Appends one `tower` element per tower to the parent, cells made relative
    // to the board offset.
    static void write_towers(const std::vector<tower_entry>& towers, TiXmlElement& parent, std::int32_t board_offset);

    records_type records;
    std::int32_t difficulty = 0;
};

std::u16string hiscore_file_path(std::int32_t difficulty);
// "replay_<difficulty>_<file_index>.txt", without a folder.
std::u16string replay_file_name(std::int32_t difficulty, std::int32_t file_index);

// The smallest file index from 0 up that no record of the table uses and
// whose replay file is not in the settings folder. A replay there that no
// record names is one of a record that could not be read (the copy of its
// damaged table still names it) or one the player keeps: it is never written
// over, in this run or a later one. A record that falls out of the ten takes
// its replay with it (dropped_file_indexes), which frees its index for the
// next record.
std::int32_t allocate_file_index(const hiscore_table& table);
// The file indexes of the records behind the first ten that none of the first
// ten uses: their replays go with them when the table is written.
std::vector<std::int32_t> dropped_file_indexes(const hiscore_table& table);
// Inserts the entry and returns its rank (the number of records in front of
// it) when that is below ten, else -1.
int insert_ranked(hiscore_table& table, std::int32_t score, const hiscore_entry& entry);
