#pragma once
// Builds small four-track "M.K." modules in memory for the player's tests.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

struct mod_sample {
    std::vector<std::int8_t> data; // even length
    std::uint8_t finetune = 0;
    std::uint8_t volume = 64;
    std::uint16_t loop_start_words = 0;
    std::uint16_t loop_length_words = 0;
};

struct mod_builder {
    mod_sample samples[32];
    std::vector<std::uint8_t> order = {0};
    int song_length = -1; // -1: the order's size
    std::uint8_t restart = 127;
    std::string tag = "M.K.";
    int patterns = 1;
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(1024 * 8, 0);

    void cell(int pattern, int row, int track, int sample, int period, int command, int parameter)
    {
        patterns = std::max(patterns, pattern + 1);
        std::uint8_t* c = &cells[1024 * pattern + 16 * row + 4 * track];
        c[0] = static_cast<std::uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F));
        c[1] = static_cast<std::uint8_t>(period & 0xFF);
        c[2] = static_cast<std::uint8_t>(((sample & 0x0F) << 4) | (command & 0x0F));
        c[3] = static_cast<std::uint8_t>(parameter);
    }

    std::vector<std::uint8_t> build() const
    {
        std::vector<std::uint8_t> b(1084, 0);
        for (int s = 1; s <= 31; ++s) {
            std::uint8_t* h = &b[20 + 30 * (s - 1)];
            const std::size_t words = samples[s].data.size() / 2;
            h[22] = static_cast<std::uint8_t>(words >> 8);
            h[23] = static_cast<std::uint8_t>(words);
            h[24] = samples[s].finetune;
            h[25] = samples[s].volume;
            h[26] = static_cast<std::uint8_t>(samples[s].loop_start_words >> 8);
            h[27] = static_cast<std::uint8_t>(samples[s].loop_start_words);
            h[28] = static_cast<std::uint8_t>(samples[s].loop_length_words >> 8);
            h[29] = static_cast<std::uint8_t>(samples[s].loop_length_words);
        }
        b[950] = static_cast<std::uint8_t>(song_length >= 0 ? song_length : static_cast<int>(order.size()));
        b[951] = restart;
        std::copy(order.begin(), order.end(), b.begin() + 952);
        std::copy(tag.begin(), tag.end(), b.begin() + 1080);
        b.insert(b.end(), cells.begin(), cells.begin() + 1024 * patterns);
        for (int s = 1; s <= 31; ++s)
            for (std::int8_t v : samples[s].data)
                b.push_back(static_cast<std::uint8_t>(v));
        return b;
    }
};

// A module whose cells drive the player everywhere a damaged file could: no
// such sample, periods at and past the table's ends, slides past every table,
// deep vibrato, offsets past both samples, a far glide, a break to row 99, a
// jump to order 200 and the fastest tempo.
inline mod_builder hostile_cells()
{
    mod_builder m;
    m.samples[1].data.assign(64, 30);
    m.samples[2].data.assign(32, -30);
    m.samples[2].loop_start_words = 4;
    m.samples[2].loop_length_words = 12;
    m.order = {0, 0};
    m.cell(0, 0, 0, 40, 4095, 0, 0xFF);
    m.cell(0, 0, 1, 2, 1, 1, 0xFF);
    m.cell(0, 0, 2, 2, 4000, 2, 0xFF);
    m.cell(0, 0, 3, 2, 113, 4, 0xFF);
    m.cell(0, 1, 0, 2, 428, 9, 0xFF);
    m.cell(0, 1, 1, 1, 428, 9, 0xFF);
    m.cell(0, 1, 2, 2, 57, 3, 0xFF);
    m.cell(0, 2, 0, 0, 0, 13, 0x99);
    m.cell(0, 3, 0, 0, 0, 11, 0xC8);
    m.cell(0, 4, 0, 0, 0, 15, 0x21);
    return m;
}

} // namespace audio_test
