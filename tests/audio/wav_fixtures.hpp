/*
 * Turns a description of a WAV file into its bytes, laid out as RIFF header, format chunk,
 * optional extra chunk and data chunk. The size fields can be set apart from the bytes really
 * written, so a test can make a file that lies about itself. The cut comes last, after the sizes
 * are filled in.
 */
#pragma once
// Builds small WAV files in memory, with every field open to spoiling.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// The defaults describe a well-formed file of 144 bytes: 44 of headers and 100 samples. A test
// changes just the field it is about.
struct wav_spec {
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 8;
    std::uint32_t fmt_size = 16; // extra bytes beyond 16 are zero
    std::string first_chunk = "fmt ";
    std::vector<std::uint8_t> between; // a whole chunk put between "fmt " and "data"
    bool with_data = true;
    std::vector<std::uint8_t> samples = std::vector<std::uint8_t>(100, 140);
    std::int64_t data_size = -1; // size field of "data"; -1: the real size
    std::size_t cut = 0;         // bytes removed from the end of the file
};

// Lowest byte first, as RIFF wants: 0x01020304 becomes 04 03 02 01.
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline std::vector<std::uint8_t> chunk(const std::string& id, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> b(id.begin(), id.end());
    put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline std::vector<std::uint8_t> make_wav(const wav_spec& s)
{
    std::vector<std::uint8_t> b;
    b.reserve(128 + s.samples.size() + s.between.size());
    // The explicit length 12 keeps the four zero bytes, where a plain literal would end at the
    // first; they hold the place of the RIFF size.
    for (char c : std::string("RIFF\0\0\0\0WAVE", 12) + s.first_chunk)
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, s.fmt_size);
    put16(b, 1);
    put16(b, s.channels);
    put32(b, s.rate);
    put32(b, s.rate * s.channels * s.bits / 8);
    put16(b, static_cast<std::uint16_t>(s.channels * s.bits / 8));
    put16(b, s.bits);
    // At most 48 padding bytes, so a huge fmt_size is claimed but not written. A size below 16
    // still leaves all 16 field bytes in place.
    for (std::uint32_t i = 16; i < s.fmt_size && i < 64; ++i)
        b.push_back(0);
    b.insert(b.end(), s.between.begin(), s.between.end());
    if (s.with_data) {
        for (char c : std::string("data"))
            b.push_back(static_cast<std::uint8_t>(c));
        put32(b, s.data_size >= 0 ? static_cast<std::uint32_t>(s.data_size)
                                  : static_cast<std::uint32_t>(s.samples.size()));
        b.insert(b.end(), s.samples.begin(), s.samples.end());
    }
    // Counts what follows the first eight bytes, and is taken before the cut, so a cut file still
    // claims its full length.
    const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    // The min keeps a cut larger than the file from wrapping; the result is then empty.
    b.resize(b.size() - std::min(s.cut, b.size()));
    return b;
}

} // namespace audio_test
