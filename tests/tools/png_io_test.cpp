/*
 * Sends pictures through PNG files in a temporary folder: a small premultiplied one must come back
 * the same within rounding, while a missing file, a text file and an empty picture must each make
 * the call fail.
 */
#include "tools/png_io/png_io.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using offscreen = notus::traits::device::offscreen;

namespace {

// Stores the bytes as given, in B, G, R, A order, so the caller passes colours already multiplied
// by alpha, none above it.
void put(offscreen& s, int x, int y, int b, int g, int r, int a)
{
    std::uint8_t* p = s.pixels() + y * s.stride() + x * 4;
    p[0] = static_cast<std::uint8_t>(b);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(r);
    p[3] = static_cast<std::uint8_t>(a);
}

} // namespace

TEST(PngIo, PremultipliedPixelsSurviveAPngRoundTrip)
{
    // Opaque and transparent pixels come back exactly; translucent ones within
    // the rounding of dividing alpha out and multiplying it in again.
    offscreen s(4, 2);
    put(s, 0, 0, 10, 20, 30, 255);
    put(s, 1, 0, 0, 0, 0, 0);
    // Blue 64 at alpha 128 is 127.5 undivided, which no byte holds, hence the tolerance below.
    put(s, 2, 0, 64, 32, 128, 128);
    put(s, 3, 0, 1, 2, 3, 4);
    put(s, 0, 1, 200, 100, 50, 200);
    put(s, 1, 1, 255, 255, 255, 255);
    put(s, 2, 1, 90, 0, 90, 90);
    put(s, 3, 1, 0, 0, 7, 7);

    test_support::temp_dir dir;
    std::string error;
    ASSERT_TRUE(png_io::write_png(dir.path() / "p.png", s, error)) << error;
    auto back = png_io::read_png(dir.path() / "p.png", error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width(), 4);
    ASSERT_EQ(back->height(), 2);
    for (std::size_t i = 0; i < s.byte_size(); ++i) {
        const int want = s.pixels()[i], got = back->pixels()[i];
        // Setting the two low bits gives the alpha byte of the same pixel: 9 becomes 11.
        const int alpha = s.pixels()[i | 3];
        if (alpha == 255 || alpha == 0 || i % 4 == 3) {
            EXPECT_EQ(got, want) << i;
        } else {
            EXPECT_LE(std::abs(got - want), 1) << i;
        }
    }
}

TEST(PngIo, WhatIsNotAPngIsReportedNotRead)
{
    test_support::temp_dir dir;
    std::string error;
    EXPECT_FALSE(png_io::read_png(dir.path() / "missing.png", error));
    EXPECT_FALSE(error.empty());
    test_support::write_file(dir.path() / "text.png", "not a picture");
    // Emptied so that the first failure's message cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(png_io::read_png(dir.path() / "text.png", error));
    EXPECT_FALSE(error.empty());
    // PNG allows no zero width or height.
    offscreen empty(0, 0);
    EXPECT_FALSE(png_io::write_png(dir.path() / "empty.png", empty, error));
}
