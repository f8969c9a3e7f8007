#include <gtest/gtest.h>

#include <cmath>

#include "audio/engine.hpp"
#include "audio/mod_tables.hpp"
#include "tests/audio/mod_fixtures.hpp"
#include "tests/support/layer_state.hpp"

using audio_test::mod_builder;

namespace {

// The step of a period straight from the clock: 3,546,895 Hz played at 22,050 Hz.
unsigned clock_step(unsigned period)
{
    return static_cast<unsigned>(3546895ull * 256 / (22050ull * period));
}

constexpr unsigned tick = 442; // 441 samples per tick, plus one
constexpr unsigned row = 2653; // speed 6

// A module with two plain samples: 1 (200 bytes of 10, volume 40) and
// 2 (2,000 bytes of -20, volume 50).
mod_builder basic()
{
    mod_builder m;
    m.samples[1].data.assign(200, 10);
    m.samples[1].volume = 40;
    m.samples[2].data.assign(2000, -20);
    m.samples[2].volume = 50;
    return m;
}

// Holds the parsed module and a voice playing it at full volume.
struct player {
    explicit player(const mod_builder& b, bool loop = true)
    {
        const auto bytes = b.build();
        EXPECT_TRUE(music::parse_module(bytes.data(), bytes.size(), module));
        voice.master_volume = 64;
        voice.start(module.data, module.size, 20, 22050);
        voice.loop = loop;
        voice.finished = false;
        voice.set_volume(64);
    }
    // Runs until `n` output samples have been made in all.
    std::int32_t run_to(unsigned n) { return run(n - made); }
    // Runs n output samples; returns the sum of the last.
    std::int32_t run(unsigned n)
    {
        std::int32_t sum = 0;
        for (unsigned i = 0; i < n; ++i, ++made) {
            sum = 0;
            if (!voice.finished)
                voice.mix(&sum, 1);
        }
        return sum;
    }
    music::Module module;
    music::ModChannel voice;
    unsigned made = 0;
};

// Output samples made once tick t of row r has run (tick 0: the row's read).
unsigned after(unsigned r, unsigned t)
{
    return r * row + t * tick + 1;
}

} // namespace

TEST(ModTables, StepsPeriodsAndIndexes)
{
    struct step_case {
        unsigned period, step;
    };
    for (auto c : {step_case{1712, 24}, {856, 48}, {428, 96}, {214, 192}, {113, 364}, {57, 722}, {0, 0}})
        EXPECT_EQ(music::step_table[c.period], c.step) << c.period;
    // Negative finetune reaches past 1712; those entries follow the same formula.
    EXPECT_EQ(music::step_table[1813], clock_step(1813));
    EXPECT_EQ(music::step_table[4095], clock_step(4095));

    EXPECT_EQ(music::period_index[428], 24);
    EXPECT_EQ(music::period_index[1712], 0);
    EXPECT_EQ(music::period_index[142], 43);
    for (unsigned p = 0; p <= 54; ++p)
        EXPECT_EQ(music::period_index[p], 359) << p;

    const unsigned first[] = {1712, 1699, 1687, 1675, 1663, 1651, 1639, 1627,
                              1813, 1800, 1787, 1774, 1762, 1749, 1736, 1724};
    const unsigned last[] = {57, 56, 56, 55, 55, 54, 54, 54, 60, 59, 59, 59, 58, 58, 57, 57};
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(music::period_table[60 * r], first[r]);
        EXPECT_EQ(music::period_table[60 * r + 59], last[r]);
        const double fine = r < 8 ? r : r - 16;
        for (int n = 0; n < 60; ++n)
            EXPECT_NEAR(music::period_table[60 * r + n], 1712 * std::pow(2.0, -(n + fine / 8) / 12), 3.0)
                << r << "," << n;
    }
    EXPECT_EQ(music::period_table[13], 808);
    EXPECT_EQ(music::vibrato_sine[16], 256);
}

