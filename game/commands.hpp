#pragma once
// Game commands: every action that changes the course of a game, the two
// command lists of the processor, and the command text format in which
// replays and the tutorial are stored.
//
// The format: white-space separated words; the first is a decimal header,
// every further word one command: its code ("1" to "8", the kind + 1), then,
// when it has fields, "," and the fields separated by ",". Cells are stored
// relative to a cell offset (the board margin), so they refer to the default
// board. A board click is never written.
#include "foundation/ttl/variant.hpp"

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

namespace commands {

struct wait_command {
    std::int32_t count = 0; // the game advanced count + 1 ticks
};
struct next_wave_command {};
struct build_command {
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::int32_t type = 0;
};
struct sell_command {
    std::int32_t row = 0;
    std::int32_t col = 0;
};
struct upgrade_command {
    std::int32_t row = 0;
    std::int32_t col = 0;
};
struct board_click_command {
    std::int32_t row = 0;
    std::int32_t col = 0;
};
struct random_seed_command {
    std::int32_t seed = 0;
};
struct show_hint_command {
    std::int32_t form_id = 0;
    std::int32_t text_id = 0;
};

using game_command = ttl::var::variant<wait_command, next_wave_command, build_command, sell_command, upgrade_command,
                                       board_click_command, random_seed_command, show_hint_command>;

enum command_kind : int {
    wait_kind = 0,
    next_wave_kind,
    build_kind,
    sell_kind,
    upgrade_kind,
    board_click_kind,
    random_seed_kind,
    show_hint_kind,
};

using command_list = std::list<game_command>;

// The command's word of the text format, cells made relative to the offset
// (a board click gives its word too, though files never hold one).
std::string command_word(const game_command& command, std::int32_t cell_offset);

} // namespace commands

namespace processor {

// Everything the processor keeps, in one object, so start-up, shut-down,
// tools and tests put all of it back with one call (reset).
struct processor_state {
    // Every command is appended here as it happens, oldest first.
    commands::command_list record_list;
    // A replay takes its next command from the front.
    commands::command_list playback_list;
    // The header value of the last command file read; 0 until one is read.
    std::int32_t file_header = 0;
};
processor_state& state();

// One command word: its code and up to three fields.
struct word_fields {
    int code = 0;
    int field_count = 0;
    std::int32_t fields[3] = {0, 0, 0};
};

// False when the word is not a well-formed command word: a code other than
// 1-8, a second character other than ",", an empty or non-numeric field, or a
// number outside 32 bits.
bool parse_word(std::string_view word, word_fields& out);

// What reading a command file gave.
struct read_status {
    bool complete = true; // every word was a valid command
    std::string error;    // why reading stopped early, for the player
    std::size_t words_read = 0;
};

// Longest wait a command file may hold, in ticks: about a week of play.
constexpr std::int32_t max_wait_count = 1 << 24;
// Command files larger than this are not read.
constexpr std::size_t max_command_file_size = 16u * 1024u * 1024u;
// The most commands a command file may hold. A live game never records more
// (record_has_room in game/replay.hpp): an action every tick, with the wait
// behind it, fits over 65,536 ticks, longer than the longest wave schedule
// (about 45,000 ticks) with its end; faster input only fills the record
// sooner, after which the game takes no more actions.
constexpr std::size_t max_command_count = std::size_t{1} << 17;

// Reads a command text into `out` (emptied first). A damaged word (unknown
// code, missing or bad fields, an absurd wait, a cell off the board, one
// command more than max_command_count) ends the
// reading: the commands before it stay, so a replay plays up to the damage and
// then goes on as a live game. A text whose header is not a number gives no
// commands and leaves `header` as it was.
read_status read_commands(std::string_view text, std::int32_t cell_offset, commands::command_list& out,
                          std::int32_t& header);
// The text of a command list: header, then one word per line.
std::string write_commands(const commands::command_list& list, std::int32_t header, std::int32_t cell_offset);

// Replaces the record list with the commands of the file. A missing file gives
// an empty record list and keeps the header.
read_status deserialize(const std::u16string& path, std::int32_t cell_offset);
// Reads a command file into `out` (emptied first) as deserialize does, leaving
// the record list alone: a file can be checked before it replaces a game's.
read_status read_command_file(const std::u16string& path, std::int32_t cell_offset, commands::command_list& out,
                              std::int32_t& header);
// Writes the record list to the file through the safe save; false on failure.
bool serialize(const std::u16string& path, std::int32_t cell_offset);
// Empties both lists.
void clear();
// Puts the whole state back as before start-up: both lists empty, header 0.
void reset();

} // namespace processor
