/*
 * Exercises a signal whose connect stores a slot and returns a shared handle, whose emit runs the
 * connected slots oldest first, and whose connections end when the last copy of their handle goes.
 * Many tests record slot names in a journal and compare the order after one or more passes. The
 * harder cases add or release connections from inside a running pass, nest one emission in
 * another, let a slot throw, or let the signal die before its handles. The handles kept in local
 * variables are therefore part of each scenario, even where nothing reads them again.
 */
#include "foundation/ttl/signal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using signal_type = ttl::sig::signal1<void, int>;
using handle = notus::shared_connection<>;

// Records which slots ran, in order.
struct journal {
    std::vector<std::string> calls;
    // The returned lambda holds a pointer to this journal and its own copy of the name, so the
    // journal must stay in place for as long as the slot may be called.
    ttl::func::function1<void, int> slot(const std::string& name)
    {
        return [this, name](int) { calls.push_back(name); };
    }
};

} // namespace

TEST(TtlSignal, EmittingWithoutConnectionsDoesNothing)
{
    signal_type s;
    s.emit(1);
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(TtlSignal, SlotsRunOldestFirstWithTheArgument)
{
    signal_type s;
    std::vector<int> seen;
    // The factors 1, 10 and 100 tell the slots apart, so the expected list proves both the order
    // within a pass and that the second pass starts only after the first has finished.
    handle a = s.connect([&](int v) { seen.push_back(v * 1); });
    handle b = s.connect([&](int v) { seen.push_back(v * 10); });
    handle c = s.connect([&](int v) { seen.push_back(v * 100); });
    s.emit(1);
    s.emit(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 100, 2, 20, 200}));
}

TEST(TtlSignal, SlotConnectedDuringAPassRunsInThatPassAfterTheOthers)
{
    signal_type s;
    journal j;
    handle fourth;
    handle first = s.connect([&](int) {
        j.calls.push_back("first");
        // Without this check each run of the slot would connect another one and overwrite the
        // handle of the one before.
        if (!fourth)
            fourth = s.connect(j.slot("fourth"));
    });
    handle second = s.connect(j.slot("second"));
    handle third = s.connect(j.slot("third"));
    s.emit(0);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first", "second", "third", "fourth"}));
}

TEST(TtlSignal, ReleasingAHandleEndsTheConnectionAndCopiesKeepItAlive)
{
    signal_type s;
    journal j;
    handle first = s.connect(j.slot("first"));
    handle second = s.connect(j.slot("second"));
    handle third = s.connect(j.slot("third"));

    // Both handles share one connection, so resetting second changes nothing until second_copy is
    // reset too. The first pass logs three names and the next one two.
    handle second_copy = second;
    second.reset();
    s.emit(0); // a copy still holds the connection
    second_copy.reset();
    s.emit(0);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first", "second", "third", "first", "third"}));
    EXPECT_EQ(s.connection_count(), 2u);

    // Assigning over the last copy ends it as well.
    third = handle();
    j.calls.clear();
    s.emit(0);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first"}));
}

TEST(TtlSignal, SlotReleasingALaterHandleStopsItInTheSamePass)
{
    signal_type s;
    journal j;
    // Declared ahead of the slot that captures it by reference, but assigned only after that slot
    // is connected, so its connection comes later in the order and is still pending when second
    // runs.
    handle third;
    handle first = s.connect(j.slot("first"));
    handle second = s.connect([&](int) {
        j.calls.push_back("second");
        third.reset();
    });
    third = s.connect(j.slot("third"));
    handle fourth = s.connect(j.slot("fourth"));
    s.emit(0);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first", "second", "fourth"}));
    EXPECT_EQ(s.connection_count(), 3u);
}

TEST(TtlSignal, SlotReleasingItsOwnHandleFinishesAndIsNeverCalledAgain)
{
    signal_type s;
    journal j;
    handle second;
    // The slot's captures must stay readable after the release: the
    // sanitizer build catches a holder freed under the running call.
    auto name = std::make_shared<std::string>("second");
    handle first = s.connect(j.slot("first"));
    second = s.connect([&j, &second, name](int) {
        second.reset();
        j.calls.push_back(*name);
    });
    handle third = s.connect(j.slot("third"));
    // In this pass the second slot runs to its end although it has just dropped its only handle;
    // the next pass finds only first and third.
    s.emit(0);
    s.emit(0);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first", "second", "third", "first", "third"}));
    EXPECT_EQ(name.use_count(), 1); // the holder and its copy of the slot are gone
}

