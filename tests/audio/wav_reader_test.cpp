/*
 * Checks the WAV reader against files built in memory from a wav_spec, then against real files on
 * disk. Good layouts must give the samples less their last eight bytes; each spoilt one must be
 * refused and leave the record unloaded, with no data pointer. Most cases start from the valid
 * default and change one thing, so a wrong result points at that thing.
 */
#include <gtest/gtest.h>

#include "audio/sound_files.hpp"
#include "platform/folders.hpp"
#include "tests/audio/wav_fixtures.hpp"
#include "tests/support/test_support.hpp"

using namespace audio_test;

namespace {

// Steps of 7 modulo 256 (index 37 gives 259, stored as 3). As 7 is odd, no value comes back within
// 256 bytes, so data read from a shifted position would not match.
std::vector<std::uint8_t> ramp(std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * 7);
    return v;
}

} // namespace

TEST(WavReader, KeepsAllButTheLastEightBytesOfTheData)
{
    wav_spec s;
    s.samples = ramp(1000);
    s.rate = 11025;
    const auto bytes = make_wav(s);
    music::Sample sample;
    ASSERT_TRUE(music::parse_wav(bytes.data(), bytes.size(), sample));
    EXPECT_TRUE(sample.loaded);
    // 1000 bytes less the eight dropped.
    EXPECT_EQ(sample.length, 992u);
    EXPECT_EQ(sample.sample_rate, 11025u);
    EXPECT_EQ(sample.volume, 64u);
    EXPECT_FALSE(sample.loop);
    // Comparing from the first byte shows that the eight are taken from the end, not the start.
    EXPECT_EQ(std::vector<std::uint8_t>(sample.data, sample.data + 992),
              std::vector<std::uint8_t>(s.samples.begin(), s.samples.begin() + 992));
}

TEST(WavReader, AcceptsTheLayoutsOfOrdinaryFiles)
{
    struct accepted {
        const char* what;
        wav_spec spec;
    };
    wav_spec list_between;
    // "data" follows right after the seven bytes. A reader that rounded the size up to 8 would
    // look for it one byte too late.
    list_between.between = chunk("LIST", {'I', 'N', 'F', 'O', 1, 2, 3}); // odd size, no padding
    wav_spec fmt18;
    // Two extra format bytes move "data" from offset 36 to 38, so the reader has to follow the
    // chunk sizes.
    fmt18.fmt_size = 18;
    wav_spec fact;
    fact.between = chunk("fact", {0, 1, 0, 0});
    wav_spec high_rate;
    high_rate.rate = 96000;
    const accepted cases[] = {{"plain", wav_spec{}},
                              {"list chunk between", list_between},
                              {"18-byte format", fmt18},
                              {"fact chunk", fact},
                              {"96 kHz", high_rate}};
    for (const auto& c : cases) {
        const auto bytes = make_wav(c.spec);
        music::Sample sample;
        EXPECT_TRUE(music::parse_wav(bytes.data(), bytes.size(), sample)) << c.what;
        // The default 100 samples less eight, whatever chunks come before them.
        EXPECT_EQ(sample.length, 92u) << c.what;
        // 140 is the default sample value; anything else means reading began in a header.
        EXPECT_EQ(sample.data[0], 140) << c.what;
    }
}

TEST(WavReader, RefusesWhatItCannotPlayAndLeavesTheRecordEmpty)
{
    struct refused {
        const char* what;
        wav_spec spec;
    };
    std::vector<refused> cases;
    // Each case gets a fresh valid spec, so changes do not pile up from one to the next.
    auto add = [&](const char* what, auto change) {
        wav_spec s;
        change(s);
        cases.push_back({what, s});
    };
    add("16-bit", [](wav_spec& s) { s.bits = 16; });
    add("stereo", [](wav_spec& s) { s.channels = 2; });
    add("first chunk not fmt", [](wav_spec& s) { s.first_chunk = "LIST"; });
    add("no data chunk", [](wav_spec& s) { s.with_data = false; });
    add("data longer than the file", [](wav_spec& s) { s.data_size = 5000; });
    // 90 of the 100 samples remain, while the data size still says 100.
    add("file cut inside the data", [](wav_spec& s) { s.cut = 10; });
    add("file cut inside the format", [](wav_spec& s) {
        s.with_data = false;
        s.fmt_size = 16;
        // Without data the file is 36 bytes long; the cut leaves 30, which is 10 of the 16 format
        // bytes.
        s.cut = 6;
    });
    add("format block too short", [](wav_spec& s) { s.fmt_size = 14; });
    // Adding the format body's offset of 20 passes the signed 32-bit limit, so a bounds check in
    // that type would overflow.
    add("format size past the end", [](wav_spec& s) { s.fmt_size = 0x7FFFFFF0; });
    // Written by hand because chunk() stores the true size; these four bytes claim 0x7FFFFFFF.
    add("chunk between larger than the file",
        [](wav_spec& s) { s.between = {'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0x7F}; });
    // Dropping the last eight bytes leaves nothing to play.
    add("data of eight bytes", [](wav_spec& s) { s.samples.assign(8, 128); });
    // Fewer bytes than are dropped: 3 - 8 would wrap to a huge unsigned length.
    add("data of three bytes", [](wav_spec& s) { s.samples.assign(3, 128); });
    add("rate zero", [](wav_spec& s) { s.rate = 0; });
    add("rate too low to move", [](wav_spec& s) { s.rate = 50; });
    add("rate beyond any recording", [](wav_spec& s) { s.rate = 0x7FFFFFFF; });

    for (const auto& c : cases) {
        const auto bytes = make_wav(c.spec);
        music::Sample sample;
        EXPECT_FALSE(music::parse_wav(bytes.data(), bytes.size(), sample)) << c.what;
        EXPECT_FALSE(sample.loaded) << c.what;
        EXPECT_EQ(sample.data, nullptr) << c.what;
    }
    // The default headers take 44 bytes, so each of these lengths, zero included, ends before the
    // first sample.
    for (std::size_t n = 0; n < 44; ++n) {
        const auto bytes = make_wav(wav_spec{});
        music::Sample sample;
        EXPECT_FALSE(music::parse_wav(bytes.data(), n, sample)) << "first " << n << " bytes";
    }
}

TEST(WavReader, LoadsFromFilesAndRefusesMissingOnes)
{
    test_support::temp_dir dir;
    wav_spec s;
    s.samples = ramp(300);
    const auto bytes = make_wav(s);
    test_support::write_file(dir.path() / "good.wav", std::string(bytes.begin(), bytes.end()));
    // The data size still says 300, but only 280 samples are left.
    test_support::write_file(dir.path() / "cut.wav", std::string(bytes.begin(), bytes.end() - 20));

    // One record serves all the loads below, and their order matters: the cut file must meet a
    // record that already holds a sound.
    music::Sample sample;
    EXPECT_TRUE(music::load_wav(platform::from_path(dir.path() / "good.wav"), sample));
    EXPECT_EQ(sample.length, 292u);
    // A failed load after a good one leaves nothing of the old sound behind.
    EXPECT_FALSE(music::load_wav(platform::from_path(dir.path() / "cut.wav"), sample));
    EXPECT_FALSE(sample.loaded);
    EXPECT_EQ(sample.data, nullptr);
    EXPECT_FALSE(music::load_wav(platform::from_path(dir.path() / "missing.wav"), sample));
    EXPECT_FALSE(music::load_wav(platform::from_path(dir.path()), sample)) << "a folder";
}