TEST(ModPlayer, RowAndTickTiming)
{
    mod_builder m = basic();
    m.cell(0, 0, 0, 1, 428, 0, 0);
    m.cell(0, 1, 0, 2, 214, 0, 0);
    player p(m);
    EXPECT_EQ(p.voice.samples_per_tick, 441u);
    p.run(1);
    EXPECT_EQ(p.voice.period[0], 428u) << "the first output sample reads row 0";
    EXPECT_EQ(p.voice.row, 1u);
    p.run(row - 1);
    EXPECT_EQ(p.voice.period[0], 428u);
    EXPECT_EQ(p.voice.tick_counter, 6u);
    p.run(1);
    EXPECT_EQ(p.voice.period[0], 214u) << "row 1 is read at output sample 2,653";
    EXPECT_EQ(p.voice.row, 2u);
}

TEST(ModPlayer, SpeedAndTempo)
{
    struct tempo_case {
        int parameter;
        unsigned speed, samples_per_tick;
    };
    for (auto c : {tempo_case{32, 32, 441}, {33, 6, 1696}, {125, 6, 441}, {0, 0, 441}, {3, 3, 441}}) {
        mod_builder m = basic();
        m.cell(0, 0, 0, 0, 0, 15, c.parameter);
        player p(m);
        p.run(1);
        EXPECT_EQ(p.voice.speed, c.speed) << c.parameter;
        EXPECT_EQ(p.voice.samples_per_tick, c.samples_per_tick) << c.parameter;
    }
    // Speed 0: every output sample reads the next row.
    mod_builder m = basic();
    m.cell(0, 0, 0, 0, 0, 15, 0);
    player p(m);
    p.run(5);
    EXPECT_EQ(p.voice.row, 5u);
}

TEST(ModPlayer, CellsStartNotesOrOnlyChangeTheSample)
{
    mod_builder m = basic();
    m.samples[3].data.assign(100, 5);
    m.samples[3].finetune = 3;
    m.samples[3].volume = 30;
    m.cell(0, 0, 0, 1, 428, 0, 0);
    m.cell(0, 1, 0, 2, 0, 0, 0);   // sample only: no restart
    m.cell(0, 0, 1, 3, 428, 0, 0); // finetune 3
    player p(m);
    p.run(1);
    EXPECT_EQ(p.voice.volume[0], 40);
    EXPECT_EQ(p.voice.track_effective_volume[0], 40);
    EXPECT_EQ(p.voice.step[0], 96u);
    EXPECT_EQ(p.voice.period[1], music::period_table[3 * 60 + 24]);
    EXPECT_NEAR(p.voice.period[1], 428 * std::pow(2.0, -3.0 / 96), 3.0);
    p.run(row);
    EXPECT_EQ(p.voice.sample_number[0], 2u);
    EXPECT_EQ(p.voice.volume[0], 50);
    EXPECT_EQ(p.voice.period[0], 428u);
    EXPECT_EQ(p.voice.position[0], 96u * (row + 1)) << "the note was not restarted";
}

TEST(ModPlayer, TrackMixAndSampleEnd)
{
    mod_builder m = basic();
    m.samples[4].data = {20, -30, 40, 50};
    m.samples[4].loop_start_words = 1;
    m.samples[4].loop_length_words = 1; // one word: no loop
    m.samples[5].data = {1, 2, 3, 4, 5, 6};
    m.samples[5].loop_start_words = 1;
    m.samples[5].loop_length_words = 2; // bytes 2..5 repeat
    m.samples[5].volume = 64;
    m.cell(0, 0, 0, 1, 214, 0, 0); // step 192
    m.cell(0, 0, 1, 5, 428, 0, 0); // step 96
    player p(m);
    EXPECT_EQ(p.voice.loop_length[4], 0u);
    EXPECT_EQ(p.voice.loop_length[5], 2u * 512);
    p.run(1);
    EXPECT_EQ(p.voice.position[0], 192u);
    // Track 1 after 5 x 96 = 480 (byte 1) and onward: the loop folds back by 4 bytes.
    std::vector<int> heard;
    for (int i = 0; i < 16; ++i) {
        std::int32_t sum = 0;
        p.voice.mix(&sum, 1);
        heard.push_back((sum - 40 * 10) / 64);
    }
    // At exactly the loop's end the byte after the sample is read: the
    // module's spare byte, zero.
    const std::vector<int> expected = {1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 0, 3};
    std::int32_t more = 0;
    p.voice.mix(&more, 1);
    heard.push_back((more - 40 * 10) / 64);
    EXPECT_EQ(heard, expected);
    // The one-shot sample on track 0 ends silent and stays so.
    p.run(400);
    std::int32_t sum = 0;
    p.voice.mix(&sum, 1);
    EXPECT_GT(p.voice.position[0], 200u * 256);
    EXPECT_EQ(sum % 64, 0) << "only track 1 still sounds";
}

