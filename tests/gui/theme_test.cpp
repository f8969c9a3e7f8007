/*
 * Checks that theme colours have their channels scaled by alpha, with the fully opaque and fully
 * clear cases at the ends.
 */
#include "gui/theme.hpp"

#include <gtest/gtest.h>

TEST(ThemeColours, PremultipliedAsAtStartUp)
{
    // The expected values fit a product divided by 256 and cut off: 213 * 229 / 256 is 190.5,
    // giving 190, where dividing by 255 would give 191.
    const agg::rgba8 wash = notus::premultiply_theme_colour({226, 213, 182, 229});
    EXPECT_EQ(wash.r, 202);
    EXPECT_EQ(wash.g, 190);
    EXPECT_EQ(wash.b, 162);
    EXPECT_EQ(wash.a, 229);
    // An opaque colour has to come through unscaled: 1 * 255 / 256 would cut off to 0.
    const agg::rgba8 opaque = notus::premultiply_theme_colour({1, 2, 3, 255});
    EXPECT_EQ(opaque.r, 1);
    const agg::rgba8 clear = notus::premultiply_theme_colour({9, 9, 9, 0});
    EXPECT_EQ(clear.r + clear.g + clear.b + clear.a, 0);
}
