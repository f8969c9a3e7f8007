#include "player_data/xml_text.hpp"

#include "foundation/utf.hpp"

#include <cctype>
#include <stdexcept>
#include <tinyxml.h>

namespace player_data {

namespace {
constexpr int max_document_depth = 32;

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

// The XML library parses nested elements by recursion, so a deep enough
// document would overflow the stack. This follows the library's own reading
// of each construct closely enough that nothing can hide an opening from the
// count or fake a closing: comments, character data and other markup are
// passed over as the library passes over them, an end tag or an empty
// element closes one level (never below the top), and a quoted value cannot
// end a start tag.
bool shallow_enough(std::string_view bytes)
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
        if (++depth > max_document_depth)
            return false;
        // The rest of the start tag; a '>' inside a quoted value does not end it.
        char quote = 0;
        std::size_t j = i + 1;
        for (; j < n; ++j) {
            const char c = bytes[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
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
} // namespace

bool parse_document(TiXmlDocument& doc, std::string_view bytes)
{
    if (!shallow_enough(bytes))
        return false;
    // An editor may have put a byte-order mark in front of a hand-edited file.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    doc.Parse(std::string(bytes).c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return !doc.Error();
}

std::optional<std::u16string> decode_utf8(const char* text)
{
    if (!text)
        return std::nullopt;
    try {
        return utf8_to_wstring(text);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool is_valid_utf16(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::string encode_utf8(const std::u16string& text)
{
    if (is_valid_utf16(text))
        return wstring_to_utf8(text);
    std::u16string mended;
    mended.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            mended.push_back(c);
            mended.push_back(text[++i]);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            mended.push_back(u'\uFFFD');
        } else {
            mended.push_back(c);
        }
    }
    return wstring_to_utf8(mended);
}

} // namespace player_data
