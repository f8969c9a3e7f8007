// The message queue: arrival order, quit taken by the innermost loop, the
// wait and what wakes it, and the time each message is stamped with.
#include "tests/platform/window_fixture.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <pthread.h>
#include <unistd.h>

using namespace window_testing;

namespace {

class MessageQueue : public Window {};

} // namespace

TEST_F(MessageQueue, PostedMessagesAndInputKeepArrivalOrderOneMessagePerPeek)
{
    post_message(main, msg::user + 1, 1, 0);
    key(SDLK_a, true);
    post_message(main, msg::user + 2, 2, 0);
    button(5, 6, SDL_BUTTON_LEFT, true);
    post_message(main, msg::user + 3, 3, 0);

    const std::uint32_t expected[] = {msg::user + 1, msg::key_down, msg::user + 2, msg::lbutton_down, msg::user + 3};
    for (std::uint32_t id : expected) {
        message m;
        ASSERT_TRUE(peek_message(m));
        EXPECT_EQ(m.id, id);
        EXPECT_EQ(m.window, main);
        EXPECT_TRUE(g_seen.empty()) << "peek alone dispatches nothing";
    }
    message m;
    EXPECT_FALSE(peek_message(m));
}

TEST_F(MessageQueue, QuitIsTakenByTheInnermostLoopBeforeOtherMessages)
{
    std::vector<std::uint32_t> inner_saw;
    bool inner_ended = false;
    g_hook = [&](const seen& s) {
        if (s.id != msg::user + 1)
            return;
        // A modal loop inside a handler.
        message m;
        for (;;) {
            if (!peek_message(m)) {
                wait_message(5);
                continue;
            }
            if (m.id == msg::quit)
                break;
            inner_saw.push_back(m.id);
            dispatch_message(m);
            if (m.id == msg::user + 2) {
                post_quit_message(3);
                post_message(main, msg::user + 4, 0, 0);
            }
        }
        inner_ended = true;
    };
    post_message(main, msg::user + 1, 0, 0);
    post_message(main, msg::user + 2, 0, 0);
    post_message(main, msg::user + 3, 0, 0);
    const std::vector<message> outer = drain();

    EXPECT_TRUE(inner_ended);
    EXPECT_EQ(inner_saw, (std::vector<std::uint32_t>{msg::user + 2}))
        << "the quit ends the inner loop before the messages still waiting";
    std::vector<std::uint32_t> outer_ids;
    for (const message& m : outer)
        outer_ids.push_back(m.id);
    EXPECT_EQ(outer_ids, (std::vector<std::uint32_t>{msg::user + 1, msg::user + 3, msg::user + 4}))
        << "the outer loop goes on and never sees the inner loop's quit";
}

TEST_F(MessageQueue, ClosingDuringAModalLoopEndsItAndTheMainLoop)
{
    int inner_runs = 0;
    g_hook = [&](const seen& s) {
        if (s.id != msg::user + 1)
            return;
        ++inner_runs;
        message m;
        for (int guard = 0; guard < 400; ++guard) {
            if (!peek_message(m)) {
                wait_message(5);
                continue;
            }
            if (m.id == msg::quit)
                return;
            dispatch_message(m);
        }
        ADD_FAILURE() << "the modal loop never ended";
    };
    post_message(main, msg::user + 1, 0, 0);
    window_event(SDL_WINDOWEVENT_CLOSE);
    post_message(main, msg::user + 1, 0, 0); // a second dialog the first one's end would show

    const std::vector<message> outer = drain();
    ASSERT_FALSE(outer.empty());
    EXPECT_EQ(outer.back().id, msg::quit) << "the close reached the main loop";
    EXPECT_EQ(only(g_seen, {msg::close}).size(), 1u);
    EXPECT_EQ(inner_runs, 1) << "the main loop ended before showing anything more";

    // Every loop from now on ends too, until the window is gone.
    message m;
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::quit);
    destroy_window(main);
    main = create_main_window(u"again", 100, 100, main_proc);
    post_message(main, msg::user, 0, 0);
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::user);
}

TEST_F(MessageQueue, AQuitFromAButtonEndsOnlyItsOwnLoopEvenWithoutNesting)
{
    post_quit_message(5);
    message m;
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::quit);
    EXPECT_EQ(m.w, 5u);
    EXPECT_FALSE(peek_message(m));
}

// What one test leaves waiting must not reach the next: posts, input SDL
// still holds, a quit, and the keys and buttons that input left held.
TEST_F(MessageQueue, DroppingPendingMessagesLeavesNothingToTakeAndNothingHeld)
{
    // A right button and Shift held, as input taken said.
    button(5, 6, SDL_BUTTON_RIGHT, true);
    key(SDLK_LSHIFT, true, false, KMOD_LSHIFT);
    drain();
    ASSERT_TRUE(shift_held());
    // And waiting: a post, a post from another thread, input SDL has not
    // handed over yet, a quit.
    post_message(main, msg::user + 1, 0, 0);
    std::thread([&] { post_message(main, msg::user + 2, 0, 0); }).join();
    text("a");
    button(7, 8, SDL_BUTTON_LEFT, true);
    window_event(SDL_WINDOWEVENT_CLOSE);
    post_quit_message(0);

    drop_pending_messages();
    message m;
    EXPECT_FALSE(peek_message(m)) << "left waiting: id 0x" << std::hex << m.id;
    EXPECT_FALSE(wait_message(0));
    EXPECT_FALSE(shift_held());
    // Input after it arrives as ever, with nothing held from before.
    button(9, 10, SDL_BUTTON_LEFT, true);
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::lbutton_down);
    EXPECT_EQ(m.w, mouse_flags::left);
    EXPECT_EQ(m.l, make_lparam(9, 10));
}

