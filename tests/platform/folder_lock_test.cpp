#include "platform/folder_lock.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <spawn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using outcome = platform::folder_lock::outcome;

extern char** environ;

namespace platform {
// A failure names the outcome rather than printing its bytes.
void PrintTo(folder_lock::outcome o, std::ostream* out)
{
    const char* names[] = {"none", "held", "in_use", "unavailable"};
    *out << names[static_cast<int>(o)];
}
} // namespace platform

namespace {

// A process of its own that takes the lock on `folder` and keeps it until it
// is killed; returns once it holds it (or could not take it).
struct other_holder {
    pid_t pid = -1;
    bool held = false;

    explicit other_holder(const fs::path& folder)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            platform::folder_lock lock(folder);
            const char answer = lock.result() == outcome::held ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char answer = 0;
        held = pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    void kill_hard()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~other_holder() { kill_hard(); }
};

} // namespace

TEST(FolderLock, OneHolderAtATimeUntilItLetsGo)
{
    test_support::temp_dir dir;
    platform::folder_lock first(dir.path());
    ASSERT_EQ(first.result(), outcome::held);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / platform::folder_lock_file_name));
    EXPECT_EQ(fs::file_size(dir.path() / platform::folder_lock_file_name), 0u);

    // Another lock of this very process opens the file on its own, as a
    // second copy of the game would.
    EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::in_use);
    {
        other_holder other(dir.path());
        EXPECT_FALSE(other.held) << "another process took a lock that is held";
    }

    // Moved, the lock is still held; released or destroyed, it is free.
    platform::folder_lock moved = std::move(first);
    EXPECT_EQ(moved.result(), outcome::held);
    EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::in_use);
    moved.release();
    EXPECT_EQ(moved.result(), outcome::none);
    {
        platform::folder_lock again(dir.path());
        EXPECT_EQ(again.result(), outcome::held);
    }
    EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::held);
}

// A game killed outright (kill -9, a crash, a power cut of the session) must
// not lock its player out: its lock ends with it.
TEST(FolderLock, AKilledHoldersLockIsFreeAtOnce)
{
    test_support::temp_dir dir;
    other_holder other(dir.path());
    ASSERT_TRUE(other.held);
    EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::in_use);
    other.kill_hard();
    EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::held);
}

// A browser opened from the game lives on after it; it must not keep the
// player's folder locked.
TEST(FolderLock, AProgramStartedByTheHolderDoesNotKeepTheLock)
{
    test_support::temp_dir dir;
    platform::folder_lock lock(dir.path());
    ASSERT_EQ(lock.result(), outcome::held);
    pid_t child = -1;
    char sleep_name[] = "sleep", seconds[] = "60";
    char* argv[] = {sleep_name, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    lock.release();
    // The kernel lets the spawn return a moment before the child has closed
    // its close-on-exec copies, so the lock may take that moment to come
    // free; a descriptor the child inherited would keep it its whole minute.
    outcome relocked = outcome::in_use;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (relocked == outcome::in_use && std::chrono::steady_clock::now() < give_up) {
        relocked = platform::folder_lock(dir.path()).result();
        if (relocked == outcome::in_use)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(relocked, outcome::held);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(FolderLock, AFolderThatCannotHoldALockIsSaidNamingTheFileAndWhy)
{
    test_support::temp_dir dir;
    fs::create_directory(dir.path() / "taken" / "");
    fs::create_directory(dir.path() / "taken" / platform::folder_lock_file_name);
    const struct {
        fs::path folder;
        const char* why;
    } rows[] = {
        {dir.path() / "missing", "cannot be opened (No such file or directory)"},
        {dir.path() / "taken", "cannot be opened (Is a directory)"},
    };
    for (const auto& r : rows) {
        const platform::folder_lock lock(r.folder);
        EXPECT_EQ(lock.result(), outcome::unavailable) << r.folder;
        EXPECT_EQ(lock.problem(), (r.folder / platform::folder_lock_file_name).string() + " " + r.why);
    }
}

// A player folder on a read-only disk was played from before there was a
// lock, and still is: with the lock file a writable run left there the lock
// works as anywhere; without it the game goes on unlocked and says why.
TEST(FolderLock, AReadOnlyFolderLocksWithTheFileItHasAndGoesOnWithoutOne)
{
    test_support::temp_dir dir;
    const fs::path with = dir.path() / "with", without = dir.path() / "without";
    fs::create_directories(with);
    fs::create_directories(without);
    test_support::write_file(with / platform::folder_lock_file_name, "");
    // Read-only mounts of the two, seen by this test's process alone (tests
    // run as root, whom file modes do not stop).
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own here";
    const auto unmount = [&] {
        umount(with.c_str());
        umount(without.c_str());
    };
    for (const fs::path& p : {with, without}) {
        if (mount(p.c_str(), p.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            unmount();
            GTEST_SKIP() << "no read-only mount here";
        }
    }
    {
        platform::folder_lock first(with);
        EXPECT_EQ(first.result(), outcome::held);
        EXPECT_EQ(platform::folder_lock(with).result(), outcome::in_use);
        const platform::folder_lock none(without);
        EXPECT_EQ(none.result(), outcome::unavailable);
        EXPECT_EQ(none.problem(),
                  (without / platform::folder_lock_file_name).string() + " cannot be opened (Read-only file system)");
    }
    unmount();
}
