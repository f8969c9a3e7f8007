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

} // namespace

std::size_t box_columns(int screen_width)
{
    // SDL's box on X draws with an X core font that matches its pattern:
    // under Xvfb with xfonts-base that is "fixed", 7 px a character, with
    // 15 px margins each side. A player's machine may match a proportional
    // face, or a larger one at 100 dpi, whose characters run wider: so a
    // character is reckoned at 9 px, and a tenth of the screen is left for
    // the box's frame and what a window manager adds around it.
    const int usable = screen_width - screen_width / 10 - 2 * 15;
    return std::max<std::size_t>(16, usable > 0 ? static_cast<std::size_t>(usable) / 9 : 0);
}

std::string break_box_lines(std::string_view text, std::size_t columns)
{
    columns = std::max<std::size_t>(columns, 1);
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

} // namespace platform
