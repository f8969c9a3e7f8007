// Every test of this suite from the same start, whatever ran before it in
// the process (the order is shuffled): nothing waits in the platform layer's
// queue or SDL's, no quit is raised, no frame observer is left, and every
// loop of the frame step the test runs is bounded (see frame_bound.hpp).
// A listener, so that a test's own fixture (or none) need not remember it,
// and a test that failed half-way through a step leaves nothing behind.
#include "platform/window.hpp"
#include "tests/screens/frame_bound.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class tests_kept_apart : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        platform::drop_pending_messages();
        screens_test::frame_bound::forget_given_up();
        bound_.emplace(std::string("a dialog or a wait of ") + test.test_suite_name() + "." + test.name() + " to end");
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        bound_.reset();
        notus::impl::details::application().set_frame_observer({});
        platform::drop_pending_messages();
    }

    std::optional<screens_test::frame_bound> bound_;
};

const bool tests_kept_apart_listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new tests_kept_apart);
    return true;
}();

} // namespace
