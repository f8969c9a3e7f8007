// The bytes SDL's disk driver receives from the device callback must be the
// bytes the headless render produces for the same calls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "audio/engine.hpp"
#include "tests/audio/scoped_env.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

namespace {

// Fills the sound with a fixed pattern of bytes from 40 to 219, so a shifted, lost or repeated
// piece shows in the comparison. The first byte is 40 and not the silent 128, which lets the test
// find where the sound begins.
music::Sample make_sample(std::size_t n, std::uint32_t rate)
{
    music::Sample s;
    s.storage.reset(new std::uint8_t[n]);
    for (std::size_t i = 0; i < n; ++i)
        s.storage[i] = static_cast<std::uint8_t>(40 + (i * 37 + i / 5) % 180);
    s.data = s.storage.get();
    s.length = static_cast<std::uint32_t>(n);
    s.sample_rate = rate;
    s.loaded = true;
    return s;
}

} // namespace

TEST(DiskDevice, ReceivesExactlyTheHeadlessRender)
{
    test_support::layer_state_guard layers;
    test_support::temp_dir dir;
    const std::filesystem::path file = dir.path() / "out.raw";
    // Both variables have to be set before the engine opens, since SDL reads them when it opens
    // the device.
    audio_test::scoped_env driver("SDL_AUDIODRIVER", "disk");
    audio_test::scoped_env target("SDL_DISKAUDIOFILE", file.string());

    const music::Sample sound = make_sample(4000, 11025); // 8,000 output samples
    constexpr std::size_t chunks = 16;

    {
        music::Engine e;
        ASSERT_TRUE(e.open()) << "SDL's disk audio driver did not open";
        e.set_effects_volume(40);
        // Gives the device time to write some silence first, so that the sound starts while it is
        // already running.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ASSERT_EQ(e.play_effect(sound), 2u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::error_code ec;
        // Waits for 24 buffers, or 14,112 bytes: the 16 to be compared and 8 more for the silence
        // before the sound.
        while (std::chrono::steady_clock::now() < deadline &&
               std::filesystem::file_size(file, ec) < (chunks + 8) * music::Engine::chunk_length)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Closed before the file is read, so that the device no longer writes to it.
        e.close();
    }
    const std::string written = test_support::read_file(file);
    ASSERT_EQ(written.size() % music::Engine::chunk_length, 0u) << "whole 588-byte buffers";

    std::size_t first = 0;
    while (first < written.size() && static_cast<unsigned char>(written[first]) == 128)
        ++first;
    ASSERT_LT(first, written.size()) << "the effect never reached the device";
    EXPECT_EQ(first % music::Engine::chunk_length, 0u) << "the effect starts a buffer";
    ASSERT_GE(written.size() - first, chunks * music::Engine::chunk_length);

    music::Engine headless;
    ASSERT_TRUE(headless.open_headless());
    headless.set_effects_volume(40);
    headless.play_effect(sound);
    // The 16 buffers hold 9,408 bytes, more than the 8,000 of the sound, so its end is compared as
    // well.
    std::vector<std::uint8_t> expected(chunks * music::Engine::chunk_length);
    headless.render(expected.data(), chunks);

    const std::vector<std::uint8_t> received(written.begin() + static_cast<std::ptrdiff_t>(first),
                                             written.begin() + static_cast<std::ptrdiff_t>(first + expected.size()));
    EXPECT_EQ(received, expected);
    // The sound lasts 8,000 samples; the rest of the render is silence.
    EXPECT_EQ(expected[7999], static_cast<std::uint8_t>(128 + ((static_cast<int>(sound.data[3999]) - 128) * 40 >> 7)));
    EXPECT_EQ(expected[8000], 128);
}
