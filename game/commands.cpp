/*
 * Keeps the recorded commands of a game and converts them to text and back. The text is a header
 * number followed by words such as "4,2,3", a command code with its fields. Reading goes from
 * read_command_file through read_commands, which splits the text, has parse_word take each word
 * apart and then checks ranges before adding a command. Writing goes the other way through
 * command_word. deserialize and serialize apply this to the one shared state, and both directions
 * need the same cell offset for cells to come back unchanged.
 */
#include "game/commands.hpp"

#include "game/board_geometry.hpp"
#include "platform/file_look.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

#include <cctype>
#include <type_traits>

namespace processor {
namespace {
processor_state the_state;
} // namespace

// The reference stays good after reset, which assigns to the same object instead of replacing it.
processor_state& state()
{
    return the_state;
}
} // namespace processor

namespace commands {

namespace {
std::string shifted(std::int32_t cell, std::int32_t offset)
{
    // Widened to 64 bits because the smallest 32-bit cell minus a positive offset would overflow.
    return std::to_string(std::int64_t{cell} - offset);
}
} // namespace

// The offset is taken off here and added again by read_commands: with offset 1, building type 2 at
// row 5, column 7 gives "3,4,6,2".
std::string command_word(const game_command& command, std::int32_t cell_offset)
{
    std::string word;
    command.visit([&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, wait_command>)
            word = "1," + std::to_string(c.count);
        else if constexpr (std::is_same_v<T, next_wave_command>)
            word = "2";
        else if constexpr (std::is_same_v<T, build_command>)
            word =
                "3," + shifted(c.row, cell_offset) + "," + shifted(c.col, cell_offset) + "," + std::to_string(c.type);
        else if constexpr (std::is_same_v<T, sell_command>)
            word = "4," + shifted(c.row, cell_offset) + "," + shifted(c.col, cell_offset);
        else if constexpr (std::is_same_v<T, upgrade_command>)
            word = "5," + shifted(c.row, cell_offset) + "," + shifted(c.col, cell_offset);
        else if constexpr (std::is_same_v<T, board_click_command>)
            word = "6," + shifted(c.row, cell_offset) + "," + shifted(c.col, cell_offset);
        else if constexpr (std::is_same_v<T, random_seed_command>)
            word = "7," + std::to_string(c.seed);
        else
            word = "8," + std::to_string(c.form_id) + "," + std::to_string(c.text_id);
    });
    return word;
}

} // namespace commands

