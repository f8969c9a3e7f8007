#pragma once
// Small helpers shared by the test suites.
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace test_support {

// A fresh folder that lives as long as the object; XDG_DATA_HOME points into
// it meanwhile, so nothing a test saves can touch a real player's data.
class scoped_data_home {
public:
    scoped_data_home();
    ~scoped_data_home();
    scoped_data_home(const scoped_data_home&) = delete;
    scoped_data_home& operator=(const scoped_data_home&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string old_value_;
    bool had_old_ = false;
};

// The CPU time the whole process (every thread, user and system) has spent so
// far, in seconds. A step's cost is measured in this rather than on the clock,
// which also counts the time other programs had the machine.
double process_cpu_seconds();

// The process's CPU time spent in f, in seconds.
template <class F>
double cpu_seconds_of(F&& f)
{
    const double start = process_cpu_seconds();
    f();
    return process_cpu_seconds() - start;
}

// Whether these tests were built with the address and undefined-behaviour
// sanitizers (clang, unoptimised), where a step costs ten to a hundred times
// what it costs in the optimised build.
bool sanitizer_build();

// How much CPU time a step may spend, in seconds, in each build. CPU time is
// no fixed measure either: a step's grows about threefold on a machine busy
// with other work (caches and cores shared). So a bound is at least ten times
// what the step spends on a quiet machine in that build, and still far below
// what the fault it is there for costs. Where the sanitizer build cannot have
// both, its bound is infinity: there the step runs for its memory faults only,
// and the optimised build judges its cost. A step may also be judged by a
// reference measured in the same run (the same step on ordinary files), with a
// wide ratio for the load the two may meet.
struct cpu_bound {
    double optimised;
    double sanitizer;
    double in_this_build() const { return sanitizer_build() ? sanitizer : optimised; }
};

// Whether `spent` seconds of CPU time are within the bound for this build.
::testing::AssertionResult cpu_within(const cpu_bound& bound, double spent);

// Runs step and judges its CPU time by the bound for this build.
template <class F>
::testing::AssertionResult costs_within(const cpu_bound& bound, F&& step)
{
    return cpu_within(bound, cpu_seconds_of(step));
}

// Whether a step on hostile files that spent `spent` seconds of CPU time
// stays within what the same step on ordinary files, measured in the same
// run (`ordinary`), allows: three times that, for the load the two may meet,
// and `margin` seconds more in this build for what the larger files cost the
// step beyond it. The ordinary figure carries what the machine and the build
// make of the step's fixed work; the margin is at least ten times what the
// larger files add on a quiet machine, and far below what the fault it is
// there for costs.
::testing::AssertionResult cpu_within_ordinary(double spent, double ordinary, const cpu_bound& margin);

// Captures what the process writes to stderr while it lives. take() ends the
// capture and gives the text. Only one capture can be open at a time, and
// googletest aborts the whole run when the next one begins over another: so
// an exception or a failed ASSERT before take() ends the capture with the
// object, and what was captured goes on to stderr, where the failure's
// reader finds it.
class stderr_capture {
public:
    stderr_capture();
    ~stderr_capture();
    stderr_capture(const stderr_capture&) = delete;
    stderr_capture& operator=(const stderr_capture&) = delete;

    // Ends the capture: what stderr was given since it began. Once ended, a
    // capture gives nothing more.
    std::string take();

private:
    bool open_ = true;
};

// A fresh empty folder removed with the object.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// While it lives, no file of the process may grow beyond `bytes`: a write
// past that fails (SIGXFSZ, which would end the process, is ignored meanwhile),
// as on a full disk. Tests run as root, where folder permissions stop no
// write, so this is how they make saving fail.
class scoped_file_size_limit {
public:
    explicit scoped_file_size_limit(unsigned long bytes = 0);
    ~scoped_file_size_limit();
    scoped_file_size_limit(const scoped_file_size_limit&) = delete;
    scoped_file_size_limit& operator=(const scoped_file_size_limit&) = delete;

private:
    unsigned long old_soft_limit_ = 0;
    void (*old_handler_)(int) = nullptr;
};

// Counts the opens of the files in one folder while it lives, for reading
// or writing, as the kernel reports them (inotify): how many times a step
// read a player's file, whatever path in the code it took. Counted, not
// timed: a read done once too often shows on any machine.
class file_opens {
public:
    explicit file_opens(const std::filesystem::path& folder);
    ~file_opens();
    file_opens(const file_opens&) = delete;
    file_opens& operator=(const file_opens&) = delete;

    // The opens of the file `name` in the folder since the object was made.
    int of(const std::string& name);

private:
    int fd_ = -1;
    std::map<std::string, int> counts_;
};

// The source tree (for committed fixtures) and the resources beside the test binaries.
std::filesystem::path source_dir();
std::filesystem::path resources_dir();

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);

// The bytes of a UTF-16LE text, as users.txt stores names.
std::string utf16le(const std::u16string& text);
// One user's record in users.txt: LF, the name's length in units, LF, the
// name, LF, the id.
std::string user_record(const std::u16string& name, std::int32_t id);

// The id of the first user of this name in a users list; none when nobody
// has the name.
template <class Users>
std::optional<std::int32_t> id_of(const Users& list, const std::u16string& name)
{
    const auto it = list.find_by_name(name);
    if (it == list.end())
        return std::nullopt;
    return (*it)->id;
}

} // namespace test_support
