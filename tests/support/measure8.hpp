#pragma once
// A text measure for the controls' layout tests that needs no font.
#include "graphics/primitives.hpp"

#include <string>

namespace test_support {

// Every character 8 pixels wide, every line 16 high (a pitch of 20 in the
// controls that add a gap of 4 between lines).
inline void measure8(const std::u16string& text, notus::size& size)
{
    size.cx = static_cast<int>(text.size()) * 8;
    size.cy = 16;
}

} // namespace test_support
