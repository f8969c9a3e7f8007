#pragma once
// A stand-in for xdg-open, first on PATH while the object lives, that writes
// down its arguments: tests see what a click would open, and no browser starts.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/test_support.hpp"

namespace test_support {

class fake_browser {
public:
    fake_browser() : log_(bin_.path() / "args.txt")
    {
        test_support::write_file(bin_.path() / "xdg-open",
                                 "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"" + log_.string() +
                                     ".tmp\"\nmv \"" + log_.string() + ".tmp\" \"" + log_.string() + "\"\n");
        std::filesystem::permissions(bin_.path() / "xdg-open", std::filesystem::perms::owner_all);
        const char* old_path = std::getenv("PATH");
        kept_path_ = old_path ? old_path : "";
        setenv("PATH", (bin_.path().string() + ":" + kept_path_).c_str(), 1);
    }
    ~fake_browser() { setenv("PATH", kept_path_.c_str(), 1); }

    // The arguments of the one start, each followed by '|'.
    std::string arguments() const
    {
        for (int i = 0; i < 300 && !std::filesystem::exists(log_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(log_) ? test_support::read_file(log_) : "(not started)";
    }

private:
    test_support::temp_dir bin_;
    std::filesystem::path log_;
    std::string kept_path_;
};

} // namespace test_support
