#include "platform/box_text.hpp"

#include <algorithm>

namespace platform {

namespace {

// A UTF-8 continuation byte: never the first of a character.
bool continues(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char b) { return !continues(b); }));
}

// The bytes of the first `count` characters of the text (all of it when
// shorter).
std::size_t bytes_of(std::string_view text, std::size_t count)
{
    std::size_t i = 0;
    for (; i < text.size(); ++i)
        if (!continues(text[i]) && count-- == 0)
            break;
    return i;
}

// Where a word longer than a line is cut: after the last '/' among its first
// `columns` characters, so that a path breaks between its folders; else at
// the line's end. Never a piece of a '/' alone, and never inside a character.
std::size_t cut_of(std::string_view word, std::size_t columns)
{
    const std::size_t end = bytes_of(word, columns);
    const std::size_t slash = word.substr(0, end).rfind('/');
    return slash != std::string_view::npos && slash > 0 ? slash + 1 : end;
}

void break_paragraph(std::string_view text, std::size_t columns, std::string& out)
{
    if (characters(text) <= columns) {
        out += text;
        return;
    }
    // A line is empty only before the paragraph's first word: spaces before
    // that word (an indent) stay where they fit, as between words on a line.
    std::string line;
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', i);
        if (start == std::string_view::npos)
            break; // spaces at the end go with the break before them
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::size_t gap = start - i;
        std::string_view word = text.substr(start, end - start);
        i = end;
        std::size_t width = characters(word);
        if (used + gap + width <= columns) {
            line.append(text.substr(start - gap, gap + word.size()));
            used += gap + width;
            continue;
        }
        if (!line.empty()) {
            out += line;
            out += '\n';
        }
        while (width > columns) {
            const std::size_t cut = cut_of(word, columns);
            out += word.substr(0, cut);
            out += '\n';
            word.remove_prefix(cut);
            width = characters(word);
        }
        line.assign(word);
        used = width;
    }
    out += line;
}

// The text broken into lines of at most `columns` characters, with no bound
// on their number.
std::string break_lines(std::string_view text, std::size_t columns)
{
    std::string out;
    out.reserve(text.size() + text.size() / columns + 1);
    for (;;) {
        const std::size_t end = text.find('\n');
        break_paragraph(text.substr(0, end), columns, out);
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        text.remove_prefix(end + 1);
    }
}

std::size_t lines_of(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// What stands for the text left out: ASCII, as SDL's box on X draws with the
// X server's core fonts in the locale the game runs in. Under a C locale a
// "\u2026" is no character the box can draw (under Xvfb its line showed
// nothing past it), and in a UTF-8 one it comes from a taller face than the
// rest, which makes every line of the box taller (18 px, not 15).
constexpr std::string_view ellipsis = "...";

// The mark as a text of at most `room` characters holds it.
std::string_view ellipsis_in(std::size_t room)
{
    return ellipsis.substr(0, std::min(room, ellipsis.size()));
}

// Calls `each` with every word of the text (what lies between spaces and line
// breaks) and with every space or line break, in order.
template <typename Each>
void for_each_piece(std::string_view text, Each each)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\n') {
            each(text.substr(i, 1));
            ++i;
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" \n", i), text.size());
        each(text.substr(i, end - i));
        i = end;
    }
}

std::size_t longest_word(std::string_view text)
{
    std::size_t longest = 0;
    for_each_piece(text, [&](std::string_view piece) { longest = std::max(longest, characters(piece)); });
    return longest;
}

// The text with each word longer than `keep` characters shortened to `keep`:
// its start and its end around "...". The end gets the odd character, as a
// path's file name tells more than its first folder.
std::string shorten_words(std::string_view text, std::size_t keep)
{
    const std::string_view mark = ellipsis_in(keep);
    std::string out;
    out.reserve(text.size());
    for_each_piece(text, [&](std::string_view word) {
        const std::size_t count = characters(word);
        if (count <= keep) {
            out += word;
            return;
        }
        const std::size_t kept = keep - mark.size();
        const std::size_t tail = kept - kept / 2;
        const std::size_t head = kept - tail;
        out += word.substr(0, bytes_of(word, head));
        out += mark;
        out += word.substr(bytes_of(word, count - tail));
    });
    return out;
}

