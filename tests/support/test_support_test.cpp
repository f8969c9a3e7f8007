// The helpers every suite judges by: a bound that lets ten times the cost
// through, or a capture that stays open after a failure, would hide faults in
// all of them.
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Ordinary files took 0.2 s and the margin is 0.5 s in the optimised build,
// 4 s in the sanitizer build: the step may spend 3 × 0.2 + 0.5 = 1.1 s there
// and 3 × 0.2 + 4 = 4.6 s here. Each build judges by its own figures.
TEST(cpu_within_ordinary, allows_three_times_the_ordinary_cost_and_this_builds_margin)
{
    const test_support::cpu_bound margin{0.5, 4.0};
    const struct {
        bool sanitizer; // the build whose figures these are
        double spent;
        bool within;
        const char* said; // in the message of a step over the bound
    } rows[] = {
        {false, 0.0, true, ""},
        {false, 1.09, true, ""},
        {false, 1.11, false,
         "1.11 s of CPU time (ordinary files: 0.2 s), over the 1.1 s the optimised build allows "
         "beside the ordinary files"},
        {false, 4.59, false, "over the 1.1 s the optimised build allows"},
        {true, 0.0, true, ""},
        {true, 1.11, true, ""},
        {true, 4.59, true, ""},
        {true, 4.61, false,
         "4.61 s of CPU time (ordinary files: 0.2 s), over the 4.6 s the sanitizer build allows "
         "beside the ordinary files"},
        {true, 5.6, false, "over the 4.6 s the sanitizer build allows"},
    };
    int judged = 0;
    for (const auto& r : rows) {
        if (r.sanitizer != test_support::sanitizer_build())
            continue;
        std::ostringstream spent;
        spent << r.spent << " s spent";
        SCOPED_TRACE(spent.str());
        ++judged;
        const ::testing::AssertionResult result = test_support::cpu_within_ordinary(r.spent, 0.2, margin);
        EXPECT_EQ(static_cast<bool>(result), r.within) << result.message();
        if (!r.within && !result) {
            EXPECT_NE(std::string(result.message()).find(r.said), std::string::npos) << result.message();
        }
    }
    EXPECT_EQ(judged, test_support::sanitizer_build() ? 5 : 4);
}

// A capture that a failed ASSERT (which returns from the test) or an
// exception leaves without take() ends with its object: googletest allows
// one capture at a time and ends the whole run when the next begins over an
// open one, and what was captured goes on to stderr, where the failure's
// reader looks. In a process of its own: the fault ends the process.
TEST(stderr_capture, one_left_without_take_ends_with_its_object)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            [] {
                test_support::stderr_capture left;
                std::fputs("said before an early return\n", stderr);
            }();
            try {
                test_support::stderr_capture left;
                std::fputs("said before a throw\n", stderr);
                throw std::runtime_error("a failure inside the capture");
            } catch (const std::runtime_error&) {
            }
            test_support::stderr_capture next;
            std::fputs("the next capture's own\n", stderr);
            const std::string taken = next.take();
            std::fprintf(stderr, "the next capture took [%s]\n", taken.c_str());
            std::fflush(stderr);
            _exit(taken == "the next capture's own\n" ? 0 : 1); // no exit handlers: the leak checker's status
        },
        ::testing::ExitedWithCode(0),
        "said before an early return\nsaid before a throw\nthe next capture took \\[the next capture's own\n\\]");
}

// What suites judge "read once" by. A file read again and again is opened,
// closed and opened anew: each open counts, however many come before the
// helper looks (unread, the kernel would merge alike events into one), and
// the counts go on from one look to the next. Opens for writing count too;
// the folder's own and those of another folder do not.
TEST(file_opens, counts_every_open_of_each_file_in_its_folder)
{
    const test_support::temp_dir folder, elsewhere;
    for (const char* name : {"users.txt", "UserSettings0.xml"})
        test_support::write_file(folder.path() / name, "bytes");
    test_support::write_file(elsewhere.path() / "users.txt", "bytes");
    const auto open_and_close = [](const std::filesystem::path& file, int flags) {
        const int fd = ::open(file.c_str(), flags | O_CLOEXEC);
        ASSERT_GE(fd, 0) << file;
        ::close(fd);
    };

    test_support::file_opens opens(folder.path());
    for (int i = 0; i < 3; ++i)
        open_and_close(folder.path() / "users.txt", O_RDONLY);
    open_and_close(folder.path() / "UserSettings0.xml", O_WRONLY);
    open_and_close(elsewhere.path() / "users.txt", O_RDONLY);
    open_and_close(folder.path(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(opens.of("users.txt"), 3);
    EXPECT_EQ(opens.of("UserSettings0.xml"), 1);
    EXPECT_EQ(opens.of("hiscore_0.xml"), 0);

    // Two more reads of the list and a write of it: 3 + 2 + 1.
    open_and_close(folder.path() / "users.txt", O_RDONLY);
    open_and_close(folder.path() / "users.txt", O_RDONLY);
    open_and_close(folder.path() / "users.txt", O_RDWR);
    EXPECT_EQ(opens.of("users.txt"), 6);
    EXPECT_EQ(opens.of("UserSettings0.xml"), 1);
}

} // namespace