TEST(ModPlayer, PitchEffects)
{
    { // 0: arpeggio cycles base, +x, +y semitones on the ticks
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 0, 0x47);
        player p(m);
        p.run(1);
        EXPECT_EQ(p.voice.step[0], 96u);
        const unsigned expected[] = {clock_step(339), clock_step(285), 96, clock_step(339), clock_step(285)};
        for (int t = 0; t < 5; ++t) {
            p.run(tick);
            EXPECT_EQ(p.voice.step[0], expected[t]) << "tick " << t + 1;
        }
        p.run(tick + 1);
        EXPECT_EQ(p.voice.step[0], 96u) << "the next row restores the note's step";
    }
    { // 1 and 2: slides by the parameter each tick
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 1, 4);
        m.cell(0, 0, 1, 1, 428, 2, 6);
        player p(m);
        p.run(1 + 5 * tick);
        EXPECT_EQ(p.voice.period[0], 408u);
        EXPECT_EQ(p.voice.step[0], clock_step(408));
        EXPECT_EQ(p.voice.period[1], 458u);
        EXPECT_EQ(p.voice.step[1], clock_step(458));
    }
    { // 3: tone portamento glides without restarting, and stops at its target
        mod_builder m = basic();
        m.cell(0, 0, 0, 2, 428, 0, 0);
        m.cell(0, 1, 0, 0, 214, 3, 0x20);
        m.cell(0, 2, 0, 0, 0, 3, 0);
        player p(m);
        p.run(row + 1);
        EXPECT_EQ(p.voice.period[0], 428u);
        EXPECT_EQ(p.voice.porta_target[0], 214u);
        EXPECT_GT(p.voice.position[0], 96u * row) << "no restart";
        p.run(5 * tick);
        EXPECT_EQ(p.voice.period[0], 428u - 5 * 32);
        EXPECT_EQ(p.voice.step[0], clock_step(268));
        p.run_to(after(2, 1));
        EXPECT_EQ(p.voice.period[0], 236u);
        p.run_to(after(2, 2));
        EXPECT_EQ(p.voice.period[0], 214u);
        p.run_to(after(2, 5));
        EXPECT_EQ(p.voice.period[0], 214u);
    }
    { // 4: vibrato moves the step, not the period
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 4, 0x48);
        for (int r = 1; r < 4; ++r)
            m.cell(0, r, 0, 0, 0, 4, 0); // keeps speed and depth
        player p(m);
        p.run(1 + tick);
        EXPECT_EQ(p.voice.step[0], 96u);
        EXPECT_EQ(p.voice.vibrato_position[0], 4u);
        p.run(tick);
        EXPECT_EQ(p.voice.step[0], clock_step((428 * 256 + 97 * 8) >> 8));
        EXPECT_EQ(p.voice.period[0], 428u);
        p.run_to(after(1, 5)); // the tenth tick reads position 36, on the negative half
        EXPECT_EQ(p.voice.step[0], clock_step((428 * 256 - 97 * 8) >> 8));
        p.run_to(after(3, 1)); // 16 ticks of 4
        EXPECT_EQ(p.voice.vibrato_position[0], 0u) << "the position wraps at 64";
    }
}

