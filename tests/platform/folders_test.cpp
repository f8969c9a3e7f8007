#include "platform/folder_lock.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "platform/window.hpp"
#include "tests/support/test_support.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string name_of_this_program()
{
    return platform::executable_path().stem().string();
}
} // namespace

TEST(Folders, SettingsFolderLivesUnderXdgDataHomeAndIsCreated)
{
    test_support::scoped_data_home home;
    platform::reset_folders();
    const auto settings = platform::to_path(get_settings_folder());
    EXPECT_EQ(settings, home.path() / name_of_this_program() / "");
    EXPECT_TRUE(fs::is_directory(settings));
    EXPECT_EQ(get_settings_folder_copy(), get_settings_folder());
    EXPECT_EQ(get_cached_resources_dat_path(), get_settings_folder() + u"cached_resources.dat");
    platform::reset_folders();
}

TEST(Folders, EmptyOrRelativeXdgDataHomeFallsBackToHome)
{
    test_support::temp_dir fake_home;
    const std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", fake_home.path().c_str(), 1);
    for (const char* value : {"", "relative/path"}) {
        setenv("XDG_DATA_HOME", value, 1);
        platform::reset_folders();
        EXPECT_EQ(platform::to_path(get_settings_folder()),
                  fake_home.path() / ".local" / "share" / name_of_this_program() / "")
            << "XDG_DATA_HOME=" << value;
    }
    setenv("HOME", old_home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    platform::reset_folders();
}

TEST(Folders, APlayerFolderThatCannotBeUsedIsSaidNamingBothFoldersAndWhy)
{
    struct row {
        const char* what;
        void (*make)(const fs::path& folder, const fs::path& home);
        std::string (*why)(const fs::path& home);
    };
    const row rows[] = {
        {"a link to a drive that is not mounted",
         [](const fs::path& folder, const fs::path& home) {
             fs::create_directory_symlink(home / "unmounted" / "drive", folder);
         },
         [](const fs::path& home) {
             return "is a symbolic link to " + (home / "unmounted" / "drive").string() + ", which does not exist";
         }},
        {"a file", [](const fs::path& folder, const fs::path&) { test_support::write_file(folder, "not a folder"); },
         [](const fs::path&) { return std::string("is a file, not a folder"); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::scoped_data_home home;
        const fs::path folder = home.path() / name_of_this_program();
        r.make(folder, home.path());
        platform::reset_folders();
        const fs::path used = platform::to_path(get_settings_folder());
        const fs::path beside = platform::executable_path().parent_path() / "settings" / "";
        EXPECT_EQ(used, beside);
        EXPECT_EQ(platform::settings_folder_fallback_reason(),
                  "The player folder " + folder.string() + " " + r.why(home.path()) + "; the game keeps its data in " +
                      beside.string() + " instead.");
        EXPECT_FALSE(fs::exists(home.path() / "unmounted")) << "nothing is made at a link's end";

        // Once usable, the folder is taken without a word.
        fs::remove(folder);
        platform::reset_folders();
        EXPECT_EQ(platform::to_path(get_settings_folder()), folder / "");
        EXPECT_EQ(platform::settings_folder_fallback_reason(), "");
        platform::reset_folders();
    }
}

// A second copy of the game claims the folder a running one holds: it must
// leave everything there as it is, the running copy's save in progress too.
TEST(Folders, ClaimingTheSettingsFolderSweepsLeftoversOnlyForItsOnlyUser)
{
    using outcome = platform::folder_lock::outcome;
    test_support::scoped_data_home home;
    const fs::path folder = home.path() / name_of_this_program();
    fs::create_directories(folder);
    const fs::path leftover = folder / ".users.txt.Ab12Cd";
    test_support::write_file(leftover, "a save in progress");
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(2));

    platform::folder_lock running(folder);
    ASSERT_EQ(running.result(), outcome::held);
    platform::reset_folders();
    EXPECT_EQ(platform::claim_settings_folder().result(), outcome::in_use);
    EXPECT_EQ(platform::to_path(get_settings_folder()), folder / "");
    EXPECT_TRUE(fs::exists(leftover)) << "swept from under the copy that holds the folder";

    // Once that copy has ended, the next start holds the folder and sweeps.
    running.release();
    platform::reset_folders();
    EXPECT_EQ(platform::claim_settings_folder().result(), outcome::held);
    EXPECT_FALSE(fs::exists(leftover));
    // Held for the process's life, past the shut-down's reset of the paths;
    // a later claim of this process takes it again.
    platform::reset_folders();
    EXPECT_EQ(platform::folder_lock(folder).result(), outcome::in_use);
    EXPECT_EQ(platform::claim_settings_folder().result(), outcome::held);
    platform::reset_folders();
}

TEST(Folders, ResourcesLieBesideTheExecutable)
{
    platform::reset_folders();
    EXPECT_EQ(platform::to_path(get_resources_folder()), platform::executable_path().parent_path() / "resources" / "");
    EXPECT_EQ(get_resources_dat_path(), get_resources_folder() + u"resources.dat");
}

TEST(SafeFile, ReplacesTheOldFileWhole)
{
    test_support::temp_dir dir;
    const auto file = dir.path() / "UserSettings1.xml";
    ASSERT_TRUE(platform::save_file(file, "old"));
    ASSERT_TRUE(platform::save_file(file, "new contents"));
    std::string bytes;
    ASSERT_TRUE(platform::load_file(file, bytes, 64));
    EXPECT_EQ(bytes, "new contents");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(SafeFile, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary)
{
    test_support::temp_dir dir;
    const auto file = dir.path() / "hiscore_0.xml";
    ASSERT_TRUE(platform::save_file(file, "old"));
    for (int step = 1; step <= 4; ++step) {
        platform::fail_next_save_at(step);
        EXPECT_FALSE(platform::save_file(file, "new")) << "step " << step;
        std::string bytes;
        ASSERT_TRUE(platform::load_file(file, bytes, 64));
        EXPECT_EQ(bytes, "old") << "step " << step;
        int entries = 0;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            (void)e;
            ++entries;
        }
        EXPECT_EQ(entries, 1) << "step " << step;
    }
}

TEST(SafeFile, UnwritableFolderIsReportedAndMissingFileIsNotLoaded)
{
    EXPECT_FALSE(platform::save_file("/nonexistent-folder/x.txt", "x"));
    std::string bytes = "stale";
    EXPECT_FALSE(platform::load_file("/nonexistent-folder/x.txt", bytes, 64));
    EXPECT_TRUE(bytes.empty());
}

// Every reader of the game's files goes through load_file: what is not a
// regular file of a sane size must come back at once as unreadable, never
// block (a FIFO in a file's place) or run without end (a device).
TEST(SafeFile, OnlyARegularFileWithinTheLimitIsRead)
{
    test_support::temp_dir dir;
    const auto fifo = dir.path() / "fifo.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test_support::write_file(dir.path() / "ten.txt", "0123456789");
    struct row {
        fs::path path;
        std::size_t limit;
        bool read;
        const char* why; // what a message naming the file says when it is refused
    };
    // clang-format off
    const std::vector<row> rows = {
        {dir.path() / "ten.txt", 10, true, ""},
        {dir.path() / "ten.txt", 9, false, "it is larger than 9 bytes"},
        {fifo, 1024, false, "it is not a regular file"},
        {"/dev/zero", 1024, false, "it is not a regular file"},
        {"/dev/null", 1024, false, "it is not a regular file"},
        {dir.path(), 1024, false, "it is a folder"},
        {dir.path() / "none.txt", 1024, false, "it is missing"},
        {dir.path() / "ten.txt" / "under_a_file", 1024, false, "it is missing"},
    };
    // clang-format on
    for (const row& r : rows) {
        std::string bytes = "stale";
        EXPECT_EQ(platform::load_file(r.path, bytes, r.limit), r.read) << r.path << " limit " << r.limit;
        EXPECT_EQ(bytes, r.read ? "0123456789" : "") << r.path;
        if (!r.read) {
            EXPECT_EQ(platform::why_not_loaded(r.path, r.limit), r.why) << r.path;
        }
    }
}

TEST(ScreenSize, ReadsClampsDefaultsAndSaysWhenTheFileWasNotUsable)
{
    // The table of screen.txt contents, the size each gives and whether the
    // file was usable as it stands. The display is SDL's dummy one, 1024 x 768.
    int display_w = 0, display_h = 0;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(platform::open_display_size(display_w, display_h));
    ASSERT_EQ(display_w, 1024);
    ASSERT_EQ(display_h, 768);
    struct row {
        const char* text;
        int w, h;
        bool ok;
        // clang-format off
    } rows[] = {
        {"800 600", 800, 600, true},   {"800", 800, 480, false},       {"abc", 480, 480, false},
        {"0 0", 480, 480, false},      {"99999 -5", 480, 480, false},  {"  640\n\t360 junk", 640, 360, true},
        {"", 480, 480, false},         {"1 1", 480, 480, false},       {"-480 480", 480, 480, false},
        {"0x1E0 0x1E0", 480, 480, false}, {"100000 100000", 480, 480, false}, {"120 120", 480, 480, false},
        {"320 320", 320, 320, true},   {"1024 768", 1024, 768, true},  {"1e3 1e3", 480, 480, false},
        {"800 6e2", 480, 480, false},  {"+800 600", 800, 600, true},   {"99999999999 600", 480, 480, false},
        {"4096 4096", 480, 480, false}, {"1100 600", 480, 480, false}, // larger than the display
    };
    // clang-format on
    const auto res = platform::to_path(get_resources_folder());
    fs::create_directories(res);
    const auto file = res / "screen.txt";
    const bool existed = fs::exists(file);
    std::string saved;
    if (existed)
        platform::load_file(file, saved, 4096);
    for (const auto& r : rows) {
        test_support::write_file(file, r.text);
        int w = 0, h = 0;
        EXPECT_EQ(read_screen_size(w, h), r.ok) << r.text;
        EXPECT_EQ(w, r.w) << r.text;
        EXPECT_EQ(h, r.h) << r.text;
    }
    // What is wrong is said as it is written, not as a number read halfway.
    const struct {
        const char* text;
        const char* said;
    } said_rows[] = {
        {"1e3 1e3", "\"1e3\" is not a whole number of pixels; the window is 480 x 480"},
        {"800 6e2", "\"6e2\" is not a whole number of pixels; the window is 480 x 480"},
        {"0x1E0 0x1E0", "\"0x1E0\" is not a whole number of pixels; the window is 480 x 480"},
        {"99999999999 600", "a window of 2147483647 x 600 pixels is outside 320 to 4096 pixels a side"},
    };
    for (const auto& r : said_rows) {
        test_support::write_file(file, r.text);
        int w = 0, h = 0;
        testing::internal::CaptureStderr();
        read_screen_size(w, h);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(file.string() + ": " + r.said), std::string::npos) << said;
    }
    fs::remove(file);
    int w = 0, h = 0;
    EXPECT_TRUE(read_screen_size(w, h)) << "no file is the usual case";
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 480);
    // There, but nothing can be read from it; none may hold the start (a
    // FIFO nobody writes to) or run without end (a device).
    const auto make_folder = [&] { fs::create_directory(file); };
    const auto make_fifo = [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
    const auto make_device = [&] { fs::create_symlink("/dev/zero", file); };
    const auto make_oversized = [&] {
        test_support::write_file(file, "800 600");
        fs::resize_file(file, 1u << 20);
    };
    for (const auto& make : {std::function<void()>(make_folder), std::function<void()>(make_fifo),
                             std::function<void()>(make_device), std::function<void()>(make_oversized)}) {
        make();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read_screen_size(w, h));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w, 480);
        EXPECT_EQ(h, 480);
        EXPECT_NE(said.find(file.string() + ": no window size can be read from it"), std::string::npos) << said;
        fs::remove(file);
    }
    if (existed)
        test_support::write_file(file, saved);
}

