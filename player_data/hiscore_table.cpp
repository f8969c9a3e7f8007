/*
 * Holds one difficulty's records in score order and turns them into an XML document and back, with
 * tower cells stored relative to the board offset: write subtracts the offset and read adds it
 * again, so both need the same one. load and save put file handling around these two, and save
 * also runs read on the file it is about to replace. The map may hold more than ten records. Only
 * the document is cut to ten, while insert_ranked and dropped_file_indexes count places against
 * the same limit.
 */
#include "player_data/hiscore_table.hpp"

#include "platform/file_look.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "player_data/damaged_files.hpp"
#include "foundation/text_numbers.hpp"
#include "player_data/decimal.hpp"
#include "player_data/xml_text.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <tinyxml.h>

namespace {

// A cell read back with the board offset added; nothing when the sum leaves
// 32 bits (only a damaged file has such numbers).
bool add_offset(std::int32_t stored, std::int32_t board_offset, std::int32_t& cell)
{
    // Two 32-bit values cannot overflow in 64 bits: 2147483647 + 1 gives 2147483648, which the
    // range check refuses, leaving cell untouched.
    const std::int64_t sum = std::int64_t{stored} + board_offset;
    if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
        return false;
    cell = static_cast<std::int32_t>(sum);
    return true;
}

// One missing or unusable attribute gives nothing for the whole tower, and read then drops the
// record it belongs to. Row and col pass through locals because the stored numbers are not board
// cells until the offset is added.
std::optional<tower_entry> read_tower(const TiXmlElement& e, std::int32_t board_offset)
{
    tower_entry t;
    std::int32_t row = 0, col = 0;
    if (!text_numbers::read_leading_decimal(e.Attribute("row"), row) ||
        !text_numbers::read_leading_decimal(e.Attribute("col"), col) ||
        !text_numbers::read_leading_decimal(e.Attribute("type"), t.type) ||
        !text_numbers::read_leading_decimal(e.Attribute("upgrade"), t.upgrade))
        return std::nullopt;
    if (!add_offset(row, board_offset, t.row) || !add_offset(col, board_offset, t.col))
        return std::nullopt;
    // The hiscore map builds these towers again; a kind or level that does not
    // exist marks the record as damaged.
    if (t.type < 0 || t.type >= tower_kind_count || t.upgrade < 0 || t.upgrade >= tower_level_count)
        return std::nullopt;
    return t;
}

} // namespace

hiscore_table::records_type::iterator hiscore_table::insert(std::int32_t score, const hiscore_entry& entry)
{
    // A multimap inserts behind the records of equal key.
    return records.insert({score, entry});
}

void hiscore_table::write_towers(const std::vector<tower_entry>& towers, TiXmlElement& parent,
                                 std::int32_t board_offset)
{
    for (const tower_entry& t : towers) {
        TiXmlElement e("tower");
        // Wrapping arithmetic: a board offset never makes a real cell overflow.
        e.SetAttribute("row", static_cast<std::int32_t>(static_cast<std::uint32_t>(t.row) -
                                                        static_cast<std::uint32_t>(board_offset)));
        e.SetAttribute("col", static_cast<std::int32_t>(static_cast<std::uint32_t>(t.col) -
                                                        static_cast<std::uint32_t>(board_offset)));
        e.SetAttribute("type", t.type);
        e.SetAttribute("upgrade", t.upgrade);
        // The parent takes a copy, so the attributes must be set before this line.
        parent.InsertEndChild(e);
    }
}

std::string hiscore_table::write(std::int32_t board_offset) const
{
    TiXmlElement root("root");
    std::size_t written = 0;
    // Iteration runs from the highest score down, so the tenth place is the cut; lower records
    // stay in the map and are just left out of the document.
    for (auto it = records.begin(); it != records.end() && written < hiscore_table_size; ++it, ++written) {
        TiXmlElement record("record");
        record.SetAttribute("name", player_data::encode_utf8(it->second.name));
        record.SetAttribute("score", it->first);
        record.SetAttribute("file_index", it->second.file_index);
        write_towers(it->second.towers, record, board_offset);
        root.InsertEndChild(record);
    }
    // Must come before the document takes its copy of the root, or the version would be missing
    // from the text.
    root.SetAttribute("version", "1");
    TiXmlDocument doc;
    doc.InsertEndChild(root);
    std::string out;
    out << doc;
    return out;
}

