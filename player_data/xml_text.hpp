#pragma once
// Text conversions of the player-data documents. A damaged name or setting
// must never end the game, so these wrap the strict converters.
#include <optional>
#include <string>
#include <string_view>

class TiXmlDocument;

namespace player_data {

// Parses a player-data document as UTF-8 (character references above 0x7F
// included) through the one guarded way into the XML library. Our files are
// shallow: a document nested deeper than any of them is refused. Bytes that
// are not UTF-8 are read as U+FFFD. False when it is no XML document.
bool parse_document(TiXmlDocument& doc, std::string_view bytes);

// A document cut short (a crash or a full disk while it was written by an
// older save, a copy that stopped) no longer parses, yet the elements before
// the cut may all be whole. This gives the bytes up to the end of the last
// element that closed at a nesting depth of `keep_depth` or less (the
// document element is depth 0), with the elements still open there closed,
// so the whole elements can be read. Nothing when no such element closed or
// the bytes are no cut XML document (markup that is malformed before the
// cut, or nested deeper than any of our files).
std::optional<std::string> whole_part_of_cut_document(std::string_view bytes, int keep_depth);

// Parses the document, or when that fails the whole part of a document cut
// short (see above). `whole` tells which: false when only a part was read.
bool parse_document_or_whole_part(TiXmlDocument& doc, std::string_view bytes, int keep_depth, bool& whole);

// UTF-8 attribute text to UTF-16; nothing when it is not valid UTF-8.
std::optional<std::u16string> decode_utf8(const char* text);

// UTF-16 text to UTF-8 for writing. A text that is not valid UTF-16 (a lone
// surrogate from a hand-edited users list) gets U+FFFD in place of each bad
// unit, so the rest of it is still stored.
std::string encode_utf8(const std::u16string& text);

// True when the text is valid UTF-16.
bool is_valid_utf16(const std::u16string& text);

} // namespace player_data