TEST(ScreenSize, ASizeTheDisplayCannotHoldFallsBackAndSaysWhy)
{
    struct row {
        std::optional<int> w, h;
        int display_w, display_h;
        int out_w, out_h;
        const char* complaint; // nullptr: none
        // clang-format off
    } rows[] = {
        {800, 600,  0, 0,       800, 600, nullptr},                       // display not known
        {800, 600,  640, 560,   480, 480, "larger than the display (640 x 560)"},
        {480, 480,  400, 300,   300, 300, "the window is 300 x 300"},     // even 480 is too large
        {2147483647, 480, 0, 0, 480, 480, "outside 320 to 4096 pixels a side"},
        {std::nullopt, std::nullopt, 0, 0, 480, 480, "no window size can be read"},
        {480, std::nullopt, 0, 0,  480, 480, "no window height can be read from it; the window is 480 x 480"},
        {800, std::nullopt, 1024, 768, 800, 480, "no window height can be read from it; the window is 800 x 480"},
    };
    // clang-format on
    for (const row& r : rows) {
        const auto c = platform::choose_screen_size(r.w, r.h, r.display_w, r.display_h);
        EXPECT_EQ(c.width, r.out_w);
        EXPECT_EQ(c.height, r.out_h);
        if (r.complaint)
            EXPECT_NE(c.complaint.find(r.complaint), std::string::npos) << c.complaint;
        else
            EXPECT_TRUE(c.complaint.empty()) << c.complaint;
    }
}
