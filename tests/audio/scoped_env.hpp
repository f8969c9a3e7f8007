/*
 * Saves a variable's old value, or the fact that it was unset, and puts that back on destruction.
 */
#pragma once
#include <cstdlib>
#include <string>

namespace audio_test {

// Sets an environment variable for the life of the object.
class scoped_env {
public:
    scoped_env(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            // Copied before setenv, which may invalidate the pointer from getenv.
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~scoped_env()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    // Not copied: the caller's string must outlive the object.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

} // namespace audio_test
