#pragma once
// Small helpers shared by the test suites.
#include <filesystem>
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
// far, in seconds. Tests that bound what a step costs measure this rather than
// the clock: a machine busy with other work stretches the clock, not this,
// while a step that reads or builds far too much still spends its seconds.
double process_cpu_seconds();

// The process's CPU time spent in f, in seconds.
template <class F>
double cpu_seconds_of(F&& f)
{
    const double start = process_cpu_seconds();
    f();
    return process_cpu_seconds() - start;
}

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

// The source tree (for committed fixtures) and the resources beside the test binaries.
std::filesystem::path source_dir();
std::filesystem::path resources_dir();

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);

} // namespace test_support
