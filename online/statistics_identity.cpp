/*
 * Makes, checks and keeps the identity. read_or_make_identity first tries the file; failing that,
 * it draws eight random characters, scrambles them under today's day number and saves the letters.
 * Failures travel upwards as empty strings, so an empty result means there is no identity to use.
 */
#include "online/statistics_identity.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "online/identity_cipher.hpp"
#include "platform/safe_file.hpp"
#include "platform/system_info.hpp"

namespace online {

const char identity_file_name[] = "remote.dat";

namespace {

constexpr std::size_t identity_plain_length = 8;
constexpr char first_plain_char = '1';
constexpr unsigned plain_alphabet = 'Z' - '1' + 1; // 42 characters

} // namespace

bool is_identity_text(const std::string& text)
{
    return text.size() == 2 * identity_plain_length &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'p'; });
}

std::string read_identity(const std::filesystem::path& settings_folder)
{
    std::string bytes;
    // The file is sixteen bytes; anything much larger is not ours.
    if (!platform::load_file(settings_folder / identity_file_name, bytes, 4096))
        return {};
    // Without a line feed find gives npos and the whole file is the line. A carriage return is not
    // stripped, so it makes the line invalid.
    std::string line = bytes.substr(0, bytes.find('\n'));
    return is_identity_text(line) ? line : std::string();
}

std::string make_identity_plain()
{
    std::string plain;
    // One buffer of 16 is usually enough; another is drawn when too many bytes were skipped.
    while (plain.size() < identity_plain_length) {
        unsigned char buffer[16];
        if (!platform::system_random_bytes(buffer, sizeof buffer))
            return {};
        for (unsigned char b : buffer) {
            // Bytes from 252 up would favour the first characters: skip them.
            if (b >= 256 / plain_alphabet * plain_alphabet || plain.size() == identity_plain_length)
                continue;
            // 252 is 6 * 42, so each character has exactly six byte values. Byte 100 gives 100 %
            // 42 = 16, and '1' + 16 is 'A'.
            plain += static_cast<char>(first_plain_char + b % plain_alphabet);
        }
    }
    return plain;
}

std::string make_identity(const std::string& key_text)
{
    const std::string plain = make_identity_plain();
    if (plain.empty())
        return {};
    std::string identity;
    pc1_encrypt_to_text(key_text, plain, identity);
    return identity;
}

std::string read_or_make_identity(const std::filesystem::path& settings_folder)
{
    std::string identity = read_identity(settings_folder);
    if (!identity.empty())
        return identity;
    // The day number has seven digits, so it replaces the first seven bytes of the cipher's
    // default key and the other 25 stay.
    identity = make_identity(std::to_string(local_julian_day_number()));
    // An identity that could not be saved is dropped, as the next start would make a different
    // one.
    if (identity.empty() || !platform::save_file(settings_folder / identity_file_name, identity))
        return {};
    return identity;
}

long julian_day_number(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    // Counts days from 1970-01-01: 2000-01-01 is 10,957 days on, giving 2,451,545.
    const sys_days d{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    // 1970-01-01 is Julian day 2,440,588.
    return static_cast<long>(d.time_since_epoch().count()) + 2440588L;
}

long local_julian_day_number()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime returns a pointer to storage that later calls reuse, so the result is copied at
    // once.
    if (const std::tm* t = std::localtime(&now))
        local = *t;
    return julian_day_number(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                             static_cast<unsigned>(local.tm_mday));
}

} // namespace online
