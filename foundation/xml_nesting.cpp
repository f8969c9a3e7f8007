#include "foundation/xml_nesting.hpp"

#include <cctype>
#include <cstddef>

namespace {

bool starts_with(std::string_view bytes, std::size_t at, std::string_view prefix, bool any_case = false)
{
    if (bytes.size() - at < prefix.size())
        return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        char c = bytes[at + k];
        if (any_case && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[k])
            return false;
    }
    return true;
}

// Where the parser would go on after a construct that ends with `end`.
std::size_t past(std::string_view bytes, std::size_t from, std::string_view end)
{
    const std::size_t at = bytes.find(end, from);
    return at == std::string_view::npos ? bytes.size() : at + end.size();
}

} // namespace

bool xml_nesting_within(std::string_view bytes, int max_depth)
{
    bytes = bytes.substr(0, bytes.find('\0')); // the library reads a C string
    int depth = 0;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        if (bytes[i] != '<') {
            ++i;
            continue;
        }
        if (starts_with(bytes, i, "<?xml", true)) {
            // Its values may hold '>' and so end later than any other markup;
            // our files never have one inside an element.
            if (depth > 0)
                return false;
            i = past(bytes, i + 1, ">");
            continue;
        }
        if (starts_with(bytes, i, "<!--")) {
            i = past(bytes, i + 4, "-->");
            continue;
        }
        if (starts_with(bytes, i, "<![CDATA[")) {
            i = past(bytes, i + 9, "]]>");
            continue;
        }
        const auto next = static_cast<unsigned char>(i + 1 < n ? bytes[i + 1] : '\0');
        if (next == '/') {
            if (depth > 0)
                --depth;
            i = past(bytes, i + 2, ">");
            continue;
        }
        const bool name_start = (next < 127 && std::isalpha(next)) || next == '_' || next >= 127;
        if (!name_start) {
            i = past(bytes, i + 1, ">"); // markup the library keeps unread
            continue;
        }
        if (++depth > max_depth)
            return false;
        // The rest of the start tag; a '>' inside a quoted value does not end it.
        // Every attribute the library reads has an '=' outside quotes, so their
        // count bounds the attributes from above.
        char quote = 0;
        int attributes = 0;
        std::size_t j = i + 1;
        for (; j < n; ++j) {
            const char c = bytes[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > xml_max_attributes)
                    return false;
            } else if (c == '>') {
                if (bytes[j - 1] == '/')
                    --depth;
                break;
            }
        }
        i = j + 1;
    }
    return true;
}
