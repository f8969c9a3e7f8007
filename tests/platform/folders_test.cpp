#include "foundation/utf.hpp"
#include "platform/disk_seam.hpp"
#include "platform/folder_lock.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "platform/window.hpp"
#include "tests/support/test_support.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <regex>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <linux/capability.h>
#include <fcntl.h>
#include <cstring>
#include <unistd.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string name_of_this_program()
{
    return platform::executable_path().stem().string();
}

// The folder beside the executable, made when the player's own cannot be
// used: a test that made it removes it again, so that the build folder is
// left as it was.
class fallback_folder_tidied {
public:
    fallback_folder_tidied() : was_there_(fs::exists(path())) {}
    ~fallback_folder_tidied()
    {
        std::error_code e;
        if (!was_there_)
            fs::remove(path(), e);
    }
    fallback_folder_tidied(const fallback_folder_tidied&) = delete;
    fallback_folder_tidied& operator=(const fallback_folder_tidied&) = delete;
    static fs::path path() { return platform::executable_path().parent_path() / "settings"; }

private:
    bool was_there_;
};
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
    // The process's own data folder comes back with it, so that the tests
    // after this one never fall back to the real home.
    const test_support::scoped_data_home own;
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
    const fallback_folder_tidied tidied;
    const fs::path beside = fallback_folder_tidied::path() / "";
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::scoped_data_home home;
        const fs::path folder = home.path() / name_of_this_program();
        r.make(folder, home.path());
        platform::reset_folders();
        const fs::path used = platform::to_path(get_settings_folder());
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
    const fs::path leftover = folder / ".users.txt.saving-Ab12Cd";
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

