// The error box without a display.
#include "platform/window.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

// Captures standard error around one call of the error box and looks for the title and the text
// joined by a colon.
TEST(ErrorBox, WithoutADisplayItGoesToStandardErrorAlone)
{
    test_support::stderr_capture capture;
    show_error_box(u"Orrindale", u"Index out of range.");
    const std::string err = capture.take();
    EXPECT_NE(err.find("Orrindale: Index out of range."), std::string::npos) << err;
}
