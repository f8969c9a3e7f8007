/*
 * Reads a kept version file and decides whether it offers the player something newer. line_at cuts
 * out the two lines, version_numbers turns the first into numbers for comparing, and an offer
 * results only when the version is higher and the address is a web address. Whatever fails on the
 * way ends as no offer, not as an error.
 */
#include "online/version_offer.hpp"

#include <charconv>
#include <vector>

#include "platform/safe_file.hpp"
#include "platform/web_address.hpp"

namespace online {

const char version_file_name[] = "version.dat";
const char program_version[] = "1.1";

namespace {

constexpr std::size_t max_version_file = 64 * 1024;

// Line `n` (0-based) without its line end; nothing when the bytes stop first.
std::optional<std::string_view> line_at(std::string_view bytes, int n)
{
    for (int i = 0; i < n; ++i) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos)
            return std::nullopt;
        bytes.remove_prefix(lf + 1);
    }
    std::string_view line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Parses the whole text or nothing: "1.10" gives 1 and 10, while "1.", "1..2" and "v1" give
// nothing.
std::optional<std::vector<unsigned long>> version_numbers(std::string_view text)
{
    std::vector<unsigned long> numbers;
    for (;;) {
        std::size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        // Nine digits stay below 1,000,000,000, which fits a 32-bit unsigned long, so from_chars
        // below cannot overflow. The size test comes before the push, so a fifth number is
        // refused.
        if (digits == 0 || digits > 9 || numbers.size() == 4)
            return std::nullopt;
        unsigned long value = 0;
        std::from_chars(text.data(), text.data() + digits, value);
        numbers.push_back(value);
        text.remove_prefix(digits);
        if (text.empty())
            return numbers;
        if (text.front() != '.')
            return std::nullopt;
        // Text ending in a dot is now empty, and the next pass refuses it for having no digits.
        text.remove_prefix(1);
    }
}

} // namespace

std::optional<std::string> version_line(std::string_view bytes)
{
    const auto line = line_at(bytes, 0);
    if (!line || !version_numbers(*line))
        return std::nullopt;
    return std::string(*line);
}

bool is_newer_version(const std::string& candidate, const std::string& current)
{
    const auto a = version_numbers(candidate);
    const auto b = version_numbers(current);
    if (!a || !b)
        return false;
    // Compares values, not text: "1.10" beats "1.9". The shorter version is padded with zeros, so
    // "1.1.0" and "1.1" are equal and neither is newer.
    for (std::size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
        const unsigned long x = i < a->size() ? (*a)[i] : 0;
        const unsigned long y = i < b->size() ? (*b)[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

std::optional<version_offer> parse_version_offer(std::string_view bytes, const std::string& current)
{
    const auto version = version_line(bytes);
    if (!version || !is_newer_version(*version, current))
        return std::nullopt;
    const auto address = line_at(bytes, 1);
    if (!address || !platform::is_web_address(*address))
        return std::nullopt;
    return version_offer{*version, std::string(*address)};
}

std::optional<version_offer> read_version_offer(const std::filesystem::path& settings_folder)
{
    std::string bytes;
    // The download thread saves an empty file when the server gave no usable answer; it loads, but
    // its empty first line is no version, so there is no offer.
    if (!platform::load_file(settings_folder / version_file_name, bytes, max_version_file))
        return std::nullopt;
    return parse_version_offer(bytes);
}

} // namespace online
