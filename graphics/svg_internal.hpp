#pragma once
// What the SVG reader's files share; not for use outside them.

namespace agg::svg::detail {

inline bool is_space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Every number of a document goes through the installed number parser.
double convert_number(const char* text);

} // namespace agg::svg::detail
