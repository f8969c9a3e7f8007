#pragma once
// Every loop of the frame step a test of this suite runs (a dialog's
// run_modal, a wait, the main loop's step) ends within a bound: a dialog that
// cannot close, or a wait for something that never comes, fails the test in
// seconds, naming what it waited for, instead of holding the whole suite
// until its time limit.
#include "gui/app.hpp"
#include "platform/window.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace screens_test {

// Frames the frame step may make while a test waits for one thing. A
// dialog's loop takes one message a step and makes at most one frame a step,
// so a dialog answered by input posted before it closes within a few frames
// however slow the build (no test of this suite makes more than seven in
// all); a frame comes 40 ms after the last at the soonest, so the bound is
// 20 s of waiting at least, and it never depends on the clock.
constexpr long wait_frames = 500;

// Counts the frames of the frame step from its making to its end, running
// `each` after every one. Once the count reaches wait_frames the test fails
// with "waited for <what>", and the quit is raised after every frame from
// then on, in this bound and every one made later in the same test, so the
// loop running ends, and so does every other the code under test runs after
// it, each at its first frame: one stuck wait costs a test one bound, and
// nothing of it outlives the test (the suite drops the quit between tests).
// Bounds nest: the one made before is back when this one ends; between a
// fixture's own, the suite keeps one per test.
class frame_bound {
public:
    explicit frame_bound(std::string what, std::function<void()> each = {})
        : what_(std::move(what))
        , each_(std::move(each))
        , outer_(std::exchange(innermost(), this))
    {
        install();
    }
    ~frame_bound()
    {
        innermost() = outer_;
        if (outer_)
            outer_->install();
        else
            notus::impl::details::application().set_frame_observer({});
    }
    frame_bound(const frame_bound&) = delete;
    frame_bound& operator=(const frame_bound&) = delete;

    // Whether a wait of the running test was given up.
    static bool gave_up() { return given_up(); }
    // A new test begins with no wait given up.
    static void forget_given_up() { given_up() = false; }

private:
    void install()
    {
        notus::impl::details::application().set_frame_observer([this] { on_frame(); });
    }
    void on_frame()
    {
        if (each_)
            each_();
        if (!given_up()) {
            if (++frames_ < wait_frames)
                return;
            given_up() = true;
            ADD_FAILURE() << "waited for " << what_ << ": the frame step made " << frames_
                          << " frames (20 s at least) and it did not come; the quit ended the loop waiting";
        }
        platform::post_quit_message(0);
    }
    static frame_bound*& innermost()
    {
        static frame_bound* bound = nullptr;
        return bound;
    }
    static bool& given_up()
    {
        static bool flag = false;
        return flag;
    }

    std::string what_;
    std::function<void()> each_;
    frame_bound* outer_;
    long frames_ = 0;
};

} // namespace screens_test
