// The wait for the skin loader: the progress row, the first-start texts and
// the error that crosses from the worker to the main thread.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "game/skin_loading.hpp"
#include "paint_support.hpp"

using namespace paint_test;

namespace {

// A window that counts the squares of the row whenever it is shown, and lets
// the worker end after a given number of waits.
class fake_screen : public skin::loading_screen {
public:
    // The worker is let go on the wait with this number. With 0 that never happens, because the
    // first wait already counts as 1, so run() ends such a worker itself.
    explicit fake_screen(int polls_before_end) : polls_before_end_(polls_before_end) {}

    void present(int x, int y, int w, int h) override
    {
        // This is the rectangle of the progress row in the bottom left corner of the 200 x 200
        // screen. Anything else shown is counted as a whole screen.
        if (x == 0 && y == 190 && w == 68 && h == 10) {
            rows.push_back(squares());
        } else {
            ++whole_screens;
        }
    }
    void wait_one_second() override
    {
        // Waiting here until the worker has really ended makes the next poll see it, so the number
        // of rows is exact and does not depend on thread timing. The pointer may be null, as in
        // the error test.
        if (++waits == polls_before_end_) {
            release.store(true);
            while (worker && worker->still_active()) {
                std::this_thread::yield();
            }
        }
    }
    void show_first_start_text(int caption, int text) override
    {
        texts.push_back(caption);
        EXPECT_EQ(text, caption + 1) << "a message's body follows its caption in the table";
    }

    int squares() const
    {
        auto& s = *notus::impl::details::screen_device();
        int n = 0;
        for (int j = 0; j < 8; ++j) {
            // One sample inside each of the eight places, at x 4, 12 and so on up to 60. White
            // counts as a square; the dark blue background does not.
            const pixel p = at(s, 4 + 8 * j, 194);
            if (p == (pixel{255, 255, 255, 255})) {
                ++n;
            }
        }
        return n;
    }

    // Atomic because the worker thread reads it while the waiting thread sets it.
    std::atomic<bool> release{false};
    skin::loader_thread_handle* worker = nullptr;
    std::vector<int> rows;
    std::vector<int> texts;
    int whole_screens = 0;
    int waits = 0;

private:
    int polls_before_end_;
};

struct seen {
    std::vector<int> rows;
    std::vector<int> texts;
    int whole_screens = 0;
};

class skin_loading : public screen_fixture {
protected:
    void SetUp() override
    {
        screen_fixture::SetUp();
        background_surface() = std::make_shared<notus::traits::device::offscreen>(200, 200);
        background_surface()->clear(agg::rgba8(0, 0, 80, 255));
        // The count outlives a test, so it is put back to 0; otherwise the first row could start
        // in the middle of a cycle.
        skin::progress_row_last_count() = 0;
    }

    // Runs the wait around a worker that ends after `polls` waits.
    seen run(int polls, bool first_start)
    {
        fake_screen screen(polls);
        // Declared after the screen, so it is destroyed before it: the worker reads screen.release
        // by reference.
        skin::loader_thread_handle worker([&screen] {
            while (!screen.release.load()) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            return 1u;
        });
        screen.worker = &worker;
        // Ends the worker before the wait begins, so that the first poll already finds it done.
        if (polls == 0) {
            screen.release.store(true);
            while (worker.still_active()) {
                std::this_thread::yield();
            }
        }
        skin::wait_for_loader(worker, first_start, screen);
        EXPECT_EQ(worker.finish(), 1u);
        screen.worker = nullptr;
        return {screen.rows, screen.texts, screen.whole_screens};
    }
};

// Both ends of a run are included: {1, 8}, {1, 4} gives 1 to 8 and then 1 to 4.
std::vector<int> counts(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> out;
    for (const auto& [from, to] : runs) {
        for (int n = from; n <= to; ++n) {
            out.push_back(n);
        }
    }
    return out;
}

} // namespace

TEST_F(skin_loading, the_row_grows_to_eight_squares_and_starts_again)
{
    const seen s = run(20, false);
    // Twenty polls make two full cycles of eight and four squares of a third.
    EXPECT_EQ(s.rows, counts({{1, 8}, {1, 8}, {1, 4}}));
    EXPECT_TRUE(s.texts.empty());
    EXPECT_EQ(s.whole_screens, 0);
}

TEST_F(skin_loading, a_worker_done_before_the_first_poll_draws_nothing_or_only_the_first_text)
{
    const seen plain = run(0, false);
    EXPECT_TRUE(plain.rows.empty());
    const seen first = run(0, true);
    EXPECT_TRUE(first.rows.empty());
    // The first text comes before the first poll, so it appears even when there is nothing to wait
    // for.
    EXPECT_EQ(first.texts, (std::vector<int>{1100}));
    EXPECT_EQ(first.whole_screens, 1) << "the background is shown first";
}

TEST_F(skin_loading, the_first_start_shows_a_new_text_every_eight_polls_up_to_1112)
{
    const seen s = run(50, true);
    // Fifty polls hold six full cycles, so six texts follow the first: 1100 + 2 * 6 = 1112.
    EXPECT_EQ(s.texts, (std::vector<int>{1100, 1102, 1104, 1106, 1108, 1110, 1112}));
    EXPECT_EQ(s.rows.size(), 50u);

    const seen long_wait = run(250, true);
    // 250 polls hold 31 full cycles, but texts stop after 30. Those past 1112 repeat it, since the
    // number goes no higher.
    ASSERT_EQ(long_wait.texts.size(), 31u) << "1100 and one per cycle for 30 cycles";
    EXPECT_EQ(long_wait.texts.back(), 1112);
    EXPECT_EQ(long_wait.rows.size(), 250u) << "the row alone goes on after the texts";
}

TEST_F(skin_loading, an_error_of_the_worker_is_raised_on_the_main_thread_after_it_ends)
{
    skin::loader_thread_handle worker([]() -> unsigned { throw "wrong game skin data file!"; });
    // The worker throws by itself and never needs a release, so the large number only keeps this
    // screen from stepping in.
    fake_screen screen(1000);
    skin::wait_for_loader(worker, false, screen);
    try {
        worker.finish();
        FAIL() << "no error";
    } catch (const char* message) {
        EXPECT_STREQ(message, "wrong game skin data file!");
    }
    // The first finish() hands the error over and clears it; the second returns 0, as the worker
    // never got to return a value.
    EXPECT_EQ(worker.finish(), 0u) << "raised once";
}
