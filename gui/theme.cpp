/*
 * Keeps one palette for the whole program, built on the first call and handed out by mutable
 * reference, so later callers see replaced colours.
 */
#include "gui/theme.hpp"

#include "graphics/colour.hpp"

namespace notus {

std::array<agg::rgba8, 4>& theme_colours()
{
    static std::array<agg::rgba8, 4> colours{
        agg::rgba8(189, 198, 181, 199),
        agg::rgba8(202, 190, 162, 229),
        agg::rgba8(114, 119, 109, 120),
        agg::rgba8(11, 12, 5, 87),
    };
    return colours;
}

agg::rgba8 premultiply_theme_colour(agg::rgba8 c)
{
    return premultiply_colour(c);
}

} // namespace notus
