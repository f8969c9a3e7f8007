#pragma once
// Strict conversion between UTF-8 (files, HTTP bodies) and UTF-16 (texts in
// memory). Nothing is ever repaired or skipped: a text that is not perfectly
// clean fails as a whole, so a damaged file is refused rather than silently
// rewritten with different names in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Result codes of the low-level routines.
enum utf_result : int {
    utf_ok = 0,
    utf_source_exhausted = 1, // the input ends inside a character
    utf_target_exhausted = 2, // the output range is full
    utf_source_illegal = 3,   // an illegal sequence or code point
};

// Both routines advance the start pointers past what was converted; on a
// failure the source is left at the failing character's first unit and nothing
// of that character is written.
int utf8_to_utf16(const std::uint8_t** source_start, const std::uint8_t* source_end, char16_t** target_start,
                  char16_t* target_end);
int utf16_to_utf8(const char16_t** source_start, const char16_t* source_end, std::uint8_t** target_start,
                  std::uint8_t* target_end);

// A sequence of 1 to 4 bytes forming one well-formed UTF-8 character.
bool is_legal_utf8(const std::uint8_t* bytes, std::size_t length);

// Throw std::invalid_argument("UTF convertion failed.") on any problem. The
// result ends at the first U+0000 (or 00 byte), as stored texts always have.
std::u16string utf8_to_wstring(const std::string& text);
std::string wstring_to_utf8(const std::u16string& text);

// One character of UTF-16 text: its code point and how many units it takes.
// A lone surrogate is one unit with `lone` set and U+FFFD as its code point.
struct utf16_char {
    char32_t code_point;
    int units;
    bool lone;
};
// The character that begins at `at` (which must be inside the text).
utf16_char read_utf16_char(std::u16string_view text, std::size_t at);

// UTF-16 to UTF-8 for texts that must be shown or stored even when damaged
// (a window title, a name from a hand-edited users list): every lone
// surrogate becomes U+FFFD and the rest is kept. Ends at the first U+0000.
std::string utf16_to_utf8_lossy(std::u16string_view text);
