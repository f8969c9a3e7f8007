#pragma once
// The four theme colours, stored premultiplied (red, green, blue, alpha). The
// application shell may replace them at start-up; the defaults are the game's.
#include <agg_color_rgba.h>

#include <array>

namespace notus {

// [0] the game screen's panels, [1] the board background, [2] the form
// background band, [3] the band's edges.
std::array<agg::rgba8, 4>& theme_colours();

// A straight colour premultiplied as start-up does for the theme colours:
// each channel value * alpha / 256, full alpha kept as it is, no alpha black.
agg::rgba8 premultiply_theme_colour(agg::rgba8 c);

} // namespace notus
