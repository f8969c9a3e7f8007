// Rendering the skin's shapes: fitted into a frame, turned, at an opacity.
#include <tinyxml.h>

#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_p.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>

#include "game/skin.hpp"
#include "game/skin_parts.hpp"
#include "graphics/devices.hpp"
#include "graphics/svg_reader.hpp"

namespace skin {

using namespace detail;

namespace {

// Shared by the degree tables and by the 24-step table, so the angles come out in radians.
constexpr double pi = 3.141592653589793;

// Each angle is worked out from its index, so rounding does not build up along the table: with a
// step of 5, entry 18 is 90 degrees, or pi / 2.
std::vector<double> degrees_table(int count, int step)
{
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        t.push_back(i * step * pi / 180.0);
    }
    return t;
}

} // namespace

namespace detail {

void fit_shape(const TiXmlElement& element, int width, int height, fitted_shape& out)
{
    agg::svg::read_element(element, out.path);
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    out.path.bounding_rect(&x1, &y1, &x2, &y2);
    const double bw = x2 - x1;
    const double bh = y2 - y1;
    // The smaller ratio keeps the proportions and fits the whole box: 20 x 10 in a 40 x 40 frame
    // gives min(4, 2) = 2, drawn 40 x 20. A line without width gives an infinite ratio, so the
    // other one wins; with both extents zero s stays infinite and nothing is drawn.
    const double s = std::min(height / bh, width / bw);
    // Nothing to draw, or a box without size: the frame stays transparent.
    out.drawable = bw >= 0.0 && bh >= 0.0 && std::isfinite(s) && s > 0.0;
    out.fit.reset();
    // The box's centre goes to the origin before scaling, so that scaling and the later turn leave
    // it there.
    out.fit *= agg::trans_affine_translation(-(x1 + bw / 2), -(y1 + bh / 2));
    out.fit *= agg::trans_affine_scaling(s);
}

void draw_fitted(fitted_shape& shape, image& target, double opacity, double angle)
{
    if (!shape.drawable) {
        return;
    }
    // A copy, so one fitted shape can serve many frames. The turn must precede the move, because
    // it goes about the origin.
    agg::trans_affine mtx = shape.fit;
    mtx *= agg::trans_affine_rotation(angle);
    mtx *= agg::trans_affine_translation(target.width() / 2.0, target.height() / 2.0);
    graphics::renderer_solid_type ren(target.ren_base);
    agg::svg::svg_rasterizer ras;
    agg::scanline_p8 sl;
    shape.path.render(ras, sl, ren, mtx, agg::rect_i(0, 0, 50000, 50000), opacity);
}

image_ptr new_image(int width, int height)
{
    auto img = std::make_shared<image>(width, height);
    img->clear(agg::rgba8(0, 0, 0, 0));
    img->reset_clipping();
    return img;
}

} // namespace detail

std::vector<double> make_angle_table_24()
{
    // Fifteen degrees added up, as the creature facings count them.
    std::vector<double> t;
    // Stored before the step is added, so the table runs from 0 to 345 degrees.
    double a = 0.0;
    for (int i = 0; i < 24; ++i) {
        t.push_back(a);
        a += pi / 12;
    }
    return t;
}

std::vector<double> make_angle_table_72()
{
    return degrees_table(72, 5);
}
std::vector<double> make_angle_table_180()
{
    return degrees_table(180, 2);
}
std::vector<double> make_angle_table_30()
{
    return degrees_table(30, 12);
}

image_ptr render_shape(const TiXmlElement& element, int width, int height, double opacity, double angle)
{
    // Asked first, so that a stop costs no parsing or drawing of this frame.
    stop_when_asked();
    fitted_shape shape;
    fit_shape(element, width, height, shape);
    auto img = new_image(width, height);
    draw_fitted(shape, *img, opacity, angle);
    return img;
}

} // namespace skin