namespace processor {

namespace {

bool is_space(char c)
{
    // A fixed set of characters, so the result does not depend on the locale as std::isspace does.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A whole field: an optional sign and digits, nothing else, within 32 bits.
bool parse_field(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        // Lets 2147483648 through because it is valid after a minus sign; the check after the loop
        // rejects it when positive. Stopping here also keeps v far from 64-bit overflow, however
        // many digits follow.
        if (v > std::int64_t{INT32_MAX} + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// The next white-space separated word from `pos`, or an empty view.
std::string_view next_word(std::string_view text, std::size_t& pos)
{
    // At the end of the text both loops stop at once and the view is empty, which callers take as
    // the end. The view points into text, so text must outlive it.
    while (pos < text.size() && is_space(text[pos]))
        ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_space(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// The least number of fields, indexed by command code; index 0 is only a filler, as codes start at
// 1.
constexpr int fields_of_code[9] = {0, 1, 0, 3, 2, 2, 2, 1, 2};

// Takes 64-bit values so that the sum of field and offset is tested before it is narrowed.
bool cell_on_board(std::int64_t row, std::int64_t col)
{
    return row >= 0 && row < board_state().rows && col >= 0 && col < board_state().columns;
}

std::string describe(std::size_t word_number, std::string_view word, const char* why)
{
    // Cut to 24 characters with unprintable ones replaced, so a binary or damaged file still gives
    // a short, readable message.
    std::string shown(word.substr(0, 24));
    for (char& c : shown)
        if (!std::isprint(static_cast<unsigned char>(c)))
            c = '?';
    return "command " + std::to_string(word_number) + " (\"" + shown + "\"): " + why;
}

} // namespace

// Checks form only; the number of fields and their ranges are left to read_commands. "12" fails
// for want of a comma, while "1" passes with no fields. out is written only on success.
bool parse_word(std::string_view word, word_fields& out)
{
    if (word.empty() || word[0] < '1' || word[0] > '8')
        return false;
    word_fields w;
    w.code = word[0] - '0';
    if (word.size() > 1) {
        if (word[1] != ',')
            return false;
        std::string_view rest = word.substr(2);
        // "2," carries no fields.
        while (!rest.empty() && w.field_count < 3) {
            const std::size_t comma = rest.find(',');
            const std::string_view field = rest.substr(0, comma);
            if (!parse_field(field, w.fields[w.field_count]))
                return false;
            ++w.field_count;
            if (comma == std::string_view::npos)
                break;
            rest = rest.substr(comma + 1);
            if (rest.empty())
                return false; // a "," at the end
        }
    }
    out = w;
    return true;
}

// Stops at the first bad word but keeps the commands before it in out, with words_read as their
// count. header changes only if the first word is a valid number.
read_status read_commands(std::string_view text, std::int32_t cell_offset, commands::command_list& out,
                          std::int32_t& header)
{
    out.clear();
    read_status status;
    std::size_t pos = 0;
    const std::string_view first = next_word(text, pos);
    std::int32_t header_value = 0;
    if (first.empty() || !parse_field(first, header_value)) {
        status.complete = false;
        status.error = first.empty() ? "the command file is empty" : "the command file has no header";
        return status;
    }
    header = header_value;

    for (;;) {
        const std::string_view word = next_word(text, pos);
        if (word.empty())
            break;
        // Counts from one for the messages. The limit itself is still accepted; the first word
        // beyond it ends the reading.
        const std::size_t number = status.words_read + 1;
        // A flood of commands no game could record would take seconds to
        // read and play.
        if (number > max_command_count) {
            status.complete = false;
            status.error = "more than " + std::to_string(max_command_count) + " commands, more than a game records";
            break;
        }
        word_fields w;
        if (!parse_word(word, w)) {
            status.complete = false;
            // "3,x" is reported as damaged fields, "9,1" as an unknown type.
            status.error =
                describe(number, word, word[0] >= '1' && word[0] <= '8' ? "damaged fields" : "unknown command type");
            break;
        }
        // Only too few fields are an error; surplus ones that were parsed are ignored, so "1,5,9"
        // waits 5.
        if (w.field_count < fields_of_code[w.code]) {
            status.complete = false;
            status.error = describe(number, word, "missing fields");
            break;
        }
        const std::int32_t* f = w.fields;
        const std::int64_t row = std::int64_t{f[0]} + cell_offset;
        const std::int64_t col = std::int64_t{f[1]} + cell_offset;
        // Codes 3 to 6 start with a row and a column. For the others row and col mean nothing and
        // must not be checked.
        const bool has_cell = w.code >= 3 && w.code <= 6;
        if (has_cell && !cell_on_board(row, col)) {
            status.complete = false;
            status.error = describe(number, word, "cell off the board");
            break;
        }
        if (w.code == 1 && (f[0] < 0 || f[0] > max_wait_count)) {
            status.complete = false;
            status.error = describe(number, word, "absurd wait");
            break;
        }
        // Narrowing loses nothing where it counts: r and c are used only by the codes whose cell
        // has passed the board check.
        const auto r = static_cast<std::int32_t>(row);
        const auto c = static_cast<std::int32_t>(col);
        switch (w.code) {
        case 1:
            out.emplace_back(commands::wait_command{f[0]});
            break;
        case 2:
            out.emplace_back(commands::next_wave_command{});
            break;
        case 3:
            out.emplace_back(commands::build_command{r, c, f[2]});
            break;
        case 4:
            out.emplace_back(commands::sell_command{r, c});
            break;
        case 5:
            out.emplace_back(commands::upgrade_command{r, c});
            break;
        case 6:
            out.emplace_back(commands::board_click_command{r, c});
            break;
        case 7:
            out.emplace_back(commands::random_seed_command{f[0]});
            break;
        default:
            out.emplace_back(commands::show_hint_command{f[0], f[1]});
            break;
        }
        ++status.words_read;
    }
    return status;
}

std::string write_commands(const commands::command_list& list, std::int32_t header, std::int32_t cell_offset)
{
    std::string out = std::to_string(header) + "\n";
    for (const auto& command : list) {
        // Board clicks are left out of the text although read_commands accepts them, so a list
        // containing them comes back shorter.
        if (command.empty() || command.which() == commands::board_click_kind)
            continue;
        out += commands::command_word(command, cell_offset);
        out += '\n';
    }
    return out;
}

// Replaces the recorded list; the playback list is not touched.
read_status deserialize(const std::u16string& path, std::int32_t cell_offset)
{
    return read_command_file(path, cell_offset, the_state.record_list, the_state.file_header);
}

read_status read_command_file(const std::u16string& path, std::int32_t cell_offset, commands::command_list& out,
                              std::int32_t& header)
{
    out.clear();
    std::string bytes;
    const auto file = platform::to_path(path);
    // A path that leads to nothing is not reported as an error: it gives an empty list and leaves
    // the header as it was. Anything but a regular file is refused before it is opened for
    // loading.
    const platform::file_look seen = platform::look_at(file);
    if (seen.leads_to == platform::file_look::kind::nothing)
        return {};
    if (seen.leads_to != platform::file_look::kind::regular || seen.size > max_command_file_size)
        return {false, "the command file is too large or cannot be read", 0};
    // The limit is passed again because the file may have grown since its size was looked at.
    if (!platform::load_file(file, bytes, max_command_file_size))
        return {false, "the command file cannot be read", 0};
    return read_commands(bytes, cell_offset, out, header);
}

bool serialize(const std::u16string& path, std::int32_t cell_offset)
{
    return platform::save_file(platform::to_path(path),
                               write_commands(the_state.record_list, the_state.file_header, cell_offset));
}

// Empties the two lists and keeps the rest of the state, such as the file header; reset puts
// everything back to its initial values.
void clear()
{
    the_state.record_list.clear();
    the_state.playback_list.clear();
}

void reset()
{
    the_state = processor_state{};
}

} // namespace processor
