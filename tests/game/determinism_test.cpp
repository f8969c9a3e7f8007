// The same seed must give the same game, tick by tick, on every build: the
// expected figures below were taken from one build and hold for the
// optimised, the unoptimised and the sanitizer builds alike.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/test_support.hpp"
#include "tools/sim/sim_runner.hpp"

namespace {

// Runs without a script and keeps one hash per callback in call order, so two vectors differ even
// when only a middle tick went another way. The full result goes into r, overwriting what it held.
std::vector<std::uint64_t> hashes_of(const sim::options& o, sim::result& r)
{
    std::vector<std::uint64_t> out;
    r = sim::run(o, {}, [&](long, std::uint64_t h) { out.push_back(h); });
    return out;
}

} // namespace

// Two runs in one process must agree hash by hash, which also shows up state the first run leaves
// behind. The fixed figures then tie the result to other builds.
TEST(determinism, easy_game_without_towers_runs_until_the_lives_are_gone)
{
    sim::options o;
    o.seed = 12345;
    sim::result first, second;
    const auto a = hashes_of(o, first);
    const auto b = hashes_of(o, second);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(first.ended);
    EXPECT_FALSE(first.won);
    EXPECT_EQ(first.lives, 0);
    EXPECT_EQ(first.ticks, 1885);
    EXPECT_EQ(first.wave_index, 4);
    EXPECT_EQ(first.chain_hash, 0x42dcf2fbf0732362ull);
}

TEST(determinism, two_entrance_game_and_another_seed)
{
    sim::options o;
    o.seed = 12345;
    o.difficulty = 2;
    sim::result r;
    hashes_of(o, r);
    EXPECT_EQ(r.ticks, 1628);
    EXPECT_EQ(r.chain_hash, 0x38d66f58675f8b56ull);

    // Only the seed changes; difficulty 2 stays in o, so a different chain hash can come from
    // nothing else.
    o.seed = 12346;
    sim::result other;
    hashes_of(o, other);
    EXPECT_NE(other.chain_hash, r.chain_hash);
}

TEST(sim_script, parses_commands_and_rejects_bad_lines)
{
    // The comment and the blank line yield no command, which leaves four. Two commands may share a
    // tick, as both at 10 do.
    std::istringstream good("# a comment\n\n0 kind 0\n0 build 5 5 0\n10 upgrade 5 5\n10 wave\n");
    const auto script = sim::parse_script(good);
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[1].verb, "build");
    EXPECT_EQ(script[1].args, (std::vector<int>{5, 5, 0}));
    EXPECT_EQ(script[3].tick, 10);

    // In order: too few arguments, an unknown verb, a tick that is no number, ticks running
    // backwards, and a stray word after the numbers.
    for (const char* bad : {"0 build 5 5\n", "0 fly 1\n", "x build 1 2 3\n", "5 wave\n3 wave\n", "0 sell 1 2 z\n"}) {
        std::istringstream in(bad);
        EXPECT_THROW(sim::parse_script(in), std::invalid_argument) << bad;
    }
}

TEST(sim_script, committed_script_wins_the_easy_table)
{
    std::istringstream in(test_support::read_file(test_support::source_dir() / "tests/game/data/easy_win.txt"));
    const auto script = sim::parse_script(in);
    sim::options o; // easy, seed 1
    const sim::result r = sim::run(o, script);
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.wave_index, 30);
    EXPECT_EQ(r.lives, 37);
    EXPECT_EQ(r.money, 135);
    EXPECT_EQ(r.score, 2527);
    EXPECT_EQ(r.bonus, 40);
    EXPECT_EQ(r.towers, 40);
    EXPECT_EQ(r.ticks, 14829);
    EXPECT_EQ(r.chain_hash, 0xf5580e71ec97be99ull);
    // A second run of the same parsed script must not depend on anything the first one left.
    EXPECT_EQ(sim::run(o, script).chain_hash, r.chain_hash);
}

TEST(sim_script, bad_kinds_and_cells_off_the_board_change_nothing)
{
    // Straight to the game: a script refuses these kinds before they reach it.
    const std::vector<sim::command> bad = {
        {0, "build", {5, 5, 9}}, {0, "build", {5, 5, -1}}, {0, "upgrade", {99, 99}},
        {0, "sell", {-1, -1}},   {0, "click", {400, 2}},   {0, "kind", {12}},
    };
    sim::options o;
    // Every bad command sits at tick 0, so the remaining ticks give a side effect time to reach
    // the hash.
    o.max_ticks = 900;
    const auto with_bad = sim::run(o, bad);
    const auto without = sim::run(o, {});
    EXPECT_EQ(with_bad.chain_hash, without.chain_hash);
    EXPECT_EQ(with_bad.towers, 0);
    EXPECT_EQ(with_bad.money, 100);
}