TEST(TtlSignal, NestedEmissionRunsCompletelyBeforeTheOuterPassGoesOn)
{
    signal_type s;
    std::vector<std::string> calls;
    handle second;
    handle first = s.connect([&](int depth) {
        calls.push_back("first" + std::to_string(depth));
        // Only the outer emission, at depth 0, emits again; without the condition the slot would
        // recurse without end.
        if (depth == 0) {
            s.emit(1);
        }
    });
    second = s.connect([&](int depth) {
        calls.push_back("second" + std::to_string(depth));
        second.reset(); // inside the inner pass, while the outer pass still has to reach it
    });
    s.emit(0);
    // The outer pass logs first0 and starts the inner one, which logs first1 and second1. By then
    // second has released itself, so the outer pass has nothing more to call and second0 is
    // missing.
    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "first1", "second1"}));
    EXPECT_EQ(s.connection_count(), 1u);
}

TEST(TtlSignal, ThrowingSlotEndsThePassAndReachesTheEmitter)
{
    signal_type s;
    journal j;
    handle first = s.connect(j.slot("first"));
    handle thrower = s.connect([](int) { throw std::runtime_error("slot failed"); });
    handle third = s.connect(j.slot("third"));
    EXPECT_THROW(s.emit(0), std::runtime_error);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first"}));

    // The signal stays usable, with a pass that releases during the next try.
    thrower.reset();
    s.emit(0);
    // The journal was not cleared, so the leading entry comes from the pass that threw; the retry
    // adds first and third.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first", "first", "third"}));
}

TEST(TtlSignal, EmptyFunctionThrowsWhenThePassReachesIt)
{
    signal_type s;
    journal j;
    handle first = s.connect(j.slot("first"));
    // Connecting an empty function is accepted. The error arises only when emit calls it, after
    // first has run and before third gets its turn.
    handle empty = s.connect(ttl::func::function1<void, int>());
    handle third = s.connect(j.slot("third"));
    EXPECT_THROW(s.emit(0), ttl::func::exception);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first"}));
}

TEST(TtlSignal, HandlesOutliveTheirSignalHarmlessly)
{
    journal j;
    // Declared outside the inner block so that they outlive s, whereas a_copy is destroyed inside
    // it while the signal still exists.
    handle a, b;
    {
        signal_type s;
        a = s.connect(j.slot("a"));
        b = s.connect(j.slot("b"));
        handle a_copy = a;
        s.emit(0);
    }
    // Released after the signal is gone: the holders must not touch it.
    a.reset();
    b.reset();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a", "b"}));
}

TEST(TtlSignal, ValueArgumentsReachEachSlotAsItsOwnCopy)
{
    ttl::sig::signal1<void, std::string> s;
    std::vector<std::string> seen;
    // Changes its own parameter; if the slots shared one string, the second would record the
    // exclamation mark as well.
    handle first = s.connect([&](std::string v) {
        v += "!";
        seen.push_back(v);
    });
    handle second = s.connect([&](std::string v) { seen.push_back(v); });
    s.emit("hello");
    EXPECT_EQ(seen, (std::vector<std::string>{"hello!", "hello"}));

    // With a reference parameter the slots work in turn on the emitter's own string, so the order
    // of connection shows in the result, a before b.
    ttl::sig::signal1<void, std::string&> by_reference;
    handle writer = by_reference.connect([](std::string& v) { v += "a"; });
    handle writer2 = by_reference.connect([](std::string& v) { v += "b"; });
    std::string shared;
    by_reference.emit(shared);
    EXPECT_EQ(shared, "ab");
}

TEST(TtlSignal, AnObjectDisconnectsItselfByDying)
{
    struct listener {
        int calls = 0;
        // As a member it is destroyed along with the listener, and being the only handle it takes
        // the connection with it.
        handle connection;
        void on_event(int) { ++calls; }
    };
    signal_type s;
    int observed = 0;
    {
        auto l = std::make_unique<listener>();
        // The bound pointer is raw and does not keep the listener alive; the handle stored in the
        // listener is what prevents a later call through it.
        l->connection = s.connect(std::bind(&listener::on_event, l.get(), std::placeholders::_1));
        s.emit(0);
        observed = l->calls;
    }
    s.emit(0); // would reach freed memory if the connection had survived
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(s.connection_count(), 0u);
}

namespace {

// A slot whose copies start failing once the allowance is used up, standing
// in for storage that runs out in the middle of connect.
struct failing_slot {
    static inline int copies_left = 0;
    failing_slot() = default;
    failing_slot(const failing_slot&)
    {
        if (copies_left-- <= 0)
            throw std::bad_alloc();
    }
    void operator()(int) const { ADD_FAILURE() << "a failed connection was called"; }
};

} // namespace

TEST(TtlSignal, FailedConnectLeavesNothingInTheSignal)
{
    signal_type s;
    journal j;
    handle first = s.connect(j.slot("first"));
    failing_slot::copies_left = 1; // enough for the function, not for the signal's own copy
    EXPECT_THROW(s.connect(ttl::func::function1<void, int>(failing_slot())), std::bad_alloc);
    // Only first is counted, so the connection that failed halfway was withdrawn. The emission
    // below confirms it, since calling the failing slot would report a test failure.
    EXPECT_EQ(s.connection_count(), 1u);
    s.emit(0);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first"}));
}
