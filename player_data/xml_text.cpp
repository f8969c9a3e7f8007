#include "player_data/xml_text.hpp"

#include "foundation/utf.hpp"
#include "foundation/xml_document.hpp"

#include <stdexcept>
#include <vector>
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

namespace {

// The name of the tag that starts at `pos` (just behind '<' or "</").
std::string_view tag_name(std::string_view bytes, std::size_t pos)
{
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '>' && bytes[end] != '/' && bytes[end] != ' ' && bytes[end] != '\t' &&
           bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return bytes.substr(pos, end - pos);
}

// The position behind the '>' that ends the start tag opened at `pos`,
// passing over quoted attribute values; npos when the tag is cut, 0 when a
// mark inside it shows it is no tag.
std::size_t start_tag_end(std::string_view bytes, std::size_t pos, bool& empty_element)
{
    char quote = 0;
    for (std::size_t i = pos; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<') {
            return 0; // a tag inside a tag
        } else if (c == '>') {
            empty_element = i > pos && bytes[i - 1] == '/';
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Behind the end mark of a comment, declaration or section; npos when cut.
std::size_t skip_past(std::string_view bytes, std::size_t pos, std::string_view mark)
{
    const std::size_t end = bytes.find(mark, pos);
    return end == std::string_view::npos ? end : end + mark.size();
}

} // namespace

std::optional<std::string> whole_part_of_cut_document(std::string_view bytes, int keep_depth)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> open;
    std::size_t cut = 0;
    std::vector<std::string_view> open_at_cut;
    std::size_t pos = 0;
    // Each element that closes at a depth worth keeping moves the cut behind it.
    auto closed_at = [&](std::size_t depth, std::size_t end) {
        if (depth >= 1 && depth <= static_cast<std::size_t>(keep_depth)) {
            cut = end;
            open_at_cut = open;
        }
    };
    while ((pos = bytes.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = bytes.substr(pos);
        std::size_t next = std::string_view::npos;
        if (rest.starts_with("<!--")) {
            next = skip_past(bytes, pos + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            next = skip_past(bytes, pos + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            next = skip_past(bytes, pos + 2, "?>");
        } else if (rest.starts_with("<!")) {
            next = skip_past(bytes, pos + 2, ">");
        } else if (rest.starts_with("</")) {
            next = skip_past(bytes, pos + 2, ">");
            if (next == std::string_view::npos)
                break;
            if (open.empty() || open.back() != tag_name(bytes, pos + 2))
                return std::nullopt; // an end tag that closes nothing: malformed, not cut
            open.pop_back();
            if (open.empty())
                return std::nullopt; // the document element closed: not cut short
            closed_at(open.size(), next);
        } else {
            bool empty_element = false;
            next = start_tag_end(bytes, pos + 1, empty_element);
            if (next == std::string_view::npos)
                break;
            if (next == 0)
                return std::nullopt;
            const std::string_view name = tag_name(bytes, pos + 1);
            if (name.empty())
                return std::nullopt;
            if (empty_element) {
                closed_at(open.size(), next);
            } else {
                open.push_back(name);
                if (open.size() > static_cast<std::size_t>(max_document_depth))
                    return std::nullopt;
            }
        }
        if (next == std::string_view::npos)
            break;
        pos = next;
    }
    if (cut == 0)
        return std::nullopt;
    std::string whole(bytes.substr(0, cut));
    for (auto it = open_at_cut.rbegin(); it != open_at_cut.rend(); ++it) {
        whole += "</";
        whole += *it;
        whole += '>';
    }
    return whole;
}

bool parse_document_or_whole_part(TiXmlDocument& doc, std::string_view bytes, int keep_depth, bool& whole)
{
    whole = parse_document(doc, bytes);
    if (whole)
        return true;
    const auto part = whole_part_of_cut_document(bytes, keep_depth);
    doc.Clear();
    return part && parse_document(doc, *part);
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
