#pragma once
// The gallery under scripted input: a page played with the script set so far,
// its back buffer shot to PNG and read back, probed as red, green and blue.
#include "tests/support/test_support.hpp"
#include "tools/gui_gallery/gallery.hpp"
#include "tools/gui_gallery/script.hpp"
#include "tools/png_io/png_io.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace gallery_test {

using rgb = std::array<int, 3>;

class shot_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        gallery::register_all_pages();
        gallery::script().reset();
    }

    // Plays the script on the page and reads its shot back; null (and a
    // failure) when no shot was written.
    std::unique_ptr<notus::traits::device::offscreen> shoot(const char* page)
    {
        const auto path = dir.path() / "shot.png";
        gallery::script().set_shot(path.string(), gallery::script().length() + 15);
        gallery::run_page(*gallery::find_page(page));
        std::string error;
        auto image = png_io::read_png(path, error);
        EXPECT_NE(image, nullptr) << error;
        return image;
    }

    static rgb at(const notus::traits::device::offscreen& image, int x, int y)
    {
        const std::uint8_t* p = image.pixels() + static_cast<std::ptrdiff_t>(y) * image.stride() + x * 4;
        return {p[2], p[1], p[0]};
    }

    test_support::temp_dir dir;
};

} // namespace gallery_test