// A player folder the game may enter and write in but not open (mode 0300)
// is locked through its file alone and known by its path: every save goes on
// into it, as into any other, and none is taken for another copy's.
TEST(Folders, AFolderThatMayBeEnteredButNotOpenedIsHeldAndSavedInto)
{
    using outcome = platform::folder_lock::outcome;
    test_support::scoped_data_home home;
    const fs::path folder = home.path() / name_of_this_program();
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(told[0]);
        // Root opens any folder: the child gives up the two powers that let
        // it (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), as an ordinary owner of
        // the folder it keeps its mode.
        if (::geteuid() == 0) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct caps[2]{};
            if (::syscall(SYS_capget, &header, caps) != 0)
                ::_exit(77);
            const unsigned dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
            caps[0].effective &= ~dropped;
            caps[0].permitted &= ~dropped;
            caps[0].inheritable &= ~dropped;
            if (::syscall(SYS_capset, &header, caps) != 0)
                ::_exit(77);
        }
        const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (opened >= 0)
            ::_exit(77); // the folder opens all the same: nothing to test
        platform::reset_folders();
        const platform::folder_lock& lock = platform::claim_settings_folder();
        std::string said = lock.result() == outcome::held ? "held" : "not held: " + lock.problem();
        const bool saved = platform::save_file(folder / "hiscore_0.xml", "a record");
        said += saved ? ", saved" : std::string(", not saved: ") + std::strerror(errno);
        std::string why;
        if (!platform::ready_to_write(folder / "hiscore_0.xml", why))
            said += ", " + why;
        (void)!::write(told[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(told[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(told[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0700);
    platform::reset_folders();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the folder cannot be made one that opens only for root here";
    EXPECT_EQ(said, "held, saved");
    EXPECT_EQ(test_support::read_file(folder / "hiscore_0.xml"), "a record");
}

// The sweep of a crash's leftovers at the start: the temporary files of the
// game's own saves go, everything else in the folder is the player's and
// stays as it is, whatever its name looks like.
TEST(Folders, TheStartSweepsOnlyTheLeftoversOfTheGamesOwnSaves)
{
    test_support::scoped_data_home home;
    const fs::path folder = home.path() / name_of_this_program();
    fs::create_directories(folder);
    const char* const swept[] = {
        ".users.txt.saving-Ab12Cd",
        ".UserSettings0.xml.saving-x9Y8z7",
        ".UserSettings-2.xml.saving-abcdef",
        ".UserSettings12.xml.saving-Q1w2E3",
        ".hiscore_3.xml.saving-000000",
        ".replay_2_17.txt.saving-zZzZzZ",
        ".cached_resources.dat.saving-AbCdEf",
        ".rodating_towers0.bmp.saving-abc123",
        "._creature7.bmp.saving-a1b2c3",
        ".radar_tawer.bmp.saving-ABCDEF",
        ".explosion_effect.bmp.saving-Xy12Zw",
        ".version.dat.saving-123456",
        ".web_logo.svg.saving-aaaaaa",
        ".remote.dat.saving-bbbbbb",
        ".users.txt.bad.saving-Ab12Cd",
        ".hiscore_0.xml.bad.2.saving-Ab12Cd",
        ".UserSettings3.xml.bad.13.saving-Ab12Cd",
        // A kept copy's temporary file under a temporary name of its own, as
        // earlier builds left it.
        "..users.txt.bad.3.saving-Ab12Cd.saving-Xy34Zw",
    };
    const char* const kept[] = {
        // Names of the player's own, some of the shape the temporary files
        // had before they were marked.
        ".mynotes.backup",
        ".hiscore_0.xml.export",
        ".users.txt.Ab12Cd",
        ".notes.txt.saving-Ab12Cd",
        "users.txt.saving-Ab12Cd",
        ".users.txt.saving-Ab12Cd.old",
        // Near the shape, not of it.
        ".users.txt.saving-Ab12C",
        ".users.txt.saving-Ab12Cde",
        ".users.txt.saving-Ab-2Cd",
        ".users.txt.savingAb12Cd",
        ".users.txt.saving.Ab12Cd",
        ".users.txtsaving-Ab12Cd",
        "..users.txt.saving-Ab12Cd",
        // Near a name the game saves under, not one.
        ".UserSettings01.xml.saving-Ab12Cd",
        ".UserSettings-0.xml.saving-Ab12Cd",
        ".UserSettingsX.xml.saving-Ab12Cd",
        ".UserSettings.xml.saving-Ab12Cd",
        ".hiscore_0.xml.bad.0.saving-Ab12Cd",
        ".hiscore_0.xml.bad.x.saving-Ab12Cd",
        ".hiscore_0.xml.bad..saving-Ab12Cd",
        ".hiscore_0.xml.backup.saving-Ab12Cd",
        ".replay_1.txt.saving-Ab12Cd",
        ".bullet.bmp.saving-Ab12Cd",
        ".version.dat.bad.saving-Ab12Cd",
        ".replay_2_17.txt.bad.saving-Ab12Cd",
        ".Users.txt.saving-Ab12Cd",
        "..notes.txt.saving-Ab12Cd.saving-Xy34Zw",
        "..users.txt.bad.3.saving-Ab12Cd.saving-Xy34Z",
        "...users.txt.saving-Ab12Cd.saving-Xy34Zw.saving-Qw56Er",
    };
    const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : swept) {
        test_support::write_file(folder / name, name);
        fs::last_write_time(folder / name, two_hours_ago);
    }
    for (const char* name : kept) {
        test_support::write_file(folder / name, std::string("the player's ") + name);
        fs::last_write_time(folder / name, two_hours_ago);
    }
    // A leftover goes once it is a minute old; a save of the game's under way
    // (written half a minute ago), a folder and a link of the shape are none
    // of them a crash's leftover, however old.
    const auto now = fs::file_time_type::clock::now();
    test_support::write_file(folder / ".hiscore_2.xml.saving-Tw0Min", "a leftover");
    fs::last_write_time(folder / ".hiscore_2.xml.saving-Tw0Min", now - std::chrono::minutes(2));
    test_support::write_file(folder / ".users.txt.saving-Nw12Sv", "a save in progress");
    fs::last_write_time(folder / ".users.txt.saving-Nw12Sv", now - std::chrono::seconds(30));
    fs::create_directory(folder / ".hiscore_1.xml.saving-Fo12Ld");
    fs::last_write_time(folder / ".hiscore_1.xml.saving-Fo12Ld", two_hours_ago);
    test_support::write_file(home.path() / "elsewhere.txt", "someone's file");
    fs::create_symlink(home.path() / "elsewhere.txt", folder / ".users.txt.saving-Ln12Ks");
    fs::last_write_time(home.path() / "elsewhere.txt", two_hours_ago);

    platform::reset_folders();
    ASSERT_EQ(platform::claim_settings_folder().result(), platform::folder_lock::outcome::held);
    for (const char* name : swept)
        EXPECT_FALSE(fs::exists(folder / name)) << name << " was left";
    for (const char* name : kept) {
        ASSERT_TRUE(fs::exists(folder / name)) << name << " was swept";
        EXPECT_EQ(test_support::read_file(folder / name), std::string("the player's ") + name);
        EXPECT_EQ(fs::last_write_time(folder / name), two_hours_ago) << name;
    }
    EXPECT_FALSE(fs::exists(folder / ".hiscore_2.xml.saving-Tw0Min")) << "a leftover two minutes old was left";
    EXPECT_EQ(test_support::read_file(folder / ".users.txt.saving-Nw12Sv"), "a save in progress");
    EXPECT_TRUE(fs::is_directory(folder / ".hiscore_1.xml.saving-Fo12Ld"));
    EXPECT_TRUE(fs::is_symlink(folder / ".users.txt.saving-Ln12Ks"));
    EXPECT_EQ(test_support::read_file(home.path() / "elsewhere.txt"), "someone's file");
    platform::reset_folders();
}

// A clock set back leaves a crash's leftovers dated in the future, where no
// minute of waiting ever makes them old; only a save under way, whose date
// may run a little ahead on another machine's clock, is spared.
TEST(Folders, LeftoversDatedInTheFutureAreSweptButAFreshSaveIsNot)
{
    using std::chrono::hours;
    using std::chrono::minutes;
    using std::chrono::seconds;
    const struct {
        const char* name;
        fs::file_time_type::duration age; // how long before now it was written
        bool swept;
    } rows[] = {
        {".users.txt.saving-Old2Hr", hours(2), true},     {".users.txt.saving-Fresh0", seconds(0), false},
        {".users.txt.saving-Ago30s", seconds(30), false}, {".users.txt.saving-Ahd10s", -seconds(10), false},
        {".users.txt.saving-Ahd10m", -minutes(10), true}, {".users.txt.saving-Ahd1Dy", -hours(24), true},
    };
    test_support::temp_dir dir;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& r : rows) {
        test_support::write_file(dir.path() / r.name, r.name);
        fs::last_write_time(dir.path() / r.name, now - r.age);
    }
    platform::remove_stale_temporary_files(dir.path(), [](std::string_view saved) { return saved == "users.txt"; });
    for (const auto& r : rows)
        EXPECT_EQ(fs::exists(dir.path() / r.name), !r.swept) << r.name;
}

// A path is bytes: every one must come back from its text as it was, and a
// byte that is not UTF-8 must never be taken for a character, nor one
// escaped byte for a surrogate written out in three bytes.
TEST(PathText, EveryPathComesBackByteForByteAndIsShownAsValidText)
{
    const std::string replacement = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        const char* what;
        std::string bytes;
        std::u16string text;
        std::string shown;
    } rows[] = {
        {"plain ASCII", "/home/me/.local/share", u"/home/me/.local/share", "/home/me/.local/share"},
        {"UTF-8 of two, three and four bytes", "/home/j\xC3\xBCrgen/\xE2\x82\xAC/\xF0\x9F\x8E\xAE",
         u"/home/j\u00FCrgen/\u20AC/\U0001F3AE", "/home/j\xC3\xBCrgen/\xE2\x82\xAC/\xF0\x9F\x8E\xAE"},
        {"a Latin-1 name", "/home/j\xFCrgen", u"/home/j\xDCFCrgen", "/home/j" + replacement + "rgen"},
        {"a lone 0x80", "\x80", u"\xDC80", replacement},
        {"0xFF before a valid character", "\xFF\xC3\xA9", u"\xDCFF\u00E9", replacement + "\xC3\xA9"},
        {"an overlong '/' of two bytes",
         "a\xC0\xAF"
         "b",
         u"a\xDCC0\xDCAF"
         "b",
         "a" + replacement + replacement + "b"},
        {"an overlong '/' of three bytes", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF",
         replacement + replacement + replacement},
        {"a character cut short",
         "\xE2\x82"
         "x",
         u"\xDCE2\xDC82"
         "x",
         replacement + replacement + "x"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80",
         replacement + replacement + replacement + replacement},
        {"a lead byte no character has", "\xF8\x88\x80\x80\x80", u"\xDCF8\xDC88\xDC80\xDC80\xDC80",
         replacement + replacement + replacement + replacement + replacement},
        // U+DC80 in UTF-8's three-byte form is three bytes that are not
        // UTF-8, not the one escaped byte 0x80.
        {"a surrogate written in three bytes", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80",
         replacement + replacement + replacement},
        {"a surrogate pair written in six bytes", "\xED\xA0\xBC\xED\xBE\xAE", u"\xDCED\xDCA0\xDCBC\xDCED\xDCBE\xDCAE",
         replacement + replacement + replacement + replacement + replacement + replacement},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(platform::from_path(fs::path(r.bytes)), r.text);
        EXPECT_EQ(platform::to_path(r.text).native(), r.bytes);
        EXPECT_EQ(platform::shown_path(fs::path(r.bytes)), r.shown);
    }
}

TEST(PathText, AnyBytesComeBackAndAreShownAsTextTheStrictConverterTakes)
{
    std::uint32_t state = 12345;
    const auto next_byte = [&state] {
        state = state * 1103515245u + 12345u;
        const auto b = static_cast<std::uint8_t>(state >> 16);
        // Mostly bytes of the upper half, where UTF-8 goes wrong.
        return static_cast<char>(b < 0x30 ? 'a' + b % 26 : b | 0x80);
    };
    for (int n = 0; n < 20000; ++n) {
        std::string bytes(static_cast<std::size_t>(n % 9), '\0');
        for (char& c : bytes)
            c = next_byte();
        const std::u16string text = platform::from_path(fs::path(bytes));
        ASSERT_EQ(platform::to_path(text).native(), bytes);
        const std::string shown = platform::shown_path(fs::path(bytes));
        ASSERT_NO_THROW(utf8_to_wstring(shown)) << shown;
    }
}

// No path read gives these, but a text may hold them: no open may fail
// for it, and each is kept as a character of its own.
TEST(PathText, ALoneSurrogateThatStandsForNoByteIsWrittenAsItsCharacter)
{
    EXPECT_EQ(platform::to_path(std::u16string(u"a") + char16_t(0xD800)).native(), "a\xED\xA0\x80");
    EXPECT_EQ(platform::to_path(std::u16string(1, char16_t(0xDC7F))).native(), "\xED\xB1\xBF");
    EXPECT_EQ(platform::to_path(std::u16string(1, char16_t(0xDD00))).native(), "\xED\xB4\x80");
}

// A home named in Latin-1: the folder made is the one read, locked and
// written, and the name it would have if each such byte were '_' is never
// touched.
TEST(Folders, APlayerFolderWhosePathIsNotUtf8IsUsedAsItsBytes)
{
    test_support::scoped_data_home home;
    const fs::path base = home.path() / "j\xFCrgen";
    const fs::path underscored = home.path() / "j_rgen";
    fs::create_directories(underscored / name_of_this_program());
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    platform::reset_folders();

    const fs::path folder = base / name_of_this_program();
    EXPECT_EQ(platform::to_path(get_settings_folder()).native(), (folder / "").native());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(platform::settings_folder_fallback_reason(), "");
    EXPECT_EQ(platform::claim_settings_folder().result(), platform::folder_lock::outcome::held);
    EXPECT_TRUE(fs::exists(folder / "varnholt.lock"));
    EXPECT_EQ(platform::folder_lock(folder).result(), platform::folder_lock::outcome::in_use);
    EXPECT_TRUE(fs::is_empty(underscored / name_of_this_program()));
    platform::reset_folders();
}

// The fallback's message names a folder whose path is not UTF-8 as well as
// it can, in text that the error box takes.
TEST(Folders, AnUnusablePlayerFolderWhosePathIsNotUtf8IsNamedWithReplacements)
{
    const fallback_folder_tidied tidied;
    test_support::scoped_data_home home;
    const fs::path base = home.path() / "j\xFCrgen";
    fs::create_directories(base);
    test_support::write_file(base / name_of_this_program(), "not a folder");
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    platform::reset_folders();
    get_settings_folder();
    const std::string reason = platform::settings_folder_fallback_reason();
    const std::string shown = home.path().string() + "/j\xEF\xBF\xBDrgen/" + name_of_this_program();
    EXPECT_EQ(reason.substr(0, reason.find(" is a file")), "The player folder " + shown);
    EXPECT_NO_THROW(utf8_to_wstring(reason));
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
    using kind = platform::disk_step_kind;
    for (const kind step : {kind::create, kind::write, kind::sync, kind::rename}) {
        SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)));
        const platform::disk_seam failing(step, ENOSPC);
        errno = 0;
        EXPECT_FALSE(platform::save_file(file, "new"));
        EXPECT_EQ(errno, ENOSPC) << "the failure is the disk's, as the seam gave it";
        std::string bytes;
        ASSERT_TRUE(platform::load_file(file, bytes, 64));
        EXPECT_EQ(bytes, "old");
        int entries = 0;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            (void)e;
            ++entries;
        }
        EXPECT_EQ(entries, 1);
    }
}

