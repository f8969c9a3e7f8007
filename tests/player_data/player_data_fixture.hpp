#pragma once
// Every player-data test runs in a settings folder of its own.
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "player_data/user_settings.hpp"
#include "tests/support/test_support.hpp"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

class player_data_test : public ::testing::Test {
protected:
    player_data_test() { platform::reset_folders(); }
    ~player_data_test() override { platform::reset_folders(); }

    std::filesystem::path settings(const std::string& name) const
    {
        return platform::to_path(get_settings_folder()) / name;
    }
    std::string read(const std::string& name) const { return test_support::read_file(settings(name)); }
    void write(const std::string& name, const std::string& bytes) const
    {
        test_support::write_file(settings(name), bytes);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(settings(name)); }
    // Folders in the way of every name a copy of the file is kept under, so
    // that no copy can be made.
    void block_copies(const std::string& name) const
    {
        for (const char* copy : {".bad", ".bad.1", ".bad.2", ".bad.3"})
            std::filesystem::create_directory(settings(name + copy));
    }

    test_support::scoped_data_home home_;
};

using test_support::user_record;
using test_support::utf16le;

// Failures name statistics rows and options rather than their bytes. Every test of the
// folder sees it, so each prints a table alike.
inline void PrintTo(const statistic_record& r, std::ostream* out)
{
    *out << "{" << r.difficulty << ", " << r.average_level << ", " << r.games_started << ", " << r.finished_games
         << "}";
}

inline void PrintTo(const user_options& o, std::ostream* out)
{
    *out << "{" << (o.sound ? "on" : "off") << ", " << o.music_volume << ", " << o.effects_volume << ", "
         << o.quick_game_type << ", language of " << o.language.size() << ", group name of " << o.group_name.size()
         << "}";
}

// Number texts of the player's files, each with what a formatted stream read
// of an int makes of it: white space skipped, an optional sign, digits, and
// whatever follows them passed over. None: no number can be read.
struct number_text {
    const char* text;
    std::optional<std::int32_t> read;
};
// clang-format off
inline constexpr number_text number_texts[] = {
    {"45", 45},          {" 45", 45},         {"\t\n45", 45},       {"+45", 45},
    {"-45", -45},        {"45abc", 45},       {"45 ", 45},          {"1e3", 1},
    {"1.5", 1},          {"0x2", 0},          {"007", 7},           {"-0", 0},
    {"2,0", 2},          {"2147483647", 2147483647},                {"-2147483648", -2147483647 - 1},
    {"", std::nullopt},  {"abc", std::nullopt},                     {"+", std::nullopt},
    {"--2", std::nullopt},                    {"- 2", std::nullopt},  {"+-2", std::nullopt},
    {"2147483648", std::nullopt},             {"-2147483649", std::nullopt},
    {"99999999999", std::nullopt},            {"\xD9\xA2", std::nullopt}, // an Arabic-Indic two
};
// clang-format on
