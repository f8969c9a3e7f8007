/*
 * Pins down the game's random numbers: the values from a known seed, their range, and which calls
 * share state. srand and rand work on one state per thread, while an lcg object carries its own.
 */
#include "foundation/game_random.hpp"

#include <gtest/gtest.h>
#include <thread>

TEST(GameRandom, SeedOneGivesTheKnownSequence)
{
    game_random::srand(1);
    EXPECT_EQ(game_random::rand(), 41);
    EXPECT_EQ(game_random::rand(), 18467);
    EXPECT_EQ(game_random::rand(), 6334);
    EXPECT_EQ(game_random::rand(), 26500);
    EXPECT_EQ(game_random::rand(), 19169);
}

TEST(GameRandom, ReseedingRestartsTheSequenceAndValuesStayInRange)
{
    game_random::srand(0xDEADBEEFu);
    int first[100];
    for (int& v : first) {
        v = game_random::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, game_random::rand_max);
    }
    game_random::srand(0xDEADBEEFu);
    for (int v : first)
        EXPECT_EQ(game_random::rand(), v);
}

TEST(GameRandom, EachThreadHasItsOwnState)
{
    game_random::srand(1);
    int other = -1;
    std::thread([&] {
        game_random::srand(1);
        game_random::rand();
        game_random::rand();
        other = game_random::rand();
    }).join();
    // The third value for seed 1. The main thread has not drawn yet, so it still gives the first.
    EXPECT_EQ(other, 6334);
    EXPECT_EQ(game_random::rand(), 41);
}

TEST(GameRandom, PrivateGeneratorsLeaveTheGameSequenceAlone)
{
    game_random::srand(7);
    game_random::lcg decoration(12345);
    const int a = game_random::rand();
    for (int i = 0; i < 10; ++i)
        decoration.next();
    game_random::lcg reference(7);
    reference.next();
    // Both have drawn once from seed 7, so the second values must match despite the decoration's
    // ten draws.
    EXPECT_EQ(game_random::rand(), reference.next());
    (void)a;
}
