#include "platform/folder_lock.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <ostream>
#include <spawn.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <ucontext.h>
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

// A process of its own that takes the lock on `folder` once `prepare`, run
// in it first, has set the system up to misbehave (false: it cannot here,
// and the process ends telling nothing), tells what came of it with the
// `mark` it gives, and keeps the lock until it is killed.
struct locker_process {
    pid_t pid = -1;
    bool told = false;
    char mark = 0;
    outcome result = outcome::none;
    std::string problem;

    template <class Prepare, class Mark>
    locker_process(const fs::path& folder, Prepare prepare, Mark mark_of)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            if (!prepare())
                _exit(0);
            platform::folder_lock lock(folder);
            const std::string answer =
                std::string(1, mark_of()) + std::to_string(static_cast<int>(lock.result())) + lock.problem();
            (void)!write(ready[1], answer.data(), answer.size());
            close(ready[1]);
            for (;;)
                pause();
        }
        close(ready[1]);
        std::string answer;
        char buffer[4096];
        for (ssize_t n; pid > 0 && (n = read(ready[0], buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
        close(ready[0]);
        told = answer.size() >= 2;
        if (told) {
            mark = answer[0];
            result = static_cast<outcome>(answer[1] - '0');
            problem = answer.substr(2);
        }
    }
    locker_process(const locker_process&) = delete;
    locker_process& operator=(const locker_process&) = delete;
    ~locker_process()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A process of its own in which the system refuses every flock with
// `error`, or only the one on the descriptor the next open gives (the
// folder's, which the lock opens first) when `only_the_folder`: a folder on
// a file system without locks, or on one (NFS) that locks no folder. It
// takes the lock on `folder` and keeps it until it is killed; `told` is
// false where no filter can be set.
locker_process holder_without_locks(const fs::path& folder, int error, bool only_the_folder)
{
    const auto prepare = [error, only_the_folder] {
        const int next_fd = dup(0);
        close(next_fd);
        const sock_filter any_flock[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_filter folder_flock[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(next_fd), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{};
        program.len = only_the_folder ? std::size(folder_flock) : std::size(any_flock);
        program.filter = const_cast<sock_filter*>(only_the_folder ? folder_flock : any_flock);
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            return false;
        return true;
    };
    return locker_process(folder, prepare, [] { return '-'; });
}

// Something that happens between two steps of a lock, made to happen there:
// a process of its own takes the lock on `folder` with one system call of
// it caught (a seccomp trap). The first time that call comes, `from` is
// renamed to `to` (a link or a new file put in the lock file's place), and
// then the call goes on as it was made. The catch is the open of the lock
// file in the folder (between the look at its name and the open), or the
// file's flock (between the open and the lock), and then the folder's own
// flock is refused as NFS refuses it, so that the file's lock holds alone.
// The process keeps what it took until it is killed.
enum class caught_call { open_in_the_folder, lock_of_the_file };

namespace trap {
long call = 0;
int fd = -1;
bool done = false;
const char* from = nullptr;
const char* to = nullptr;

#if defined(__x86_64__)
constexpr bool works_here = true;
void on_trapped_call(int, siginfo_t*, void* context)
{
    greg_t* r = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    if (!done) {
        done = true;
        rename(from, to);
    }
    // The call itself, on a copy of its descriptor, which the filter lets by.
    const int copy = dup(static_cast<int>(r[REG_RDI]));
    const long result = call == SYS_openat ? syscall(SYS_openat, copy, r[REG_RSI], r[REG_RDX], r[REG_R10])
                                           : syscall(SYS_flock, copy, r[REG_RSI]);
    const int error = errno;
    close(copy);
    r[REG_RAX] = result >= 0 ? result : -error;
}
#else
constexpr bool works_here = false;
void on_trapped_call(int, siginfo_t*, void*) {}
#endif
} // namespace trap

// What the locking process does first: the trap on `what`.
auto setting_the_trap(caught_call what, std::string from_text, std::string to_text)
{
    return [what, from_text, to_text] {
        if (!trap::works_here)
            return false;
        // The descriptors the lock's open of the folder and of its file
        // will get.
        const int folder_fd = dup(0), file_fd = dup(0);
        close(folder_fd);
        close(file_fd);
        trap::call = what == caught_call::open_in_the_folder ? SYS_openat : SYS_flock;
        trap::fd = what == caught_call::open_in_the_folder ? folder_fd : file_fd;
        trap::from = from_text.c_str();
        trap::to = to_text.c_str();
        struct sigaction on_sys {};
        on_sys.sa_sigaction = trap::on_trapped_call;
        on_sys.sa_flags = SA_SIGINFO;
        sigemptyset(&on_sys.sa_mask);
        const auto fd_of = [](int fd) { return static_cast<unsigned>(fd); };
        const sock_filter open_caught[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, fd_of(folder_fd), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_filter lock_caught[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 5),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, fd_of(folder_fd), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(EBADF)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, fd_of(file_fd), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const bool opening = what == caught_call::open_in_the_folder;
        sock_fprog program{};
        program.len = opening ? std::size(open_caught) : std::size(lock_caught);
        program.filter = const_cast<sock_filter*>(opening ? open_caught : lock_caught);
        if (sigaction(SIGSYS, &on_sys, nullptr) != 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            return false;
        return true;
    };
}

// `caught` says whether the call came; `told` is false where no trap can be
// set.
struct caught_locker : locker_process {
    bool caught = false;

    caught_locker(const fs::path& folder, caught_call what, const fs::path& from, const fs::path& to)
        : locker_process(folder, setting_the_trap(what, from.string(), to.string()),
                         [] { return trap::done ? 'c' : '-'; })
    {
        caught = mark == 'c';
    }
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

// SDL shows its error box from a child it forks and starts no program in: a
// box left up by a killed game must not lock the player out either.
TEST(FolderLock, AProcessForkedByTheHolderDoesNotKeepTheLock)
{
    test_support::temp_dir dir;
    platform::folder_lock lock(dir.path());
    ASSERT_EQ(lock.result(), outcome::held);
    int running[2];
    ASSERT_EQ(pipe(running), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(running[0]);
        (void)!write(running[1], "y", 1);
        for (;;)
            pause();
    }
    ASSERT_GT(child, 0);
    close(running[1]);
    char answer = 0;
    EXPECT_EQ(read(running[0], &answer, 1), 1);
    close(running[0]);
    lock.release();
    EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::held);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// A clean-up or a sync tool deletes or renames the lock file while the game
// runs: a second copy must still be refused, or both save over each other.
TEST(FolderLock, TheLockHoldsWhateverBecomesOfItsFile)
{
    const struct {
        const char* what;
        void (*change)(const fs::path& file);
    } rows[] = {
        {"deleted", [](const fs::path& file) { fs::remove(file); }},
        {"renamed", [](const fs::path& file) { fs::rename(file, file.string() + ".old"); }},
        {"replaced by a new file",
         [](const fs::path& file) {
             fs::remove(file);
             test_support::write_file(file, "");
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::temp_dir dir;
        const fs::path file = dir.path() / platform::folder_lock_file_name;
        platform::folder_lock first(dir.path());
        ASSERT_EQ(first.result(), outcome::held);
        r.change(file);
        const platform::folder_lock second(dir.path());
        EXPECT_EQ(second.result(), outcome::in_use);
        {
            other_holder other(dir.path());
            EXPECT_FALSE(other.held) << "another process took the folder beside its holder";
        }
        first.release();
        EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::held) << "once let go, it is free";
    }
}

// A link in the lock file's place, to a missing path or to someone's file,
// would make or lock a file outside the player folder.
TEST(FolderLock, ALinkInTheLocksPlaceIsReplacedAndNothingOutsideIsMadeOrLocked)
{
    const struct {
        const char* what;
        bool target_exists;
    } rows[] = {{"a link to a missing path", false}, {"a link to a file outside", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::temp_dir dir;
        const fs::path folder = dir.path() / "player", outside = dir.path() / "outside" / "notes.txt";
        fs::create_directories(folder);
        fs::create_directories(outside.parent_path());
        if (r.target_exists)
            test_support::write_file(outside, "the player's notes");
        const fs::path file = folder / platform::folder_lock_file_name;
        fs::create_symlink(outside, file);

        platform::folder_lock lock(folder);
        EXPECT_EQ(lock.result(), outcome::held);
        EXPECT_EQ(lock.problem(),
                  file.string() + " was a symbolic link to " + outside.string() + "; it is replaced by a plain file");
        EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
        EXPECT_EQ(fs::file_size(file), 0u);
        if (r.target_exists) {
            EXPECT_EQ(test_support::read_file(outside), "the player's notes");
            const int fd = open(outside.c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the file outside was locked";
            close(fd);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(outside.parent_path()), fs::directory_iterator()),
                  r.target_exists ? 1 : 0)
            << "something was made outside the folder";
        EXPECT_EQ(platform::folder_lock(folder).result(), outcome::in_use);
    }
}

// Something else in the lock file's place is not the game's to remove: it
// stays, and the folder's own lock keeps a second copy out.
TEST(FolderLock, SomethingElseInTheLocksPlaceStaysAndTheFolderIsLockedAllTheSame)
{
    const struct {
        const char* what;
        void (*make)(const fs::path& file);
        fs::file_type kind;
    } rows[] = {
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, fs::file_type::directory},
        {"a FIFO", [](const fs::path& file) { mkfifo(file.c_str(), 0644); }, fs::file_type::fifo},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::temp_dir dir;
        const fs::path file = dir.path() / platform::folder_lock_file_name;
        r.make(file);
        platform::folder_lock lock(dir.path());
        EXPECT_EQ(lock.result(), outcome::held);
        EXPECT_EQ(lock.problem(),
                  file.string() + " is " + r.what + ", not a file; it is left as it is; the folder itself is locked");
        EXPECT_EQ(fs::symlink_status(file).type(), r.kind);
        EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::in_use);
        other_holder other(dir.path());
        EXPECT_FALSE(other.held);
    }
}

TEST(FolderLock, AFolderThatCannotHoldALockIsSaidNamingTheFileAndWhy)
{
    test_support::temp_dir dir;
    const fs::path missing = dir.path() / "missing";
    const platform::folder_lock lock(missing);
    EXPECT_EQ(lock.result(), outcome::unavailable);
    EXPECT_EQ(lock.problem(),
              (missing / platform::folder_lock_file_name).string() + " cannot be opened (No such file or directory)");
}

// On a file system without locks the game goes on unlocked: "in use" there
// would lock the player out of a game that no one else runs.
TEST(FolderLock, AFileSystemWithoutLocksIsUnavailableNotInUse)
{
    test_support::temp_dir dir;
    const locker_process none = holder_without_locks(dir.path(), ENOLCK, false);
    if (!none.told)
        GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(none.result, outcome::unavailable);
    EXPECT_EQ(none.problem,
              (dir.path() / platform::folder_lock_file_name).string() + " cannot be locked (No locks available)");
}

// NFS takes no exclusive lock on a folder opened for reading: the file's lock
// holds there alone, and keeps a second copy out.
TEST(FolderLock, WhereAFolderCannotBeLockedTheFilesLockHolds)
{
    test_support::temp_dir dir;
    const locker_process holder = holder_without_locks(dir.path(), EBADF, true);
    if (!holder.told)
        GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(holder.result, outcome::held);
    EXPECT_EQ(holder.problem, "");
    EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::in_use);
}

// A player folder on a read-only disk was played from before there was a
// lock, and still is: with the lock file a writable run left there the lock
// works as anywhere; without it the folder's lock holds alone.
TEST(FolderLock, AReadOnlyFolderLocksWithTheFileItHasAndWithoutOne)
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
        // The folder's own lock holds where no file can be made.
        const platform::folder_lock only_the_folder(without);
        EXPECT_EQ(only_the_folder.result(), outcome::held);
        EXPECT_EQ(only_the_folder.problem(), "");
        EXPECT_EQ(platform::folder_lock(without).result(), outcome::in_use);
        EXPECT_FALSE(fs::exists(without / platform::folder_lock_file_name));
    }
    unmount();
}

// A restore or a sync tool moves the player folder away and puts a copy in
// its place while the game runs; a second copy may start on the copy. The
// running game must write into neither the moved folder nor one the second
// copy holds.
TEST(FolderLock, AFolderPutInTheLockedOnesPlaceIsTakenWhenFreeAndNeverWhenHeld)
{
    test_support::temp_dir dir;
    const fs::path folder = dir.path() / "varnholt", moved = dir.path() / "varnholt.moved";
    const auto replace = [&] {
        fs::rename(folder, moved);
        fs::create_directory(folder);
    };

    {
        SCOPED_TRACE("the same folder");
        fs::create_directory(folder);
        platform::folder_lock lock(folder);
        ASSERT_EQ(lock.result(), outcome::held);
        std::string why;
        EXPECT_TRUE(lock.hold_folder_at_path(why));
        EXPECT_EQ(why, "");
    }
    {
        SCOPED_TRACE("replaced by a free folder");
        platform::folder_lock lock(folder);
        ASSERT_EQ(lock.result(), outcome::held);
        replace();
        std::string why;
        EXPECT_TRUE(lock.hold_folder_at_path(why));
        EXPECT_EQ(why, "");
        EXPECT_EQ(lock.result(), outcome::held);
        EXPECT_EQ(platform::folder_lock(folder).result(), outcome::in_use) << "the new folder was not taken";
        EXPECT_TRUE(fs::is_regular_file(folder / platform::folder_lock_file_name));
        EXPECT_EQ(platform::folder_lock(moved).result(), outcome::held) << "the moved folder was not let go";
        // Taken, it is the folder held from now on.
        EXPECT_TRUE(lock.hold_folder_at_path(why));
        fs::remove_all(moved);
    }
    {
        SCOPED_TRACE("replaced by a folder another copy holds");
        platform::folder_lock lock(folder);
        ASSERT_EQ(lock.result(), outcome::held);
        replace();
        other_holder other(folder);
        ASSERT_TRUE(other.held);
        std::string why;
        EXPECT_FALSE(lock.hold_folder_at_path(why));
        EXPECT_EQ(why, "the player folder " + folder.string() +
                           " was put in place of the one this game locked, and another copy of the game holds it");
        EXPECT_EQ(lock.result(), outcome::held);
        EXPECT_EQ(platform::folder_lock(moved).result(), outcome::in_use) << "the moved folder was let go";
        // Once the other copy has ended, the folder is free to take.
        other.kill_hard();
        EXPECT_TRUE(lock.hold_folder_at_path(why));
        EXPECT_EQ(platform::folder_lock(folder).result(), outcome::in_use);
        fs::remove_all(moved);
    }
    {
        SCOPED_TRACE("gone");
        platform::folder_lock lock(folder);
        ASSERT_EQ(lock.result(), outcome::held);
        fs::rename(folder, moved);
        std::string why;
        EXPECT_FALSE(lock.hold_folder_at_path(why));
        EXPECT_EQ(why, "the player folder " + folder.string() + " is gone");
        EXPECT_FALSE(fs::exists(folder)) << "the folder was made again";
        EXPECT_EQ(platform::folder_lock(moved).result(), outcome::in_use);
        fs::remove_all(moved);
    }
    {
        SCOPED_TRACE("nothing held");
        platform::folder_lock unheld = platform::folder_lock(dir.path() / "missing");
        ASSERT_EQ(unheld.result(), outcome::unavailable);
        std::string why;
        EXPECT_TRUE(unheld.hold_folder_at_path(why)) << "a folder played on unlocked is written as before";
    }
}

// A link put in the lock file's place after the look at its name and before
// its open (another program at work in the folder) is not followed: the
// open refuses it, the next look replaces it, and nothing is made outside.
TEST(FolderLock, ALinkPutInTheLocksPlaceJustBeforeItsOpenIsNotFollowed)
{
    test_support::temp_dir dir;
    const fs::path folder = dir.path() / "player", outside = dir.path() / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    const fs::path file = folder / platform::folder_lock_file_name, link = folder / "link";
    fs::create_symlink(outside / "made.lock", link);

    const caught_locker locker(folder, caught_call::open_in_the_folder, link, file);
    if (!locker.caught && locker.result == outcome::none)
        GTEST_SKIP() << "no system call trap here";
    EXPECT_TRUE(locker.caught) << "the open was not caught";
    EXPECT_EQ(locker.result, outcome::held);
    EXPECT_EQ(locker.problem, file.string() + " was a symbolic link to " + (outside / "made.lock").string() +
                                  "; it is replaced by a plain file");
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
    EXPECT_TRUE(fs::is_empty(outside)) << "the link was followed: " << fs::directory_iterator(outside)->path();
    EXPECT_EQ(platform::folder_lock(folder).result(), outcome::in_use);
}

// Where the folder cannot be locked the file's lock holds alone, so it must
// be the lock of the file the name gives: a file replaced between its open
// and its lock (a clean-up, a sync tool) is opened and locked again, and a
// second copy is kept out.
TEST(FolderLock, AFileReplacedBetweenItsOpenAndItsLockIsLockedAgainWhereOnlyTheFileLocks)
{
    test_support::temp_dir dir;
    const fs::path file = dir.path() / platform::folder_lock_file_name, fresh = dir.path() / "fresh.lock";
    test_support::write_file(file, "");
    test_support::write_file(fresh, "");

    const caught_locker locker(dir.path(), caught_call::lock_of_the_file, fresh, file);
    if (!locker.caught && locker.result == outcome::none)
        GTEST_SKIP() << "no system call trap here";
    EXPECT_TRUE(locker.caught) << "the lock was not caught";
    EXPECT_EQ(locker.result, outcome::held);
    EXPECT_EQ(locker.problem, "");
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "the file the name gives is not locked";
    close(fd);
    EXPECT_EQ(platform::folder_lock(dir.path()).result(), outcome::in_use);
}