// Adds to the records already held without clearing them, so reading the same bytes twice doubles
// them. A false result may still come with records added.
bool hiscore_table::read(std::string_view bytes, std::int32_t board_offset)
{
    TiXmlDocument doc;
    // A file cut short still gives its whole records.
    bool whole = true;
    if (!player_data::parse_document_or_whole_part(doc, bytes, 1, whole))
        return false;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return false;
    // A document cut short starts as false, so the caller hears of the loss even when each record
    // left in it reads well.
    bool all_read = whole;
    for (const TiXmlElement* r = root->FirstChildElement(); r; r = r->NextSiblingElement()) {
        hiscore_entry entry;
        std::int32_t score = 0;
        bool ok = text_numbers::read_leading_decimal(r->Attribute("score"), score) &&
                  text_numbers::read_leading_decimal(r->Attribute("file_index"), entry.file_index);
        if (ok) {
            // A record without a name attribute is kept with an empty name; one whose name does
            // not decode is dropped.
            if (const char* name = r->Attribute("name")) {
                auto decoded = player_data::decode_utf8(name);
                ok = decoded.has_value();
                if (ok)
                    entry.name = std::move(*decoded);
            }
        }
        // Testing ok here ends the walk at the first bad tower, and skips it for a record whose
        // own attributes already failed.
        for (const TiXmlElement* t = r->FirstChildElement(); ok && t; t = t->NextSiblingElement()) {
            auto tower = read_tower(*t, board_offset);
            // No board holds more towers than cells: a record with more is
            // none the game wrote, and its map would take ages to build.
            ok = tower.has_value() && entry.towers.size() < max_record_towers;
            // The size was compared before this push: with 895 towers held the 896th goes in, with
            // 896 held the next one fails the record.
            if (ok)
                entry.towers.push_back(*tower);
        }
        // A damaged record costs only itself.
        if (ok)
            insert(score, entry);
        else
            all_read = false;
    }
    return all_read;
}

bool hiscore_table::load(std::int32_t board_offset)
{
    std::string bytes;
    switch (player_data::load_player_file(platform::to_path(hiscore_file_path(difficulty)), bytes,
                                          max_hiscore_file_bytes)) {
    case player_data::player_file::missing:
        return true;
    case player_data::player_file::unreadable:
        return false;
    case player_data::player_file::read:
        break;
    }
    // On failure the records that did read stay in the table, so the caller can go on with them.
    if (read(bytes, board_offset))
        return true;
    player_data::report_passed_over(
        platform::to_path(hiscore_file_path(difficulty)),
        "what does not read whole (a damaged record, or one with more towers than a board has cells)");
    return false;
}

bool hiscore_table::save(std::int32_t board_offset) const
{
    return player_data::save_player_file(platform::to_path(hiscore_file_path(difficulty)), write(board_offset),
                                         max_hiscore_file_bytes, [&](std::string_view bytes) {
                                             // The bytes here are those of the old file, read into
                                             // a table of their own so that this one gains no
                                             // records from the check. An empty answer lets the
                                             // file be written over; a text has it kept aside
                                             // first.
                                             hiscore_table old(difficulty);
                                             return old.read(bytes, board_offset) ? std::string()
                                                                                  : "it does not read whole";
                                         });
}

std::u16string hiscore_file_path(std::int32_t difficulty)
{
    // The name is joined on directly, so the folder string must bring its own trailing separator.
    return get_settings_folder() + u"hiscore_" + player_data::decimal16(difficulty) + u".xml";
}

std::u16string replay_file_name(std::int32_t difficulty, std::int32_t file_index)
{
    return u"replay_" + player_data::decimal16(difficulty) + u"_" + player_data::decimal16(file_index) + u".txt";
}

std::int32_t allocate_file_index(const hiscore_table& table)
{
    std::set<std::int32_t> used;
    // Records behind the tenth count as well: their indexes stay taken for as long as they are in
    // the map.
    for (const auto& [score, entry] : table.records)
        used.insert(entry.file_index);
    // Whatever stands under a replay's name (a link too, followed nowhere)
    // keeps it; a name that cannot be looked at counts as free, as the write
    // of the replay then tells.
    const auto taken = [&](std::int32_t index) {
        // The disk is looked at only for an index that no record uses.
        return used.count(index) ||
               platform::look_at(platform::to_path(get_settings_folder() + replay_file_name(table.difficulty, index)))
                   .there();
    };
    // With records using 0, 1 and 3 and no replay file under index 2, the result is 2.
    std::int32_t index = 0;
    while (taken(index))
        ++index;
    return index;
}

std::vector<std::int32_t> dropped_file_indexes(const hiscore_table& table)
{
    std::set<std::int32_t> kept;
    std::vector<std::int32_t> dropped;
    std::size_t place = 0;
    // Walking in rank order means kept is complete before the eleventh record is reached, so one
    // pass is enough. If the first ten use 0 to 9 and the next three use 3, 12 and 12, the result
    // is 12 alone, once.
    for (const auto& [score, entry] : table.records) {
        if (place++ < hiscore_table_size)
            kept.insert(entry.file_index);
        else if (!kept.count(entry.file_index) &&
                 std::find(dropped.begin(), dropped.end(), entry.file_index) == dropped.end())
            dropped.push_back(entry.file_index);
    }
    return dropped;
}

int insert_ranked(hiscore_table& table, std::int32_t score, const hiscore_entry& entry)
{
    const auto it = table.insert(score, entry);
    const auto rank = std::distance(table.records.begin(), it);
    // The new record goes behind equal scores: a 300 added to 500, 300, 300 gets rank 3. With -1
    // the record still stays in the map, where dropped_file_indexes can find it.
    return rank < static_cast<std::ptrdiff_t>(hiscore_table_size) ? static_cast<int>(rank) : -1;
}
