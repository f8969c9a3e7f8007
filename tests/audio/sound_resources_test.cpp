// The effects shipped in resources/ are what the engine and the mix expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/engine.hpp"
#include "audio/sound_files.hpp"
#include "platform/folders.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

TEST(SoundResources, SixteenEffectsLoadInTheGamesFormat)
{
    test_support::layer_state_guard layers;
    const std::filesystem::path folder = test_support::resources_dir();
    music::load_sounds(platform::from_path(folder) + u"/");
    for (int i = 0; i < music::sound_count; ++i) {
        const char* name = music::sound_file_names[i];
        const music::Sample& s = music::state().sounds[i];
        // ASSERT, not EXPECT: the checks below read through s.data.
        ASSERT_TRUE(s.loaded) << name;
        EXPECT_EQ(s.sample_rate, 22050u) << name;
        const auto [lo, hi] = std::minmax_element(s.data, s.data + s.length);
        // Samples are unsigned bytes with silence at 128, so the allowed range is 78 to 178.
        EXPECT_GE(*lo, 128 - 50) << name << ": peaks stay well below full scale";
        EXPECT_LE(*hi, 128 + 50) << name;

        const std::string file = test_support::read_file(folder / name);
        // 44 bytes of headers plus the 8 tail bytes. A shorter file would make the offsets below
        // run out of range, and file.size() - 8 could wrap round.
        ASSERT_GE(file.size(), 52u) << name;
        EXPECT_EQ(file.substr(12, 4), "fmt ") << name;
        // The "fmt " chunk starts at 12 and takes 8 header bytes and 16 of body, which puts "data"
        // at 36 with nothing between.
        EXPECT_EQ(file.substr(36, 4), "data") << name;
        // The reader drops the last eight bytes of the data, so they must hold nothing audible.
        EXPECT_EQ(file.substr(file.size() - 8), std::string(8, static_cast<char>(128))) << name << ": silent tail";
    }
    // The towers' fire sounds (sniper to earthquake) are short: they repeat often.
    for (int i = 2; i <= 8; ++i)
        EXPECT_LE(music::state().sounds[i].length, 22050u * 4 / 10) << music::sound_file_names[i];
    music::unload_sounds();
    for (const music::Sample& s : music::state().sounds)
        EXPECT_EQ(s.data, nullptr);
}

namespace {

// Values around silence of one loaded sound.
std::vector<int> centred_values(const music::Sample& s)
{
    // Widened to int first, so that taking away 128 gives -128 to 127 instead of wrapping in a
    // byte.
    std::vector<int> v(s.data, s.data + s.length);
    for (int& x : v)
        x -= 128;
    return v;
}

} // namespace

TEST(SoundResources, EffectsAreCentredAndEquallyLoud)
{
    test_support::layer_state_guard layers;
    const std::filesystem::path folder = test_support::resources_dir();
    music::load_sounds(platform::from_path(folder) + u"/");
    constexpr std::size_t window = 2205; // a tenth of a second
    double quietest = 1e9, loudest = 0;
    const char* quietest_name = "";
    const char* loudest_name = "";
    for (int i = 0; i < music::sound_count; ++i) {
        const char* name = music::sound_file_names[i];
        const std::vector<int> v = centred_values(music::state().sounds[i]);
        // Guarantees at least one full window; without one the level would stay 0 and spoil the
        // ratio at the end.
        ASSERT_GE(v.size(), window) << name;
        // Over any tenth of a second the wave averages to silence: no offset
        // that wastes headroom or clicks where it starts.
        double worst_offset = 0, most_energy = 0;
        // Windows overlap: 2300 samples give starts 0 and 50, since 100 + 2205 is past the end.
        for (std::size_t start = 0; start + window <= v.size(); start += 50) {
            double sum = 0, energy = 0;
            for (std::size_t k = start; k < start + window; ++k) {
                sum += v[k];
                energy += static_cast<double>(v[k]) * v[k];
            }
            worst_offset = std::max(worst_offset, std::abs(sum / window));
            most_energy = std::max(most_energy, energy);
        }
        EXPECT_LE(worst_offset, 2.0) << name;
        // Root mean square of the loudest window: a wave that swings between -20 and 20 without
        // values between has level 20.
        const double level = std::sqrt(most_energy / window);
        if (level < quietest) {
            quietest = level;
            quietest_name = name;
        }
        if (level > loudest) {
            loudest = level;
            loudest_name = name;
        }
    }
    // Level ratio in decibels. 6 dB is just under a factor of two: 10 against 19.9 passes, 10
    // against 20 gives 6.02 and fails.
    EXPECT_LE(20 * std::log10(loudest / quietest), 6.0)
        << loudest_name << " against " << quietest_name << ": the loudest tenth of a second of each effect";
}
