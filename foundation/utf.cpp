/*
 * Converts text between UTF-8 and UTF-16, strictly or with repair. The strict routines
 * utf8_to_utf16 and utf16_to_utf8 work on pointer ranges and answer with a result code;
 * utf8_to_wstring and wstring_to_utf8 drive them over whole strings and turn a failure into an
 * exception. The lossy route shares none of this: it decodes with read_utf16_char and encodes by
 * itself, so damage costs one replacement character instead of the text. Nothing is remembered
 * between calls except through the pointers the caller passes in and gets back moved.
 */
#include "foundation/utf.hpp"

#include <stdexcept>

namespace {

// Trailing bytes after each lead byte; 4 and 5 are the long-dead five- and
// six-byte forms, which are always refused.
int trailing_bytes(std::uint8_t lead)
{
    // A continuation byte (0x80 to 0xBF) in lead position also lands here; is_legal_utf8 then
    // refuses it as a one-byte character.
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// The decoder adds whole bytes, marker bits included, and subtracts their sum once at the end. For
// C3 A9: (0xC3 << 6) + 0xA9 = 0x3169, less 0x3080 gives U+00E9.
constexpr std::uint32_t offsets_from_utf8[6] = {
    0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u,
};

// Indexed by the byte count of the character, not by its trailing bytes as the table above; entry
// 0 is unused.
constexpr std::uint8_t first_byte_mark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

[[noreturn]] void conversion_failed()
{
    throw std::invalid_argument("UTF convertion failed.");
}

} // namespace

// The length is not compared with the lead byte, so callers must derive it from that byte first.
bool is_legal_utf8(const std::uint8_t* bytes, std::size_t length)
{
    if (length < 1 || length > 4)
        return false;
    for (std::size_t i = 1; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return false;
    const std::uint8_t lead = bytes[0];
    if (length > 1) {
        const std::uint8_t second = bytes[1];
        // These four leads allow only part of the continuation range. E0 and F0 would otherwise
        // admit overlong forms, ED the surrogates from U+D800, and F4 code points above U+10FFFF.
        switch (lead) {
        case 0xE0:
            if (second < 0xA0)
                return false;
            break;
        case 0xED:
            if (second > 0x9F)
                return false;
            break;
        case 0xF0:
            if (second < 0x90)
                return false;
            break;
        case 0xF4:
            if (second > 0x8F)
                return false;
            break;
        default:
            break;
        }
    }
    // Continuation bytes cannot lead, and C0 and C1 could only spell ASCII in two bytes.
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    if (lead > 0xF4)
        return false;
    return true;
}

int utf8_to_utf16(const std::uint8_t** source_start, const std::uint8_t* source_end, char16_t** target_start,
                  char16_t* target_end)
{
    const std::uint8_t* source = *source_start;
    char16_t* target = *target_start;
    int result = utf_ok;
    while (source < source_end) {
        const int extra = trailing_bytes(*source);
        // Must precede the legality check, which reads all extra + 1 bytes. A cut-off character
        // therefore reports exhaustion even if the bytes present are illegal.
        if (source_end - source <= extra) {
            result = utf_source_exhausted;
            break;
        }
        if (extra > 3 || !is_legal_utf8(source, static_cast<std::size_t>(extra) + 1)) {
            result = utf_source_illegal;
            break;
        }
        const std::uint8_t* lead = source;
        std::uint32_t ch = 0;
        for (int i = 0; i <= extra; ++i) {
            if (i > 0)
                ch <<= 6;
            ch += *source++;
        }
        ch -= offsets_from_utf8[extra];
        // The character has been consumed by now, so source returns to its lead and a caller with
        // more room can resume there.
        if (target >= target_end) {
            source = lead;
            result = utf_target_exhausted;
            break;
        }
        if (ch <= 0xFFFF) {
            if (ch >= 0xD800 && ch <= 0xDFFF) {
                source = lead;
                result = utf_source_illegal;
                break;
            }
            *target++ = static_cast<char16_t>(ch);
        } else if (ch > 0x10FFFF) {
            source = lead;
            result = utf_source_illegal;
            break;
        } else {
            // Both halves of a pair must fit, or neither is written.
            if (target + 1 >= target_end) {
                source = lead;
                result = utf_target_exhausted;
                break;
            }
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
            // give DE00.
            ch -= 0x10000;
            *target++ = static_cast<char16_t>(0xD800 + (ch >> 10));
            *target++ = static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
        }
    }
    *source_start = source;
    *target_start = target;
    return result;
}

int utf16_to_utf8(const char16_t** source_start, const char16_t* source_end, std::uint8_t** target_start,
                  std::uint8_t* target_end)
{
    const char16_t* source = *source_start;
    std::uint8_t* target = *target_start;
    int result = utf_ok;
    while (source < source_end) {
        const char16_t* first = source;
        std::uint32_t ch = *source++;
        if (ch >= 0xD800 && ch <= 0xDBFF) {
            // A high surrogate at the very end may merely be cut off, hence exhausted; one
            // followed by anything but a low surrogate is illegal.
            if (source >= source_end) {
                source = first;
                result = utf_source_exhausted;
                break;
            }
            const std::uint32_t low = *source;
            if (low < 0xDC00 || low > 0xDFFF) {
                source = first;
                result = utf_source_illegal;
                break;
            }
            ch = ((ch - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
            ++source;
        } else if (ch >= 0xDC00 && ch <= 0xDFFF) {
            source = first;
            result = utf_source_illegal;
            break;
        }
        int bytes = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
        if (target_end - target < bytes) {
            source = first;
            result = utf_target_exhausted;
            break;
        }
        // The bytes are filled from last to first, each taking the low six bits. U+00E9 stores A9,
        // leaving 3, which the mark C0 turns into the lead C3.
        target += bytes;
        std::uint8_t* p = target;
        for (int i = bytes; i > 1; --i) {
            *--p = static_cast<std::uint8_t>((ch | 0x80) & 0xBF);
            ch >>= 6;
        }
        *--p = static_cast<std::uint8_t>(ch | first_byte_mark[bytes]);
    }
    *source_start = source;
    *target_start = target;
    return result;
}

std::u16string utf8_to_wstring(const std::string& text)
{
    // A UTF-8 byte never yields more than one UTF-16 unit.
    std::u16string out(text.size(), u'\0');
    const auto* src = reinterpret_cast<const std::uint8_t*>(text.data());
    char16_t* dst = out.data();
    if (utf8_to_utf16(&src, src + text.size(), &dst, out.data() + out.size()) != utf_ok)
        conversion_failed();
    out.resize(static_cast<std::size_t>(dst - out.data()));
    // The cut comes after the conversion, so illegal bytes behind a zero still make the whole text
    // fail.
    const auto nul = out.find(u'\0');
    if (nul != std::u16string::npos)
        out.resize(nul);
    return out;
}

std::string wstring_to_utf8(const std::u16string& text)
{
    // Built by appending one character at a time: a unit gives at most three
    // bytes, a surrogate pair four, and no guess at the size is trusted.
    std::string out;
    out.reserve(text.size());
    const char16_t* src = text.data();
    const char16_t* end = src + text.size();
    while (src < end) {
        std::uint8_t buf[4];
        std::uint8_t* dst = buf;
        const int r = utf16_to_utf8(&src, end, &dst, buf + 4);
        // A full buffer is the normal end of a round: src stands at the first character that did
        // not fit. Any character fits into four empty bytes, so every round advances.
        if (r != utf_ok && r != utf_target_exhausted)
            conversion_failed();
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(dst - buf));
    }
    const auto nul = out.find('\0');
    if (nul != std::string::npos)
        out.resize(nul);
    return out;
}

utf16_char read_utf16_char(std::u16string_view text, std::size_t at)
{
    const char16_t c = text[at];
    // The bound is tested before the next unit is read, so a high surrogate at the end falls
    // through to the lone case.
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
        return {0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[at + 1] - 0xDC00), 2, false};
    // Only one unit is consumed, so whatever follows a lone surrogate is still read as a character
    // of its own.
    if (c >= 0xD800 && c <= 0xDFFF)
        return {0xFFFD, 1, true};
    return {c, 1, false};
}

std::string utf16_to_utf8_lossy(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const utf16_char ch = read_utf16_char(text, i);
        i += static_cast<std::size_t>(ch.units);
        const char32_t cp = ch.code_point;
        if (cp == 0)
            break;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Surrogates never get here, having become U+FFFD, which is written as EF BF BD.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
