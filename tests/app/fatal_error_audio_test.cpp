// An error that ends the program while the music plays: the audio device's
// thread must be done with the modules before the process frees them.
#include "app/main_run.hpp"
#include "audio/engine.hpp"
#include "platform/folders.hpp"
#include "tests/audio/scoped_env.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

// Waits until the device has taken `bytes` more bytes from the callback.
bool device_took(const std::filesystem::path& file, std::uintmax_t bytes)
{
    std::error_code ec;
    const std::uintmax_t before = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::uintmax_t now = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
        if (now >= before + bytes)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(FatalError, WhileTheMusicPlaysStopsTheDeviceBeforeTheModulesAreFreed)
{
    test_support::layer_state_guard layers;
    test_support::temp_dir dir;
    const std::filesystem::path file = dir.path() / "out.raw";
    audio_test::scoped_env driver("SDL_AUDIODRIVER", "disk");
    audio_test::scoped_env target("SDL_DISKAUDIOFILE", file.string());

    music::load_sounds();
    ASSERT_TRUE(music::state().menu_music.loaded) << "menu_bg.mod is part of the resources";
    ASSERT_TRUE(music::start_engine()) << "SDL's disk audio driver did not open";
    ASSERT_NE(music::state().engine->play_module(music::state().menu_music), static_cast<int>(music::not_started));
    ASSERT_TRUE(device_took(file, 4 * music::Engine::chunk_length)) << "the music never reached the device";

    app::end_after_fatal_error(std::make_exception_ptr(std::invalid_argument("a screen's form is missing")));

    // The device is closed and the engine gone, so what follows frees nothing
    // the device's thread still reads (the address checker would stop here).
    EXPECT_EQ(music::state().engine, nullptr);
    std::error_code ec;
    const std::uintmax_t after_stop = std::filesystem::file_size(file, ec);
    music::unload_sounds();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(std::filesystem::file_size(file, ec), after_stop) << "the device still plays after the error";
}

} // namespace
