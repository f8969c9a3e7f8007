// The simulation program's recording and playback, over the committed script
// that wins the easy table: the replay ends exactly where the recorded game
// ended, in normal and in fast mode.
#include "tests/support/test_support.hpp"
#include "tools/sim/replay_runner.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Compares how two runs ended, field by field. The tick count is left out on purpose: fast
// playback takes fewer ticks to reach the same end, so the caller checks ticks by mode. EXPECT
// rather than ASSERT lets one failure show every field that differs.
void expect_same_end(const sim::result& a, const sim::result& b)
{
    EXPECT_EQ(a.ended, b.ended);
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.lives, b.lives);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.bonus, b.bonus);
    EXPECT_EQ(a.wave_index, b.wave_index);
    EXPECT_EQ(a.towers, b.towers);
    EXPECT_EQ(a.last_hash, b.last_hash);
}

} // namespace

TEST(sim_replay, the_won_easy_game_replays_to_the_same_end)
{
    std::istringstream in(test_support::read_file(test_support::source_dir() / "tests/game/data/easy_win.txt"));
    const auto script = sim::parse_script(in);
    test_support::temp_dir dir;
    const std::string path = (dir.path() / "replay_0_0.txt").string();

    sim::options o;
    sim::result recorded;
    std::string error;
    // Stops the test on failure, since the playbacks below need the file that this call writes at
    // path.
    ASSERT_TRUE(sim::run_recorded(o, script, path, recorded, error)) << error;
    // Without these two checks, runs that all stopped short of game over could agree with each
    // other and still pass.
    EXPECT_TRUE(recorded.ended);
    EXPECT_TRUE(recorded.won);
    // The same options and script without a recording, as the yardstick for what recording might
    // disturb.
    const sim::result live = sim::run(o, script);
    EXPECT_EQ(recorded.score, live.score) << "recording does not change the game";
    EXPECT_EQ(recorded.last_hash, live.last_hash) << "every mode hashes the game at game over";

    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        // A fresh result for each mode, so values left by the normal pass cannot make the fast one
        // look right.
        sim::result played;
        ASSERT_TRUE(sim::run_replay(o, path, fast, played, error)) << error;
        expect_same_end(played, recorded);
        // Integer division sets the bound: 1003 recorded ticks give 200, so fast playback may take
        // at most 199. Normal playback must match tick for tick.
        if (fast)
            EXPECT_LT(played.ticks, recorded.ticks / 5);
        else
            EXPECT_EQ(played.ticks, recorded.ticks);
    }
}

TEST(sim_replay, a_damaged_file_plays_up_to_the_damage_and_goes_on_live)
{
    test_support::temp_dir dir;
    const std::string path = (dir.path() / "damaged.txt").string();
    // The fifth line starts with 3 like the third but has one field fewer, which is the damage the
    // error must name.
    test_support::write_file(path, "0\n7,1\n3,12,4,0\n1,99\n3,15,4\n1,5000\n");
    sim::options o;
    // Bounds the live play that follows the damage; the tick check below expects the run to reach
    // exactly this limit.
    o.max_ticks = 400;
    sim::result r;
    std::string error;
    // The result is read even though the call returns false: a damaged replay must still fill it
    // in.
    EXPECT_FALSE(sim::run_replay(o, path, false, r, error));
    EXPECT_NE(error.find("missing fields"), std::string::npos) << error;
    EXPECT_EQ(r.ticks, 400) << "the game went on after the 100 recorded ticks";
    EXPECT_EQ(r.towers, 1);
}

TEST(sim_script, tower_kinds_outside_the_seven_are_refused_by_line)
{
    const struct {
        const char* line;
        const char* message; // empty: accepted
    } rows[] = {
        {"0 kind 6", ""},
        {"0 build 3 4 0", ""},
        {"0 kind 7", "script line 1: tower kind 7 is not one of 0 to 6"},
        {"0 kind -1", "script line 1: tower kind -1 is not one of 0 to 6"},
        {"0 build 3 4 9", "script line 1: tower kind 9 is not one of 0 to 6"},
    };
    for (const auto& r : rows) {
        std::istringstream in(r.line);
        try {
            sim::parse_script(in);
            // Reached only when nothing was thrown. A row with a message then fails here, so a
            // missing refusal is caught too.
            EXPECT_STREQ("", r.message) << r.line;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), r.message) << r.line;
        }
    }
}

TEST(sim_script, board_areas_beyond_any_window_are_refused)
{
    // 4096 is the largest side accepted and 4097 is refused. 2000000000 still fits a 32-bit int,
    // so its refusal takes a range check, not just a failed conversion. Refused rows leave w and h
    // unused.
    const struct {
        const char* text;
        bool ok;
        int w, h;
        // clang-format off
    } rows[] = {
        {"308x364", true, 308, 364}, {"4096x4096", true, 4096, 4096}, {"4097x300", false, 0, 0},
        {"300x2000000000", false, 0, 0}, {"0x300", false, 0, 0},     {"300x-5", false, 0, 0},
        {"300", false, 0, 0},          {"300x300junk", false, 0, 0},
    };
    // clang-format on
    for (const auto& r : rows) {
        sim::options o;
        // No accepted size is -1, so a write by a refused parse shows. In "300x-5" the width alone
        // is fine, yet it must not be stored before the height is checked.
        o.area_width = o.area_height = -1;
        std::string error;
        EXPECT_EQ(sim::parse_area(r.text, o, error), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(o.area_width, r.w);
            EXPECT_EQ(o.area_height, r.h);
        } else {
            EXPECT_FALSE(error.empty()) << r.text;
            EXPECT_EQ(o.area_width, -1) << r.text;
        }
    }
}

TEST(sim_replay, the_difficulty_comes_from_the_name_the_game_gives_a_replay)
{
    // Folders before the name are ignored, the second number may have many digits, and the whole
    // name must match, with nothing before or after it.
    struct row {
        const char* path;
        int difficulty; // -1: no difficulty can be told
    } rows[] = {
        {"replay_0_0.txt", 0},
        {"replay_2_17.txt", 2},
        {"/home/p/.local/share/varnholt/replay_3_9.txt", 3},
        {"saved/replay_1_123456.txt", 1},
        {"replay_4_0.txt", -1}, // no such difficulty
        {"replay_12_0.txt", -1},
        {"replay__0.txt", -1},
        {"replay_2_.txt", -1},
        {"replay_2.txt", -1},
        {"replay_2_x.txt", -1},
        {"replay_2_0 copy.txt", -1},
        {"replay_2_0.txt.bak", -1},
        {"replay_2_0", -1},
        {"my_replay_2_0.txt", -1},
        {"replay_2_0.txt/", -1}, // a folder of that name holds no name to read
        {"game.txt", -1},
        {"", -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        // 7 is no row's answer, so a call that reports success without setting the difficulty
        // fails below.
        int difficulty = 7;
        EXPECT_EQ(sim::difficulty_from_replay_name(r.path, difficulty), r.difficulty >= 0);
        if (r.difficulty >= 0) {
            EXPECT_EQ(difficulty, r.difficulty);
        }
    }
}
