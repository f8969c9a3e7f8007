// The effects shipped in resources/ are what the engine and the mix expect.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/sound_files.hpp"
#include "platform/folders.hpp"
#include "tests/support/test_support.hpp"

TEST(SoundResources, SixteenEffectsLoadInTheGamesFormat)
{
    const std::filesystem::path folder = test_support::resources_dir();
    music::load_sounds(platform::from_path(folder) + u"/");
    for (int i = 0; i < music::sound_count; ++i) {
        const char* name = music::sound_file_names[i];
        const music::Sample& s = music::sounds[i];
        ASSERT_TRUE(s.loaded) << name;
        EXPECT_EQ(s.sample_rate, 22050u) << name;
        const auto [lo, hi] = std::minmax_element(s.data, s.data + s.length);
        EXPECT_GE(*lo, 128 - 50) << name << ": peaks stay well below full scale";
        EXPECT_LE(*hi, 128 + 50) << name;

        const std::string file = test_support::read_file(folder / name);
        ASSERT_GE(file.size(), 52u) << name;
        EXPECT_EQ(file.substr(12, 4), "fmt ") << name;
        EXPECT_EQ(file.substr(36, 4), "data") << name;
        EXPECT_EQ(file.substr(file.size() - 8), std::string(8, static_cast<char>(128))) << name << ": silent tail";
    }
    // The towers' fire sounds (sniper to earthquake) are short: they repeat often.
    for (int i = 2; i <= 8; ++i)
        EXPECT_LE(music::sounds[i].length, 22050u * 4 / 10) << music::sound_file_names[i];
    music::unload_sounds();
    for (const music::Sample& s : music::sounds)
        EXPECT_EQ(s.data, nullptr);
}
