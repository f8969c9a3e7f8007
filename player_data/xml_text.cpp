#include "player_data/xml_text.hpp"

#include "foundation/utf.hpp"
#include "foundation/xml_document.hpp"

#include <stdexcept>
#include <tinyxml.h>

namespace player_data {

namespace {
constexpr int max_document_depth = 32;
} // namespace

bool parse_document(TiXmlDocument& doc, std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    if (is_valid_utf8(bytes))
        return parse_xml_document(doc, bytes, max_document_depth);
    // A hand-edited file in another encoding: each byte that is no part of a
    // UTF-8 character becomes U+FFFD, so the rest of the file is still read
    // and a damaged name shows as broken rather than costing the whole table.
    return parse_xml_document(doc, replace_invalid_utf8(bytes), max_document_depth);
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
    return utf16_to_utf8_lossy(text);
}

} // namespace player_data
