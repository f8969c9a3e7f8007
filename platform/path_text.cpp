#include "platform/path_text.hpp"

#include "foundation/utf.hpp"

#include <cstdint>

namespace platform {

namespace {
// The lone surrogates that stand for bytes that are not UTF-8.
constexpr char16_t first_escaped_byte = 0xDC80;
constexpr char16_t last_escaped_byte = 0xDCFF;

// How long the UTF-8 character a byte leads would be (0: it leads none).
std::size_t utf8_length(std::uint8_t lead)
{
    return lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
}
} // namespace

std::filesystem::path to_path(const std::u16string& path)
{
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const utf16_char ch = read_utf16_char(path, i);
        const char16_t unit = path[i];
        if (unit == u'\0')
            break;
        if (ch.lone && unit >= first_escaped_byte && unit <= last_escaped_byte) {
            bytes += static_cast<char>(unit - 0xDC00);
        } else if (ch.lone) {
            // Not one of ours (no path read gives it): written as the
            // character it would be, rather than failing the open.
            bytes += static_cast<char>(0xE0 | (unit >> 12));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes += wstring_to_utf8(path.substr(i, static_cast<std::size_t>(ch.units)));
        }
        i += static_cast<std::size_t>(ch.units);
    }
    return std::filesystem::path(std::move(bytes));
}

std::u16string from_path(const std::filesystem::path& path)
{
    const std::string& bytes = path.native();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8_length(data[i]);
        if (length == 0 || length > bytes.size() - i || !is_legal_utf8(data + i, length)) {
            out += static_cast<char16_t>(0xDC00 + data[i]);
            ++i;
            continue;
        }
        char16_t units[2];
        const std::uint8_t* source = data + i;
        char16_t* target = units;
        utf8_to_utf16(&source, data + i + length, &target, units + 2);
        out.append(units, target);
        i += length;
    }
    return out;
}

std::string shown_path(const std::filesystem::path& path)
{
    // Every escaped byte is a lone surrogate, which the lossy form shows as
    // U+FFFD.
    return utf16_to_utf8_lossy(from_path(path));
}

} // namespace platform