TEST(ModPlayer, VolumeEffects)
{
    { // 12 without an upper limit, then 10 caps at 64
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 12, 80);
        m.cell(0, 1, 0, 0, 0, 10, 0x40);
        m.cell(0, 2, 0, 0, 0, 10, 0x0F);
        player p(m);
        p.run(1);
        EXPECT_EQ(p.voice.volume[0], 80);
        EXPECT_EQ(p.voice.track_effective_volume[0], 80);
        p.run_to(after(1, 1));
        EXPECT_EQ(p.voice.volume[0], 64);
        p.run_to(after(2, 4));
        EXPECT_EQ(p.voice.volume[0], 4);
        p.run_to(after(2, 5));
        EXPECT_EQ(p.voice.volume[0], 0);
    }
    { // 14/10 and 14/11: fine slides once per row, capped
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 14, 0xA8); // 40 + 8
        m.cell(0, 1, 0, 0, 0, 14, 0xAF);   // 48 + 15 -> 63
        m.cell(0, 2, 0, 0, 0, 14, 0xAF);   // -> 64
        m.cell(0, 3, 0, 0, 0, 14, 0xB5);   // -> 59
        player p(m);
        const int expected[] = {48, 63, 64, 59};
        for (int r = 0; r < 4; ++r) {
            p.run(r == 0 ? 1 : row);
            EXPECT_EQ(p.voice.volume[0], expected[r]) << "row " << r;
        }
    }
    { // 5 and 6: a glide and a vibrato set up on earlier rows go on, each with a volume slide
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 0, 0);    // a plain note
        m.cell(0, 0, 1, 1, 428, 4, 0x48); // vibrato: speed 4, depth 8
        m.cell(0, 1, 0, 0, 214, 3, 0x10); // glide toward 214 by 16 a tick
        m.cell(0, 2, 0, 0, 0, 5, 0x03);   // glide on, volume -3 a tick
        m.cell(0, 2, 1, 0, 0, 6, 0x20);   // vibrato on, volume +2 a tick
        player p(m);
        p.run_to(after(1, 5));
        EXPECT_EQ(p.voice.period[0], 348u);
        EXPECT_EQ(p.voice.vibrato_position[1], 20u) << "row 1 has no vibrato";
        p.run_to(after(2, 1));
        EXPECT_EQ(p.voice.period[0], 332u);
        EXPECT_EQ(p.voice.volume[0], 37);
        EXPECT_EQ(p.voice.volume[1], 42);
        EXPECT_EQ(p.voice.step[1], clock_step(434)) << "428 + 212 x 8 / 256, from sine entry 20";
        EXPECT_EQ(p.voice.vibrato_position[1], 24u);
        p.run_to(after(2, 5));
        EXPECT_EQ(p.voice.period[0], 268u);
        EXPECT_EQ(p.voice.volume[0], 25);
        EXPECT_EQ(p.voice.volume[1], 50);
    }
    { // a glide on the very first row starts from period 0: no note was started
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 3, 0x10);
        player p(m);
        p.run(1);
        EXPECT_EQ(p.voice.period[0], 0u);
        EXPECT_EQ(p.voice.porta_target[0], 428u);
        p.run_to(after(0, 2));
        EXPECT_EQ(p.voice.period[0], 32u);
        EXPECT_EQ(p.voice.step[0], clock_step(32));
    }
    { // 14/12: note cut after y ticks, volume kept
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 14, 0xC2);
        player p(m);
        p.run(1 + tick);
        EXPECT_EQ(p.voice.track_effective_volume[0], 40);
        p.run(tick);
        EXPECT_EQ(p.voice.track_effective_volume[0], 0);
        EXPECT_EQ(p.voice.volume[0], 40);
    }
}

TEST(ModPlayer, OffsetAndNoteDelay)
{
    { // 9: sample offset of parameter x 256 bytes
        mod_builder m = basic();
        m.cell(0, 0, 0, 2, 428, 9, 3);
        player p(m);
        EXPECT_EQ(p.run(1), 50 * -20);
        EXPECT_EQ(p.voice.position[0], 3u * 65536 + 96);
    }
    { // 14/13: the note sounds from tick y + 1, unfinetuned, position kept
        mod_builder m = basic();
        m.samples[1].finetune = 5;
        m.cell(0, 0, 0, 1, 428, 14, 0xD2);
        player p(m);
        p.run(1);
        EXPECT_EQ(p.voice.period[0], 0u);
        p.run(2 * tick);
        EXPECT_EQ(p.voice.step[0], 0u);
        p.run(tick);
        EXPECT_EQ(p.voice.period[0], 428u);
        EXPECT_EQ(p.voice.step[0], 96u);
    }
    { // 14/13 with y = 0 starts on tick 1
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 214, 14, 0xD0);
        player p(m);
        p.run(1 + tick);
        EXPECT_EQ(p.voice.period[0], 214u);
    }
}