namespace {

// A flush the system was asked for: the name its file had at that moment,
// what that file held, and what the saved file's own name held then.
struct flush_seen {
    std::string name;
    std::string flushed;
    std::string saved_file_held;
};

// While it lives, every fsync of the process is written down: what the
// saves really ask of the system, not what they say they do.
class flush_listener {
public:
    explicit flush_listener(fs::path saved_file) : saved_file_(std::move(saved_file)), outer_(live) { live = this; }
    ~flush_listener() { live = outer_; }
    flush_listener(const flush_listener&) = delete;
    flush_listener& operator=(const flush_listener&) = delete;

    static flush_listener* live;
    fs::path saved_file_;
    std::vector<flush_seen> seen;

private:
    flush_listener* outer_;
};
flush_listener* flush_listener::live = nullptr;

std::string held_by(int fd)
{
    std::string bytes;
    char buffer[256];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

} // namespace

// Every fsync of the test program comes here first (the game's code is linked
// into it, so its calls do too), then goes to the system.
extern "C" int fsync(int fd)
{
    if (flush_listener* listener = flush_listener::live) {
        std::error_code e;
        flush_seen flush;
        flush.name = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), e).string();
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            flush.flushed = held_by(fd);
        flush.saved_file_held =
            fs::exists(listener->saved_file_, e) ? test_support::read_file(listener->saved_file_) : "nothing";
        listener->seen.push_back(std::move(flush));
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

// The new bytes reach the disk before the rename puts them in the file's
// place, and the rename itself is made durable by flushing the folder after
// it: a power cut then leaves the old file or the new one, never an empty one.
TEST(SafeFile, ASaveIsFlushedBeforeItsRenameAndTheFolderAfterIt)
{
    test_support::temp_dir dir;
    const auto file = dir.path() / "hiscore_0.xml";
    test_support::write_file(file, "old");
    const platform::disk_seam seam;
    bool saved = false;
    std::vector<flush_seen> flushes;
    {
        flush_listener listener(file);
        saved = platform::save_file(file, "new");
        flushes = listener.seen;
    }
    ASSERT_TRUE(saved);
    // The temporary file's six letters and digits are mkstemp's.
    const auto unnamed = [](const std::string& text) {
        return std::regex_replace(text, std::regex("saving-[A-Za-z0-9]{6}"), "saving-??????");
    };
    ASSERT_EQ(flushes.size(), 2u);
    const fs::path folder = fs::canonical(dir.path());
    EXPECT_EQ(unnamed(flushes[0].name), (folder / ".hiscore_0.xml.saving-??????").string())
        << "the temporary file, under its own name: before the rename";
    EXPECT_EQ(flushes[0].flushed, "new");
    EXPECT_EQ(flushes[0].saved_file_held, "old");
    EXPECT_EQ(flushes[1].name, folder.string()) << "the folder";
    EXPECT_EQ(flushes[1].saved_file_held, "new") << "after the rename";

    // The seam is told of each change in the order it is made.
    std::vector<std::string> steps = seam.lines();
    for (std::string& step : steps)
        step = unnamed(step);
    const std::vector<std::string> expected = {
        "create .hiscore_0.xml.saving-??????",
        "write .hiscore_0.xml.saving-??????",
        "sync .hiscore_0.xml.saving-??????",
        "rename .hiscore_0.xml.saving-?????? hiscore_0.xml",
        "sync .",
    };
    EXPECT_EQ(steps, expected);
}

// A seam lives as long as its object: a test that ends early (a failed
// assertion returns) leaves no failing disk and nothing pointing at its
// steps behind for the next. One made inside another stands in for it
// meanwhile.
TEST(SafeFile, ADiskSeamEndsWithItsScopeAndGivesBackTheOneBefore)
{
    test_support::temp_dir dir;
    const auto file = dir.path() / "users.txt";
    using kind = platform::disk_step_kind;
    {
        const platform::disk_seam outer;
        {
            const platform::disk_seam full_disk(kind::create, ENOSPC, platform::disk_seam::how::always);
            EXPECT_FALSE(platform::save_file(file, "a"));
            EXPECT_FALSE(platform::save_file(file, "b")) << "always: every save until the seam ends";
            EXPECT_EQ(full_disk.lines(),
                      (std::vector<std::string>{"create .users.txt.saving-XXXXXX", "create .users.txt.saving-XXXXXX"}));
        }
        EXPECT_TRUE(outer.lines().empty()) << "the inner seam stood in for it";
        EXPECT_TRUE(platform::save_file(file, "c"));
        EXPECT_EQ(outer.lines().size(), 5u) << "the outer seam is live again";
        const platform::disk_seam once(kind::rename, EIO);
        EXPECT_FALSE(platform::save_file(file, "d"));
        EXPECT_TRUE(platform::save_file(file, "e")) << "once: the next save goes through";
    }
    EXPECT_TRUE(platform::save_file(file, "f"));
    std::string bytes;
    EXPECT_TRUE(platform::load_file(file, bytes, 64));
    EXPECT_EQ(bytes, "f");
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
        {fifo, 1024, false, "it is a FIFO"},
        {"/dev/zero", 1024, false, "it is a device"},
        {"/dev/null", 1024, false, "it is a device"},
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
        // Each number is read as a stream reads one: what follows its digits
        // is left, and a height must start where the width's digits end or
        // after white space.
        {"800 600px", 800, 600, true}, {"800px 600", 800, 480, false}, {"800,600", 800, 480, false},
        {"640 480.5", 640, 480, true}, {"640 +360", 640, 360, true},   {"640 - 360", 640, 480, false},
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
    // A size that cannot be read is named as it stands in the file; numbers
    // that are read are judged as read, whatever follows them.
    const struct {
        const char* text;
        const char* said;
    } said_rows[] = {
        {"abc 600", "\"abc\" cannot be read as a number of pixels; the window is 480 x 480"},
        {"800px 600", "\"px\" cannot be read as a number of pixels; the window is 800 x 480"},
        {"99999999999 600", "\"99999999999\" cannot be read as a number of pixels; the window is 480 x 480"},
        // The numbers read are out of bounds whatever follows them.
        {"1e3 1e3", "a window of 1 x 480 pixels is outside 320 to 4096 pixels a side; the window is 480 x 480"},
        {"800 6e2", "a window of 800 x 6 pixels is outside 320 to 4096 pixels a side"},
        {"0x1E0 0x1E0", "a window of 0 x 480 pixels is outside 320 to 4096 pixels a side"},
        {"800", "no window height can be read from it; the window is 800 x 480"},
    };
    for (const auto& r : said_rows) {
        test_support::write_file(file, r.text);
        int w = 0, h = 0;
        test_support::stderr_capture capture;
        read_screen_size(w, h);
        const std::string said = capture.take();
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
        test_support::stderr_capture capture;
        EXPECT_FALSE(read_screen_size(w, h));
        const std::string said = capture.take();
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
