#include "graphics/svg_path_renderer.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace agg::svg {

exception::exception(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    message_ = buffer;
}

path_renderer::path_renderer()
    : curved_(storage_)
    , curved_count_(curved_)
    , curved_stroked_(curved_count_)
    , curved_stroked_trans_(curved_stroked_, transform_)
    , curved_trans_(curved_count_, transform_)
    , curved_trans_contour_(curved_trans_)
{
    curved_trans_contour_.auto_detect_orientation(false);
}

void path_renderer::push_attr()
{
    attr_stack_.add(attr_stack_.size() ? attr_stack_[attr_stack_.size() - 1] : path_attributes());
}

void path_renderer::pop_attr()
{
    if (attr_stack_.size() == 0)
        throw exception("pop_attr : Attribute stack is empty");
    attr_stack_.remove_last();
}

path_attributes& path_renderer::cur_attr()
{
    if (attr_stack_.size() == 0)
        throw exception("cur_attr : Attribute stack is empty");
    return attr_stack_[attr_stack_.size() - 1];
}

void path_renderer::begin_path()
{
    push_attr();
    unsigned idx = storage_.start_new_path();
    path_attributes attr = cur_attr();
    attr.index = idx;
    attr_storage_.add(attr);
}

void path_renderer::end_path()
{
    if (attr_storage_.size() == 0)
        throw exception("end_path : The path was not begun");
    path_attributes attr = cur_attr();
    unsigned idx = attr_storage_[attr_storage_.size() - 1].index;
    attr.index = idx;
    // A shape that added no vertex (a rect without height, an empty d) has no
    // stop of its own: its index is where the next shape will begin, so its
    // record would draw that shape a second time in its own colours.
    if (storage_.total_vertices() == idx)
        attr_storage_.remove_last();
    else
        attr_storage_[attr_storage_.size() - 1] = attr;
    pop_attr();
}

void path_renderer::move_to(double x, double y, bool rel)
{
    if (rel)
        storage_.rel_to_abs(&x, &y);
    storage_.move_to(x, y);
}

void path_renderer::line_to(double x, double y, bool rel)
{
    if (rel)
        storage_.rel_to_abs(&x, &y);
    storage_.line_to(x, y);
}

void path_renderer::hline_to(double x, bool rel)
{
    if (storage_.total_vertices() == 0)
        return;
    double x0 = 0.0, y0 = 0.0;
    storage_.last_vertex(&x0, &y0);
    if (rel)
        x += x0;
    storage_.line_to(x, y0);
}

void path_renderer::vline_to(double y, bool rel)
{
    if (storage_.total_vertices() == 0)
        return;
    double x0 = 0.0, y0 = 0.0;
    storage_.last_vertex(&x0, &y0);
    if (rel)
        y += y0;
    storage_.line_to(x0, y);
}

void path_renderer::curve3(double x1, double y1, double x, double y, bool rel)
{
    if (rel) {
        // Every point of one command is relative to the same current point.
        double x0 = 0.0, y0 = 0.0;
        storage_.rel_to_abs(&x0, &y0);
        x1 += x0;
        y1 += y0;
        x += x0;
        y += y0;
    }
    storage_.vertices().add_vertex(x1, y1, path_cmd_curve3);
    storage_.vertices().add_vertex(x, y, path_cmd_curve3);
}

void path_renderer::curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel)
{
    if (rel) {
        double x0 = 0.0, y0 = 0.0;
        storage_.rel_to_abs(&x0, &y0);
        x1 += x0;
        y1 += y0;
        x2 += x0;
        y2 += y0;
        x += x0;
        y += y0;
    }
    storage_.vertices().add_vertex(x1, y1, path_cmd_curve4);
    storage_.vertices().add_vertex(x2, y2, path_cmd_curve4);
    storage_.vertices().add_vertex(x, y, path_cmd_curve4);
}

namespace {

// The smooth forms reflect the previous control point through the current
// point when a curve came before, and start from the current point otherwise.
bool reflected_control(const path_storage& s, double* cx, double* cy)
{
    if (s.total_vertices() == 0)
        return false;
    double x0 = 0.0, y0 = 0.0;
    unsigned cmd0 = s.last_vertex(&x0, &y0);
    if (!is_vertex(cmd0))
        return false;
    *cx = x0;
    *cy = y0;
    if (is_curve(cmd0) && s.total_vertices() >= 2) {
        double x1 = 0.0, y1 = 0.0;
        s.prev_vertex(&x1, &y1);
        *cx = 2.0 * x0 - x1;
        *cy = 2.0 * y0 - y1;
    }
    return true;
}

} // namespace