// The broken text's first and last lines, as many as `rows` allows with a
// line "..." (as much of it as `columns` holds) between them for those left
// out.
std::string drop_middle_lines(std::string_view broken, std::size_t columns, std::size_t rows)
{
    const std::size_t count = lines_of(broken);
    if (count <= rows)
        return std::string(broken);
    const std::size_t head = rows / 2;
    const std::size_t tail = rows - 1 - head;
    std::size_t head_end = 0; // the bytes of the first `head` lines, with their breaks
    for (std::size_t n = 0; n < head; ++n)
        head_end = broken.find('\n', head_end) + 1;
    std::size_t tail_start = broken.size(); // where the last `tail` lines begin
    for (std::size_t n = 0; n < tail; ++n)
        tail_start = broken.rfind('\n', tail_start - 1);
    std::string out(broken.substr(0, head_end));
    out += ellipsis_in(columns);
    if (tail > 0)
        out += broken.substr(tail_start);
    return out;
}

} // namespace

std::size_t box_columns(int screen_width)
{
    // SDL's box on X draws with an X core font that matches its pattern:
    // under Xvfb with xfonts-base that is "fixed", 7 px a character, with
    // 15 px margins each side. A player's machine may match a larger face:
    // with xfonts-100dpi first in the font path it is a Courier of 10 px a
    // character, with 17 px margins. So a character is reckoned at 10 px and
    // the margins at 17, and a tenth of the screen is left for the box's
    // frame and what a window manager adds around it.
    const int usable = screen_width - screen_width / 10 - 2 * 17;
    return std::max<std::size_t>(16, usable > 0 ? static_cast<std::size_t>(usable) / 10 : 0);
}

std::size_t box_rows(int screen_height)
{
    // Under Xvfb the box takes 15 px a line (the fixed font's 13 and 2
    // between) and 82 px besides: the margins, the gap and the OK button,
    // whose height follows the font's. A larger face at 100 dpi runs taller
    // (17 px a line and 94 px besides): so a line is reckoned at 20 px and
    // the rest at 120 px, and a tenth of
    // the screen is left for a window manager's title bar. SDL puts the box a
    // third of the space it leaves above it, so a box no taller than the
    // screen lies within it.
    const int usable = screen_height - screen_height / 10 - 120;
    return std::max<std::size_t>(5, usable > 0 ? static_cast<std::size_t>(usable) / 20 : 0);
}

std::string break_box_lines(std::string_view text, std::size_t columns, std::size_t rows)
{
    columns = std::max<std::size_t>(columns, 1);
    rows = std::max<std::size_t>(rows, 1);
    std::string out = break_lines(text, columns);
    if (lines_of(out) <= rows)
        return out;
    const std::size_t longest = longest_word(text);
    if (longest > columns) {
        // A word cut to a line's width takes one line; the longest cut that
        // still fits keeps the most of each long word. `fit` fits, `over`
        // does not.
        std::string shortest = break_lines(shorten_words(text, columns), columns);
        if (lines_of(shortest) > rows)
            return drop_middle_lines(shortest, columns, rows);
        std::size_t fit = columns;
        std::size_t over = longest;
        out = std::move(shortest);
        while (over - fit > 1) {
            const std::size_t keep = fit + (over - fit) / 2;
            std::string tried = break_lines(shorten_words(text, keep), columns);
            if (lines_of(tried) <= rows) {
                fit = keep;
                out = std::move(tried);
            } else {
                over = keep;
            }
        }
        return out;
    }
    return drop_middle_lines(out, columns, rows);
}

} // namespace platform
