// The path tokenizer: commands and numbers of path data and point lists.
#include "graphics/svg_internal.hpp"
#include "graphics/svg_reader.hpp"

#include <cstring>

namespace agg::svg {

using detail::convert_number;

path_tokenizer::path_tokenizer()
{
    // Signs count as commands so that one ends the number before it: "10-5" reads as 10, then -5.
    init_char_mask(commands_mask_, "+-MmZzLlHhVvCcSsQqTtAaFfPp");
    init_char_mask(numeric_mask_, ".Ee0123456789");
    init_char_mask(separators_mask_, " ,\t\n\r");
}

void path_tokenizer::init_char_mask(unsigned char* mask, const char* chars)
{
    std::memset(mask, 0, 256 / 8);
    for (; *chars; ++chars) {
        unsigned c = static_cast<unsigned char>(*chars);
        // One bit per character code: 'M' is 77, so it sets bit 5 of byte 9.
        mask[c >> 3] |= static_cast<unsigned char>(1 << (c & 7));
    }
}

void path_tokenizer::set_path_str(const char* str)
{
    // Only the pointer is kept, so the text must outlive the calls to next().
    path_ = str;
    last_command_ = 0;
    last_number_ = 0.0;
}

bool path_tokenizer::next()
{
    if (path_ == nullptr)
        return false;

    while (*path_ && !is_command(static_cast<unsigned char>(*path_)) &&
           !is_numeric(static_cast<unsigned char>(*path_))) {
        if (!is_separator(static_cast<unsigned char>(*path_)))
            throw exception("path_tokenizer::next : Invalid Character %c", *path_);
        ++path_;
    }
    if (*path_ == 0)
        return false;

    if (is_command(static_cast<unsigned char>(*path_))) {
        // A sign leaves last_command_ alone, so in "M10-5" both numbers are reported under 'M'.
        if (*path_ == '-' || *path_ == '+')
            return parse_number();
        last_command_ = *path_++;
        while (*path_ && is_separator(static_cast<unsigned char>(*path_)))
            ++path_;
        // A command that ends the text, such as a final 'z', still counts as a token; last_number_
        // keeps its earlier value.
        if (*path_ == 0)
            return true;
    }
    // In "zM5 5" nothing is consumed here after 'z', so the following call starts at 'M'.
    return parse_number();
}

double path_tokenizer::next(char cmd)
{
    if (!next())
        throw exception("parse_path: Unexpected end of path");
    // A new command letter before the expected number changes last_command_ and is caught here.
    if (last_command() != cmd)
        throw exception("parse_path: Command %c: bad or missing parameters", cmd);
    return last_number();
}

bool path_tokenizer::parse_number()
{
    char buf[256];
    char* buf_ptr = buf;
    // Stopping at 255 characters leaves room for the terminating zero.
    while (buf_ptr < buf + 255 && (*path_ == '-' || *path_ == '+'))
        *buf_ptr++ = *path_++;
    while (buf_ptr < buf + 255 && is_numeric(static_cast<unsigned char>(*path_)))
        *buf_ptr++ = *path_++;
    *buf_ptr = 0;
    last_number_ = convert_number(buf);
    return true;
}

} // namespace agg::svg