TEST(ModPlayer, JumpsBreaksDelaysAndSongEnd)
{
    { // 13: break to row 12 of the next order entry
        mod_builder m = basic();
        m.order = {0, 1};
        m.cell(0, 0, 0, 0, 0, 13, 0x12);
        m.cell(1, 0, 0, 0, 0, 0, 0);
        player p(m);
        p.run(1);
        EXPECT_EQ(p.voice.order_position, 1u);
        EXPECT_EQ(p.voice.pattern, 1u);
        EXPECT_EQ(p.voice.row, 12u);
    }
    { // 11: jump to an order entry, row 0
        mod_builder m = basic();
        m.order = {0, 1, 0};
        m.cell(1, 5, 2, 0, 0, 11, 2);
        m.cell(0, 0, 0, 0, 0, 13, 0x05);
        player p(m);
        p.run(1 + row);
        EXPECT_EQ(p.voice.order_position, 2u);
        EXPECT_EQ(p.voice.row, 0u);
        EXPECT_EQ(p.voice.pattern, 0u);
    }
    { // 14/14: pattern delay 2 makes row 0 last three rows
        mod_builder m = basic();
        m.cell(0, 0, 0, 1, 428, 14, 0xE2);
        m.cell(0, 0, 1, 1, 428, 1, 1);
        m.cell(0, 1, 0, 1, 214, 0, 0);
        player p(m);
        p.run(3 * row);
        EXPECT_EQ(p.voice.period[0], 428u);
        EXPECT_EQ(p.voice.period[1], 428u - 15) << "tick effects run in each repetition";
        p.run(1);
        EXPECT_EQ(p.voice.period[0], 214u);
    }
    struct end_case {
        const char* what;
        int song_length;
        std::uint8_t restart;
        bool loop;
        bool finished;
        unsigned order_after;
    };
    const end_case ends[] = {
        {"loops to the restart position", 3, 1, true, false, 1},
        {"restart 127 means 0", 3, 127, true, false, 0},
        {"restart past the song means 0", 3, 5, true, false, 0},
        {"without the loop flag the voice finishes", 3, 1, false, true, 3},
        {"a song of length 0 repeats entry 0", 0, 0, true, false, 0},
    };
    for (const auto& e : ends) {
        mod_builder m = basic();
        m.order = {0, 0, 0};
        m.song_length = e.song_length;
        m.restart = e.restart;
        m.cell(0, 0, 0, 0, 0, 15, 0); // speed 0: one row per output sample
        player p(m, e.loop);
        p.run(static_cast<unsigned>(std::max(e.song_length, 1) * 64));
        EXPECT_EQ(p.voice.finished, e.finished) << e.what;
        EXPECT_EQ(p.voice.order_position, e.order_after) << e.what;
        EXPECT_EQ(p.voice.row, 0u) << e.what;
    }
}

TEST(ModPlayer, EngineVolumes)
{
    test_support::layer_state_guard layers;
    mod_builder m = basic();
    m.cell(0, 0, 0, 1, 428, 12, 64);
    const auto bytes = m.build();
    music::Module module;
    ASSERT_TRUE(music::parse_module(bytes.data(), bytes.size(), module));
    module.volume = 2;
    module.loop = true;
    music::Engine e;
    ASSERT_TRUE(e.open_headless());
    e.set_effects_volume(48);
    ASSERT_EQ(e.play_module(module), 0);
    std::vector<std::uint8_t> out(588);
    e.render(out.data(), 1);
    // effects volume x module volume >> 6 = 1, then 64 x 1 >> 6 = 1
    EXPECT_EQ(e.music_voices[0].effective_volume, 48u * 2 >> 6);
    EXPECT_EQ(e.music_voices[0].track_effective_volume[0], 1);
    e.set_music_volume(32);
    EXPECT_EQ(e.music_voices[0].track_effective_volume[0], 16) << "64 x (32 x 32 >> 6) >> 6";
    EXPECT_EQ(e.play_module(module), 1);
    EXPECT_EQ(e.play_module(module), static_cast<int>(music::not_started));
    e.stop_music();
    EXPECT_TRUE(e.music_voices[0].finished);
    EXPECT_FALSE(e.music_voices[1].finished);
    EXPECT_EQ(e.play_module(module), 0) << "the stopped voice is taken again";

    music::Module missing;
    EXPECT_EQ(e.play_module(missing), static_cast<int>(music::not_started));
}
