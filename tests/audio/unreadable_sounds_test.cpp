// A sound or a module that cannot be read costs only itself: one line on
// stderr names the file and says why, the rest load, and nothing blocks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "audio/engine.hpp"
#include "audio/sound_files.hpp"
#include "platform/folders.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

namespace fs = std::filesystem;

namespace {

// How many lines of `text` hold `part`.
int lines_with(const std::string& text, const std::string& part)
{
    int n = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.substr(start, end - start).find(part) != std::string::npos)
            ++n;
        start = end + 1;
    }
    return n;
}

} // namespace

TEST(UnreadableSounds, EachBadFileIsNamedOnceAndTheRestLoad)
{
    // One effect and one module replaced by each kind of bad file in turn.
    enum kind { missing, fifo, device, folder, oversized, garbage };
    struct row {
        const char* what;
        kind k;
        const char* why;
    };
    // clang-format off
    const row rows[] = {
        {"missing", missing, "it is missing"},
        {"a FIFO", fifo, "it is a FIFO"},
        {"/dev/zero", device, "it is a device"},
        {"a folder", folder, "it is a folder"},
        {"oversized", oversized, "it is larger than"},
        {"garbage", garbage, "it is damaged"},
    };
    // clang-format on
    const fs::path resources = test_support::resources_dir();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::layer_state_guard layers;
        test_support::temp_dir dir;
        for (int i = 0; i < music::sound_count; ++i)
            fs::copy_file(resources / music::sound_file_names[i], dir.path() / music::sound_file_names[i]);
        fs::copy_file(resources / "menu_bg.mod", dir.path() / "menu_bg.mod");
        fs::copy_file(resources / "game_bg.mod", dir.path() / "game_bg.mod");
        for (const char* name : {"explosion.wav", "game_bg.mod"}) {
            const fs::path file = dir.path() / name;
            fs::remove(file);
            switch (r.k) {
            case missing:
                break;
            case fifo:
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                break;
            case device:
                fs::create_symlink("/dev/zero", file);
                break;
            case folder:
                fs::create_directory(file);
                break;
            case oversized:
                // Sparse: just larger than the longest sound the game plays
                // (16 MiB of samples) and its headers, without the disk.
                test_support::write_file(file, "RIFF");
                fs::resize_file(file, 17u << 20);
                break;
            case garbage:
                test_support::write_file(file, std::string(5000, '\x5a'));
                break;
            }
        }

        test_support::stderr_capture capture;
        const double took =
            test_support::cpu_seconds_of([&] { music::load_sounds(platform::from_path(dir.path()) + u"/"); });
        const std::string said = capture.take();

        // Each costs at most some 30 ms, even in the sanitizer build.
        EXPECT_TRUE(test_support::cpu_within({1.0, 1.0}, took));
        for (const char* name : {"explosion.wav", "game_bg.mod"}) {
            const std::string file = (dir.path() / name).string();
            EXPECT_EQ(lines_with(said, file), 1) << said;
            EXPECT_EQ(lines_with(said, file + " was not loaded (" + r.why), 1) << said;
        }
        EXPECT_EQ(lines_with(said, "varnholt:"), 2) << "nothing said about the good files:\n" << said;
        EXPECT_FALSE(music::state().sounds[1].loaded);
        EXPECT_FALSE(music::state().game_music.loaded);
        EXPECT_TRUE(music::state().sounds[0].loaded);
        EXPECT_TRUE(music::state().sounds[15].loaded);
        EXPECT_TRUE(music::state().menu_music.loaded);
    }
}

TEST(UnreadableSounds, ASoundFolderWithAllItsFilesSaysNothing)
{
    test_support::layer_state_guard layers;
    test_support::stderr_capture capture;
    music::load_sounds(platform::from_path(test_support::resources_dir()) + u"/");
    EXPECT_EQ(capture.take(), "");
}
