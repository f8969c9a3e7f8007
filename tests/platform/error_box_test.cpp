// The error box without a display.
#include "platform/window.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(ErrorBox, WithoutADisplayItGoesToStandardErrorAlone)
{
    ::testing::internal::CaptureStderr();
    show_error_box(u"Orrindale", u"Index out of range.");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Orrindale: Index out of range."), std::string::npos) << err;
}