void path_renderer::curve3(double x, double y, bool rel)
{
    double cx = 0.0, cy = 0.0;
    if (!reflected_control(storage_, &cx, &cy))
        return;
    if (rel)
        storage_.rel_to_abs(&x, &y);
    storage_.vertices().add_vertex(cx, cy, path_cmd_curve3);
    storage_.vertices().add_vertex(x, y, path_cmd_curve3);
}

void path_renderer::curve4(double x2, double y2, double x, double y, bool rel)
{
    double cx = 0.0, cy = 0.0;
    if (!reflected_control(storage_, &cx, &cy))
        return;
    if (rel) {
        double x0 = 0.0, y0 = 0.0;
        storage_.rel_to_abs(&x0, &y0);
        x2 += x0;
        y2 += y0;
        x += x0;
        y += y0;
    }
    storage_.vertices().add_vertex(cx, cy, path_cmd_curve4);
    storage_.vertices().add_vertex(x2, y2, path_cmd_curve4);
    storage_.vertices().add_vertex(x, y, path_cmd_curve4);
}

void path_renderer::close_subpath()
{
    storage_.close_polygon(path_flags_close);
}

void path_renderer::fill(const rgba8& c)
{
    path_attributes& a = cur_attr();
    a.fill_color = c;
    a.fill_flag = true;
}

void path_renderer::stroke(const rgba8& c)
{
    path_attributes& a = cur_attr();
    a.stroke_color = c;
    a.stroke_flag = true;
}

void path_renderer::fill_none()
{
    cur_attr().fill_flag = false;
}
void path_renderer::stroke_none()
{
    cur_attr().stroke_flag = false;
}

namespace {

int8u opacity_byte(double op)
{
    op = std::clamp(op, 0.0, 1.0);
    return static_cast<int8u>(op * 255.0 + 0.5);
}

} // namespace

void path_renderer::fill_opacity(double op)
{
    cur_attr().fill_color.a = opacity_byte(op);
}
void path_renderer::stroke_opacity(double op)
{
    cur_attr().stroke_color.a = opacity_byte(op);
}
void path_renderer::stroke_width(double w)
{
    cur_attr().stroke_width = w;
}
void path_renderer::line_join(line_join_e join)
{
    cur_attr().line_join = join;
}
void path_renderer::line_cap(line_cap_e cap)
{
    cur_attr().line_cap = cap;
}
void path_renderer::miter_limit(double ml)
{
    cur_attr().miter_limit = ml;
}
trans_affine& path_renderer::transform()
{
    return cur_attr().transform;
}

void path_renderer::bounding_rect(double* x1, double* y1, double* x2, double* y2)
{
    *x1 = *y1 = 1e100;
    *x2 = *y2 = -1e100;
    for (unsigned i = 0; i < storage_.total_vertices(); ++i) {
        double x = 0.0, y = 0.0;
        if (!is_vertex(storage_.vertex(i, &x, &y)))
            continue;
        *x1 = std::min(*x1, x);
        *y1 = std::min(*y1, y);
        *x2 = std::max(*x2, x);
        *y2 = std::max(*y2, y);
    }
}

rgba8 path_renderer::with_opacity(rgba8 c, double opacity)
{
    double a = c.a / 255.0 * opacity;
    c.a = opacity_byte(a);
    return c;
}

bool path_renderer::finite(const trans_affine& m)
{
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

double path_renderer::curve_extent()
{
    double x1, y1, x2, y2;
    bounding_rect(&x1, &y1, &x2, &y2);
    if (x1 > x2)
        return 0.0;
    return std::max(x2 - x1, y2 - y1);
}

// Curves are flattened finely enough for the scale they are drawn at. The
// scale is bounded so that a curve never needs more than a few thousand
// points, whatever the document's transforms say: at the bound a curve spans
// a hundred thousand pixels, far beyond any surface.
double path_renderer::flattening_scale(const trans_affine& m, double extent)
{
    double a = 0.707106781 * (m.sx + m.shx);
    double b = 0.707106781 * (m.shy + m.sy);
    double scl = std::sqrt(a * a + b * b);
    constexpr double largest_span = 1e5;
    if (extent > 0.0 && scl * extent > largest_span)
        scl = largest_span / extent;
    // Kept where the flattening tolerances stay finite numbers.
    if (!(scl >= 1e-150))
        scl = 1e-150;
    if (scl > 1e150)
        scl = 1e150;
    return scl;
}

// A stroke wider than any surface looks the same as one just as wide as the
// bound; bounding it keeps the number of points on round joins small.
double path_renderer::bounded_width(double w, double scl)
{
    constexpr double widest = 1e5;
    if (std::fabs(w) * scl > widest)
        return std::copysign(widest / scl, w);
    return w;
}

} // namespace agg::svg