TEST_F(MessageQueue, DroppingPendingMessagesKeepsAClosedWindowsQuit)
{
    window_event(SDL_WINDOWEVENT_CLOSE);
    drain();
    ASSERT_TRUE(main_window_closed());
    drop_pending_messages();
    message m;
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::quit) << "every loop still ends once the window was closed";
}

TEST_F(MessageQueue, WaitingSleepsUntilSomethingArrivesOrTheTimeIsUp)
{
    using clock = std::chrono::steady_clock;
    message m;
    while (peek_message(m)) {
    }
    auto t0 = clock::now();
    wait_message(60);
    const auto idle = clock::now() - t0;
    EXPECT_GE(idle, std::chrono::milliseconds(50));

    // How soon a wait wakes is measured in bench/platform.
    post_message(main, msg::user, 0, 0);
    EXPECT_TRUE(wait_message(5000));
    ASSERT_TRUE(peek_message(m));

    // A post from another thread wakes the waiting loop.
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        post_message(main, msg::user + 7, 1, 2);
    });
    t0 = clock::now();
    bool got = false;
    while (!got && clock::now() - t0 < std::chrono::seconds(5)) {
        wait_message(5000);
        got = peek_message(m) && m.id == msg::user + 7;
    }
    poster.join();
    EXPECT_TRUE(got);
}

// A termination request and a closed terminal's hang-up: each is a close.
const struct {
    const char* name;
    int signal;
} closing_signals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

// A termination request raised while the loop waits, on a thread other than
// the waiting one (as the kernel may deliver it), still ends a long wait as a
// close: the wait returns long before its time is up.
TEST_F(MessageQueue, ATerminationRequestOnAnotherThreadEndsALongWait)
{
    for (const auto& r : closing_signals) {
        SCOPED_TRACE(r.name);
        drain();
        g_seen.clear();
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pthread_kill(pthread_self(), r.signal);
        });
        const auto start = std::chrono::steady_clock::now();
        const bool woke = wait_message(30000);
        const auto waited = std::chrono::steady_clock::now() - start;
        other.join();
        EXPECT_TRUE(woke);
        EXPECT_LT(waited, std::chrono::seconds(30)) << "the wait ran out its time";
        const std::vector<message> taken = drain();
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().id, msg::quit);
        EXPECT_EQ(only(g_seen, {msg::close}).size(), 1u);
        // The next signal's close needs a window that is not closing.
        destroy_window(main);
        main = create_main_window(u"Varnholt test", 200, 150, main_proc);
    }
}

// A termination request that came while the window was being made (the
// start of the program) is not thrown away with the input of before: it
// closes the window once it exists.
TEST_F(MessageQueue, ATerminationRequestBeforeTheWindowExistsClosesItOnceItDoes)
{
    for (const auto& r : closing_signals) {
        SCOPED_TRACE(r.name);
        destroy_window(main);
        // SDL stays set up between windows, and our handlers with it.
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
        std::raise(r.signal);
        main = create_main_window(u"Varnholt test", 200, 150, main_proc);
        const std::vector<message> taken = drain();
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().id, msg::quit);
        EXPECT_TRUE(main_window_closed());
    }
}

// With its terminal closed, the game's stderr may be a pipe no one reads:
// a line written there fails instead of ending the game before it saves.
TEST_F(MessageQueue, AWriteToAPipeWithoutAReaderFailsAndTheProgramGoesOn)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
}

TEST_F(MessageQueue, MessagesAreStampedWithTheTickCountOfTheirArrival)
{
    const std::uint32_t before = tick_count();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    post_message(main, msg::user + 1, 0, 0);
    motion(10, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint32_t after = tick_count();
    const auto taken = drain();
    const std::uint32_t drained = tick_count();
    ASSERT_EQ(taken.size(), 2u);
    for (const message& m : taken) {
        EXPECT_GE(m.time - before, 20u) << m.id;
        EXPECT_LE(m.time - before, drained - before) << m.id;
    }
    EXPECT_GE(after - taken[0].time, 15u) << "a post is stamped when it comes, not when it is taken";
}

TEST_F(MessageQueue, AnIdleFrameLoopSleepsBetweenFramesInsteadOfSpinning)
{
    // The frame step's shape: take a message, else wait for the next 40 ms
    // deadline. Left alone for 300 ms it should wake about once per frame.
    message m;
    int turns = 0;
    const std::uint32_t start = tick_count();
    std::uint32_t last_frame = start;
    while (tick_count() - start < 300) {
        ++turns;
        if (peek_message(m)) {
            dispatch_message(m);
            continue;
        }
        const auto since = static_cast<std::int32_t>(tick_count() - last_frame);
        if (since >= 40) {
            last_frame = tick_count();
            continue;
        }
        wait_message(static_cast<std::uint32_t>(40 - since));
    }
    EXPECT_LT(turns, 60);
    EXPECT_GE(turns, 7);
}
