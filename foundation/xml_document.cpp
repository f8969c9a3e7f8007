/*
 * Guards the way into TinyXML: bytes are cut, checked for valid UTF-8 and bounded nesting, and
 * only then parsed. Validation and repair share utf8_length_at, so they agree on what a bad byte
 * is; parsing itself refuses bad input and does not repair it.
 */
#include "foundation/xml_document.hpp"

#include "foundation/utf.hpp"
#include "foundation/xml_nesting.hpp"

#include <cstdint>
#include <string>
#include <tinyxml.h>

namespace {

// The length of the well-formed UTF-8 character at `at`, or 0.
std::size_t utf8_length_at(std::string_view bytes, std::size_t at)
{
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC0 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF8 ? 4
                                             : 0;
    // The room left is checked first, since is_legal_utf8 reads the full length.
    if (length == 0 || length > bytes.size() - at ||
        !is_legal_utf8(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), length))
        return 0;
    return length;
}

} // namespace

bool is_valid_utf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8_length_at(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string replace_invalid_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8_length_at(bytes, i);
        if (length == 0) {
            // One U+FFFD per bad byte, not per sequence: a final E2 82 becomes two.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

bool parse_xml_document(TiXmlDocument& doc, std::string_view bytes, int max_depth)
{
    doc.Clear();
    doc.ClearError();
    bytes = bytes.substr(0, bytes.find('\0')); // what the library would read
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // TinyXML recurses into nested elements, so depth must be bounded before Parse runs.
    if (!is_valid_utf8(bytes) || !xml_nesting_within(bytes, max_depth))
        return false;
    // Zero padding longer than any UTF-8 sequence: whatever the library skips
    // at the end, it stops inside our own bytes.
    std::string text(bytes);
    text.append(8, '\0');
    // Naming the encoding keeps the library from choosing one by the XML declaration.
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        // Drops nodes read before the error, so false always leaves an empty document.
        doc.Clear();
        return false;
    }
    return true;
}
