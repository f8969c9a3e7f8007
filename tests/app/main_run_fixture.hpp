#pragma once
// The game's whole run (app::main_run) headless, in a player folder of its
// own, with no splash hold: a test has no picture to wait for.
#include "app/main_run.hpp"
#include "platform/folders.hpp"
#include "tests/support/layer_state.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

class main_run_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::reset_folders();
        folder_ = platform::to_path(get_settings_folder());
        std::filesystem::create_directories(folder_);
        kept_options_ = app::options();
        app::options().hold = app::splash_hold::none;
    }
    void TearDown() override
    {
        app::options() = kept_options_;
        platform::reset_folders();
    }

    test_support::layer_state_guard layers_;
    test_support::scoped_data_home home_;
    std::filesystem::path folder_;
    app::run_options kept_options_;
};
