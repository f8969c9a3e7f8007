#pragma once
// A screen device to paint on, and synthetic strips whose frames each carry
// their own colour, so a painted pixel tells which frame went where.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "game/board_geometry.hpp"
#include "game/skin.hpp"
#include "graphics/devices.hpp"
#include "platform/folders.hpp"
#include "tests/support/layer_state.hpp"

namespace paint_test {

struct pixel {
    int b, g, r, a;
    friend bool operator==(const pixel&, const pixel&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const pixel& p)
{
    return os << "(r " << p.r << ", g " << p.g << ", b " << p.b << ", a " << p.a << ")";
}

// The game font as the build copies it beside the tests.
inline std::filesystem::path test_support_font()
{
    return platform::to_path(get_resources_folder() + u"impact.ttf");
}

// Relative luminance and contrast ratio as the web's accessibility rules
// define them: 1 for equal colours, 21 for black on white; 4.5 is their
// least for ordinary text, 3 for the shapes of a picture.
inline double luminance(const pixel& p)
{
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}
inline double contrast(const pixel& a, const pixel& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline pixel at(const graphics::surface& s, int x, int y)
{
    const std::uint8_t* p = s.pixels() + (static_cast<std::size_t>(y) * s.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Frame i is filled with red i + 1, green 50, blue `tag`, opaque.
inline skin::image_ptr strip(int frames, int size, int tag = 200)
{
    auto s = std::make_shared<skin::image>(frames * size, size);
    for (int i = 0; i < frames; ++i) {
        s->ren_base.copy_bar(i * size, 0, (i + 1) * size - 1, size - 1, agg::rgba8(i + 1, 50, tag, 255));
    }
    return s;
}

// Frame i is transparent except its row i, so even a faded frame shows by
// where it lands which frame it was.
inline skin::image_ptr row_strip(int frames, int size)
{
    auto s = std::make_shared<skin::image>(frames * size, size);
    for (int i = 0; i < frames; ++i) {
        s->ren_base.copy_bar(i * size, i, (i + 1) * size - 1, i, agg::rgba8(255, 255, 255, 255));
    }
    return s;
}

inline skin::image_ptr solid(int w, int h, agg::rgba8 c)
{
    auto s = std::make_shared<skin::image>(w, h);
    s->ren_base.copy_bar(0, 0, w - 1, h - 1, c);
    return s;
}

// The frame a pixel was painted from (its red - 1), -1 for an empty pixel.
inline int frame_of(const pixel& p)
{
    return p.a == 0 ? -1 : p.r - 1;
}

class screen_fixture : public ::testing::Test {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override
    {
        set_up_fixed_board({.cell_size = 16});
        notus::impl::details::replace_screen_device(200, 200);
        screen().clear(agg::rgba8(0, 0, 0, 0));
    }
    void TearDown() override
    {
        notus::impl::details::screen_device().reset();
        notus::impl::details::current_target().reset();
        background_surface().reset();
    }
    graphics::surface& screen() { return *notus::impl::details::screen_device(); }
    pixel px(int x, int y) { return at(screen(), x, y); }
};

} // namespace paint_test
