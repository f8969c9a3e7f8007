/*
 * Checks the module reader and the two shipped songs. The first tests build small modules in
 * memory, damage chosen bytes and expect the parser to refuse the result and leave the module
 * empty. One then plays cells full of extreme values through the engine. The last tests load the
 * real songs: one listens to the rendered output, the other steps a bare voice through the whole
 * score with walk() and compares the pitches it reaches with the written notes. walk() only
 * collects what it finds, and the test that calls it turns those lists into failures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "audio/engine.hpp"
#include "audio/mod_tables.hpp"
#include "platform/folders.hpp"
#include "tests/audio/mod_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

using audio_test::mod_builder;

namespace {

mod_builder two_samples()
{
    mod_builder m;
    m.samples[1].data.assign(64, 30);
    m.samples[2].data.assign(32, -30);
    // The loop ends exactly where the sample does: 4 + 12 = 16 words, or 32 bytes. One word more
    // is already too long, which the loop case below relies on.
    m.samples[2].loop_start_words = 4;
    m.samples[2].loop_length_words = 12;
    m.cell(0, 0, 0, 1, 428, 0, 0);
    return m;
}

} // namespace

TEST(ModReader, KeepsTheFileWithTwoZeroSpareBytes)
{
    const auto bytes = two_samples().build();
    music::Module module;
    ASSERT_TRUE(music::parse_module(bytes.data(), bytes.size(), module));
    EXPECT_TRUE(module.loaded);
    EXPECT_EQ(module.size, bytes.size());
    // Reading past size is intended: a loop that ends with the last sample makes the player fetch
    // the byte just after it.
    EXPECT_EQ(module.data[bytes.size()], 0);
    EXPECT_EQ(module.data[bytes.size() + 1], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(module.data, module.data + bytes.size()), bytes);
}

TEST(ModReader, RefusesFilesThatWouldBeReadOutsideThemselves)
{
    struct refused {
        const char* what;
        std::function<void(mod_builder&, std::vector<std::uint8_t>&)> spoil;
    };
    // clang-format off
    const refused cases[] = {
        {"shorter than the header", [](mod_builder&, std::vector<std::uint8_t>& b) { b.resize(1000); }},
        {"not a four-track tag", [](mod_builder&, std::vector<std::uint8_t>& b) { b[1080] = '8'; }},
        {"song longer than the order table", [](mod_builder&, std::vector<std::uint8_t>& b) { b[950] = 129; }},
        {"order entry past 127", [](mod_builder&, std::vector<std::uint8_t>& b) { b[952] = 200; }},
        {"pattern missing from the file", [](mod_builder&, std::vector<std::uint8_t>& b) { b[952] = 3; }},
        {"sample data cut short", [](mod_builder&, std::vector<std::uint8_t>& b) { b.resize(b.size() - 1); }},
        {"sample longer than the file", [](mod_builder&, std::vector<std::uint8_t>& b) { b[20 + 22] = 0x40; }},
        {"loop past the sample's end",
         [](mod_builder&, std::vector<std::uint8_t>& b) { b[20 + 30 + 29] = 13; }},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case starts from a fresh, valid file, so the one spoiled byte or length is the only
        // reason for refusal. Order entry 3, for instance, needs four patterns where the file
        // holds one.
        mod_builder m = two_samples();
        auto bytes = m.build();
        c.spoil(m, bytes);
        music::Module module;
        EXPECT_FALSE(music::parse_module(bytes.data(), bytes.size(), module)) << c.what;
        EXPECT_FALSE(module.loaded) << c.what;
        EXPECT_EQ(module.data, nullptr) << c.what;
    }
    // Other four-track tags and trailing bytes are fine.
    for (const char* tag : {"M!K!", "4CHN", "FLT4"}) {
        mod_builder m = two_samples();
        m.tag = tag;
        auto bytes = m.build();
        bytes.push_back(7);
        music::Module module;
        EXPECT_TRUE(music::parse_module(bytes.data(), bytes.size(), module)) << tag;
    }
}

TEST(ModReader, LoadsFromFilesAndFreesWhatAFailedLoadTook)
{
    test_support::temp_dir dir;
    const auto bytes = two_samples().build();
    test_support::write_file(dir.path() / "good.mod", std::string(bytes.begin(), bytes.end()));
    // 1,500 bytes keep the 1,084-byte header whole but stop inside the first pattern.
    test_support::write_file(dir.path() / "cut.mod", std::string(bytes.begin(), bytes.begin() + 1500));
    music::Module module;
    EXPECT_TRUE(music::load_module(platform::from_path(dir.path() / "good.mod"), module));
    EXPECT_EQ(module.size, bytes.size());
    // The same module still holds good.mod here, so a failed load must also drop the earlier song.
    EXPECT_FALSE(music::load_module(platform::from_path(dir.path() / "cut.mod"), module));
    EXPECT_FALSE(module.loaded);
    EXPECT_EQ(module.data, nullptr);
    EXPECT_FALSE(music::load_module(platform::from_path(dir.path() / "none.mod"), module));
}

TEST(ModReader, HostileCellsPlaySafely)
{
    test_support::layer_state_guard layers;
    mod_builder m = audio_test::hostile_cells();
    auto bytes = m.build();
    bytes[20 + 24] = 0xFF; // finetune byte past 15
    music::Module module;
    ASSERT_TRUE(music::parse_module(bytes.data(), bytes.size(), module));
    module.loop = true;
    module.volume = 64;
    music::Engine e;
    ASSERT_TRUE(e.open_headless());
    ASSERT_EQ(e.play_module(module), 0);
    std::vector<std::uint8_t> out(588 * 40);
    e.render(out.data(), 40); // the sanitizers watch every read
    const music::ModChannel& v = e.music_voices[0];
    // Row 0 names sample 40 on this track and row 1 names sample 2, so 2 is the last valid number.
    EXPECT_EQ(v.sample_number[0], 2u) << "sample 40 was ignored";
    // The cells ask for row 99 and order entry 200, but a pattern has 64 rows and this song two
    // entries.
    EXPECT_LT(v.row, 64u);
    EXPECT_LT(v.order_position, 2u);
    EXPECT_FALSE(v.finished);
}

TEST(MusicResources, BothModulesLoadAndPlay)
{
    const std::u16string folder = platform::from_path(test_support::resources_dir()) + u"/";
    for (const char16_t* name : {u"menu_bg.mod", u"game_bg.mod"}) {
        music::Module module;
        ASSERT_TRUE(music::load_module(folder + name, module));
        const std::uint8_t* d = module.data;
        EXPECT_EQ(std::string(d + 1080, d + 1084), "M.K.");
        music::reset_audio();
        music::Engine e;
        ASSERT_TRUE(e.open_headless());
        module.loop = true;
        module.volume = 64;
        ASSERT_EQ(e.play_module(module), 0);
        e.set_music_volume(64);
        std::vector<std::uint8_t> out(588 * 200);
        e.render(out.data(), 200);
        const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
        // Output bytes are unsigned with their middle at 128, so these two bounds ask for a swing
        // of more than 8 each way.
        EXPECT_LT(*lo, 120) << "it makes sound";
        EXPECT_GT(*hi, 136);
        EXPECT_GT(*lo, 0) << "and does not clip at full music volume";
        EXPECT_LT(*hi, 255);
    }
}

namespace {

// Follows one module row by row as the player reads it, from the start until
// the song has come round to its restart position once and played one more
// pattern.
struct song_walk {
    std::set<unsigned> executed; // command, or 0xE0 + x for the extended ones
    std::vector<std::string> wrong_notes;
    std::vector<std::string> out_of_range;
    // Order positions seen after each row read; their number is compared with the song length.
    std::set<unsigned> positions;
    bool came_round = false;
};

// The column of a score note in the table's row 0 (the score writes periods of finetune 0).
int note_column(unsigned period)
{
    // Period 428, for example, is found at column 24.
    for (int n = 0; n < 60; ++n)
        if (music::period_table[n] == period)
            return n;
    return -1;
}

song_walk walk(const music::Module& module)
{
    song_walk w;
    const std::uint8_t* d = module.data;
    music::ModChannel voice;
    voice.master_volume = 64;
    voice.start(module.data, module.size, 20, 22050);
    voice.loop = true;
    voice.finished = false;
    voice.set_volume(64);
    // The pitch each track should have reached when its next note comes: the
    // note as written, glided to or not; none after a slide away from it.
    std::uint32_t expected[4] = {};
    std::string written_at[4];
    unsigned last_order = 0, rows_after = 0;
    std::vector<std::int32_t> sums(4096);
    // The limit is 240 seconds of output. A song that never comes round stops there with
    // came_round still false, and the caller reports it.
    for (unsigned i = 0; i < 22050 * 240 && rows_after < 64;) {
        // Worked out before mix(), which changes these counters. While a pattern delay is left,
        // the row is repeated and not read anew.
        const bool reads_row = voice.tick_counter == voice.speed && voice.pattern_delay == 0;
        // Between rows, one call runs to the end of the next tick, where pitches change.
        std::size_t n = 1;
        // With 441 samples per tick and the counter at 0 this gives 442. The counter test keeps
        // the subtraction from going below zero.
        if (!reads_row && voice.tick_counter != voice.speed && voice.sample_counter < voice.samples_per_tick)
            n = std::min<std::size_t>(voice.samples_per_tick - voice.sample_counter + 1, sums.size());
        // The cells, the position and the old periods must be taken before mix(): reading a row
        // moves the voice on, perhaps to another pattern, and overwrites the periods.
        const std::uint8_t* cells = d + 1084 + 1024 * voice.pattern + 16 * voice.row;
        const std::string where = "order " + std::to_string(voice.order_position) + " row " + std::to_string(voice.row);
        std::uint32_t before[4];
        std::copy(voice.period, voice.period + 4, before);
        voice.mix(sums.data(), n);
        i += static_cast<unsigned>(n);
        for (int t = 0; t < 4; ++t)
            if (voice.sample_number[t] != 0 && voice.period[t] != 0 &&
                (voice.period[t] < 57 || voice.period[t] > 1712 || voice.volume[t] > 64))
                w.out_of_range.push_back(where + ": track " + std::to_string(t) + " leaves the period or volume range");
        if (!reads_row)
            continue;
        // Counted before came_round can be set below, so the row that wraps is left out and 64
        // full rows follow. They also check the notes across the join.
        if (w.came_round)
            ++rows_after;
        for (int t = 0; t < 4; ++t) {
            const std::uint8_t* c = cells + 4 * t;
            // Command 14 is recorded by the high half of its parameter, so 0xC2 gives 0xEC.
            // Command 0 with parameter 0 is an empty field and is not counted.
            const unsigned command = c[2] & 15, parameter = c[3];
            const unsigned period = ((c[0] & 15) << 8) | c[1];
            if (command == 14)
                w.executed.insert(0xE0 + (parameter >> 4));
            else if (command != 0 || parameter != 0)
                w.executed.insert(command);
            // A new note closes the check on the previous one. If a glide from 428 toward 214 had
            // only reached 236 by now, it would be reported as 236, meant 214.
            if (period != 0) {
                if (expected[t] != 0 && before[t] != expected[t])
                    w.wrong_notes.push_back("track " + std::to_string(t) + ", note of " + written_at[t] + ": period " +
                                            std::to_string(before[t]) + ", meant " + std::to_string(expected[t]));
                const int column = note_column(period);
                if (column < 0) {
                    w.out_of_range.push_back(where + ": period " + std::to_string(period) + " is no note");
                    // With no known pitch to expect, the next note on this track is not compared.
                    expected[t] = 0;
                    continue;
                }
                // Read after mix(), so it is the sample this cell named, or the track's earlier
                // one if it named none.
                const unsigned sample = voice.sample_number[t];
                const bool delayed = command == 14 && (parameter >> 4) == 13;
                // A delayed note plays its period as written, without finetune. Others use the
                // sample's finetune row: finetune 3 and column 24 give entry 204.
                expected[t] = delayed ? period : music::period_table[60 * voice.finetune[sample] + column];
                written_at[t] = where;
            }
            // This must follow the note above, because a slide in the same cell moves that note
            // away from its pitch too.
            if (command == 1 || command == 2)
                expected[t] = 0;
            if (command == 12 && parameter > 64)
                w.out_of_range.push_back(where + ": volume above 64");
        }
        w.positions.insert(voice.order_position);
        // A falling order position marks the wrap, so a song with a single order entry would never
        // count as having come round.
        if (voice.order_position < last_order)
            w.came_round = true;
        last_order = voice.order_position;
    }
    EXPECT_FALSE(voice.finished);
    return w;
}

} // namespace

TEST(MusicResources, EveryNotePlaysAsWrittenAndTogetherTheyRunEveryEffect)
{
    const std::u16string folder = platform::from_path(test_support::resources_dir()) + u"/";
    std::set<unsigned> executed;
    for (const char16_t* name : {u"menu_bg.mod", u"game_bg.mod"}) {
        music::Module module;
        ASSERT_TRUE(music::load_module(folder + name, module));
        const song_walk w = walk(module);
        const std::string file(name, name + std::char_traits<char16_t>::length(name));
        EXPECT_TRUE(w.came_round) << file << ": the song loops";
        EXPECT_EQ(w.positions.size(), module.data[950]) << file << ": every order entry plays";
        for (const std::string& wrong : w.wrong_notes)
            ADD_FAILURE() << file << ": " << wrong;
        for (const std::string& bad : w.out_of_range)
            ADD_FAILURE() << file << ": " << bad;
        executed.insert(w.executed.begin(), w.executed.end());
    }
    // Equality works both ways: a command missing from both songs fails, and so does one they use
    // that is not listed here.
    const std::set<unsigned> supported = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 15, 0xEA, 0xEB, 0xEC, 0xED, 0xEE};
    EXPECT_EQ(executed, supported) << "the commands the player ran over both songs";
}
