#pragma once
// Helpers of the drawables' paints (draw_paint.cpp), shared with the tests.
#include <functional>

#include "graphics/surface.hpp"

struct digit_images;

namespace draw {

// The frame of a turning strip for a direction: 180 frames of 2 degrees for
// the towers, 72 frames of 5 degrees for the bullets.
int direction_frame(double angle, int frames);

// The radar ring colour at an 8-bit alpha, premultiplied: full alpha keeps the
// colour, otherwise each channel is value * alpha / 256.
agg::rgba8 radar_wave_colour(int alpha);

// Draws a number in the orange digit shapes with its top-left corner at
// (x, y): the popup of a creature that got through. The game installs it when
// it makes its digit strip; without one such popups draw nothing.
using escape_number_painter_type = std::function<void(graphics::surface&, int value, int x, int y)>;
escape_number_painter_type& escape_number_painter();

// Installs the painter that draws with `orange` (the game's "#e15520" digit
// strip, which must outlive its use) without leading zeros; null removes it.
void use_escape_digits(const digit_images* orange);

} // namespace draw
