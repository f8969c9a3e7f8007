#pragma once
// Straight colours made ready for the premultiplied back buffer.
#include <agg_color_rgba.h>

// Each of red, green and blue times alpha / 256, truncated, as start-up does
// for the theme colours and the board's wash; full alpha keeps the colour as
// it is and no alpha gives black.
inline agg::rgba8 premultiply_colour(agg::rgba8 c)
{
    if (c.a == 255)
        return c;
    if (c.a == 0)
        return agg::rgba8(0, 0, 0, 0);
    auto mul = [&](agg::int8u v) { return static_cast<agg::int8u>((v * c.a) >> 8); };
    return agg::rgba8(mul(c.r), mul(c.g), mul(c.b), c.a);
}
