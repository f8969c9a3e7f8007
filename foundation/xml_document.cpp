#include "foundation/xml_document.hpp"

#include "foundation/utf.hpp"
#include "foundation/xml_nesting.hpp"

#include <cstdint>
#include <string>
#include <tinyxml.h>

bool is_valid_utf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const std::uint8_t lead = *p;
        std::size_t length = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
        if (length == 0 || length > static_cast<std::size_t>(end - p) || !is_legal_utf8(p, length))
            return false;
        p += length;
    }
    return true;
}

bool parse_xml_document(TiXmlDocument& doc, std::string_view bytes, int max_depth)
{
    doc.Clear();
    doc.ClearError();
    bytes = bytes.substr(0, bytes.find('\0')); // what the library would read
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (!is_valid_utf8(bytes) || !xml_nesting_within(bytes, max_depth))
        return false;
    // Zero padding longer than any UTF-8 sequence: whatever the library skips
    // at the end, it stops inside our own bytes.
    std::string text(bytes);
    text.append(8, '\0');
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        doc.Clear();
        return false;
    }
    return true;
}
