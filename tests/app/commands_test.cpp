/*
 * Tests the single slot for pending commands: a post fills it, replacing what waited there, and
 * calls the wake-up hook; run_pending later empties it and executes the command. The commands
 * defined here leave their traces in ran, in the order they execute, and the fixture's hook counts
 * in wake_ups.
 */
#include "app/commands.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ran;
int wake_ups = 0;

struct show_a {
    void execute() { ran.push_back("a"); }
};
struct show_b {
    void execute() { ran.push_back("b"); }
};
struct show_with_payload {
    int row = 0, difficulty = 0;
    void execute() { ran.push_back("row " + std::to_string(row) + " of " + std::to_string(difficulty)); }
};
// Posts another command while it runs, and then goes on using itself.
struct posts_while_running {
    std::string name = "poster";
    void execute()
    {
        // This post fills the slot the running command came from. If the slot still held the only
        // pointer to it, the command would be freed here, and reading name below would touch a
        // dead object.
        commands::post_async(std::make_shared<show_b>());
        ran.push_back(name); // the running command must still be alive here
    }
};
// alive goes up in the default constructor only, so the command must not be copied: a copy would
// be subtracted at its end without having been added.
struct counts_lifetime {
    static inline int alive = 0;
    counts_lifetime() { ++alive; }
    ~counts_lifetime() { --alive; }
    void execute() { ran.push_back("counted"); }
};

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ran.clear();
        wake_ups = 0;
        commands::pending_slot().reset();
        commands::set_wake_up([] { ++wake_ups; });
    }
    void TearDown() override
    {
        // The slot and the hook outlast the test, so neither a command nor this counter may stay
        // behind in them.
        commands::pending_slot().reset();
        commands::set_wake_up(nullptr);
    }
};

TEST_F(Commands, TheLaterOfTwoPostsRunsOnce)
{
    commands::post_async(std::make_shared<show_a>());
    commands::post_async(std::make_shared<show_b>());
    // The replaced post had its wake-up too: two wake-ups, but one command left to run.
    EXPECT_EQ(wake_ups, 2);
    EXPECT_TRUE(ran.empty()) << "nothing runs at the post";
    commands::run_pending(); // the first wake-up
    commands::run_pending(); // the second finds the slot empty
    EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(commands::pending_slot());
}

TEST_F(Commands, APayloadReachesItsExecute)
{
    auto command = std::make_shared<show_with_payload>();
    command->row = 3;
    command->difficulty = 2;
    commands::post_async(command);
    command.reset(); // the poster's own pointer goes at once
    commands::run_pending();
    EXPECT_EQ(ran, (std::vector<std::string>{"row 3 of 2"}));
}

TEST_F(Commands, ACommandLivesUntilItHasRunAndNoLonger)
{
    commands::post_async(std::make_shared<counts_lifetime>());
    EXPECT_EQ(counts_lifetime::alive, 1);
    commands::run_pending();
    EXPECT_EQ(counts_lifetime::alive, 0);
    // A dropped command is freed unrun.
    commands::post_async(std::make_shared<counts_lifetime>());
    // Taking the slot releases the counted command, the slot being its only owner: alive falls
    // from 1 to 0 with no run between.
    commands::post_async(std::make_shared<show_a>());
    EXPECT_EQ(counts_lifetime::alive, 0);
}

TEST_F(Commands, APostFromInsideAnExecuteWaitsForItsOwnWakeUp)
{
    commands::post_async(std::make_shared<posts_while_running>());
    commands::run_pending();
    EXPECT_EQ(ran, (std::vector<std::string>{"poster"}));
    ASSERT_TRUE(commands::pending_slot()) << "the new command is pending, not deleted";
    // One wake-up from the test's own post, one from the post made inside execute.
    EXPECT_EQ(wake_ups, 2);
    commands::run_pending();
    EXPECT_EQ(ran, (std::vector<std::string>{"poster", "b"}));
}

TEST_F(Commands, AWakeUpWithAnEmptySlotRunsNothing)
{
    commands::run_pending();
    EXPECT_TRUE(ran.empty());
}

} // namespace
