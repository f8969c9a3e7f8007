#pragma once
// Storage of the paths an SVG document is read into, with their attributes,
// and their rendering through one transform and one opacity.
#include <cmath>
#include <cstdint>
#include <string>

#include <agg_array.h>
#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_math_stroke.h>
#include <agg_path_storage.h>
#include <agg_trans_affine.h>

namespace agg::svg {

// The reader's only error type. It carries one English message. It does not
// derive from the standard exceptions on purpose: the program entry shows it
// as an error of unknown kind.
class exception {
public:
    explicit exception(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* msg() const { return message_.c_str(); }

private:
    std::string message_;
};

struct path_attributes {
    unsigned index = 0;
    rgba8 fill_color{0, 0, 0, 255};
    rgba8 stroke_color{0, 0, 0, 255};
    bool fill_flag = true;
    bool stroke_flag = false;
    line_join_e line_join = miter_join;
    line_cap_e line_cap = butt_cap;
    double miter_limit = 4.0;
    double stroke_width = 1.0;
    trans_affine transform;
};

// Counts the vertices that pass and ends the path once a generous budget is
// spent, so that no document, however built, can keep the rasteriser busy for
// long.
template <class VertexSource>
class conv_count {
public:
    explicit conv_count(VertexSource& vs) : source_(&vs) {}
    void count(unsigned n) { count_ = n; }
    unsigned count() const { return count_; }
    void rewind(unsigned path_id) { source_->rewind(path_id); }
    unsigned vertex(double* x, double* y)
    {
        if (count_ >= budget)
            return path_cmd_stop;
        ++count_;
        return source_->vertex(x, y);
    }
    static constexpr unsigned budget = 8u << 20;

private:
    VertexSource* source_;
    unsigned count_ = 0;
};

// Keeps transformed coordinates finite and within a range where the
// rasteriser's clipping arithmetic stays exact enough; only shapes that lie
// absurdly far outside any surface are changed by it.
template <class VertexSource>
class conv_finite {
public:
    explicit conv_finite(VertexSource& vs) : source_(&vs) {}
    void rewind(unsigned path_id) { source_->rewind(path_id); }
    unsigned vertex(double* x, double* y)
    {
        unsigned cmd = source_->vertex(x, y);
        if (is_vertex(cmd)) {
            *x = bound(*x);
            *y = bound(*y);
        }
        return cmd;
    }

private:
    static double bound(double v)
    {
        constexpr double limit = 1e9;
        if (std::isnan(v))
            return 0.0;
        return v < -limit ? -limit : (v > limit ? limit : v);
    }
    VertexSource* source_;
};

class path_renderer {
public:
    using curved = conv_curve<path_storage>;
    using curved_count = conv_count<curved>;
    using curved_stroked = conv_stroke<curved_count>;
    using curved_stroked_trans = conv_transform<curved_stroked>;
    using curved_trans = conv_transform<curved_count>;
    using curved_trans_contour = conv_contour<curved_trans>;

    path_renderer();
    path_renderer(const path_renderer&) = delete;
    path_renderer& operator=(const path_renderer&) = delete;

    // Paths.
    void begin_path();
    void end_path();
    void move_to(double x, double y, bool rel = false);
    void line_to(double x, double y, bool rel = false);
    void hline_to(double x, bool rel = false);
    void vline_to(double y, bool rel = false);
    void curve3(double x1, double y1, double x, double y, bool rel = false);
    void curve3(double x, double y, bool rel = false);
    void curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel = false);
    void curve4(double x2, double y2, double x, double y, bool rel = false);
    void close_subpath();

    // Attribute stack.
    void push_attr();
    void pop_attr();
    path_attributes& cur_attr();

    void fill(const rgba8& c);
    void stroke(const rgba8& c);
    void fill_none();
    void stroke_none();
    void fill_opacity(double op);
    void stroke_opacity(double op);
    void stroke_width(double w);
    void line_join(line_join_e join);
    void line_cap(line_cap_e cap);
    void miter_limit(double ml);
    trans_affine& transform();

    // Rendering.
    void expand(double value) { curved_trans_contour_.width(value); }
    void bounding_rect(double* x1, double* y1, double* x2, double* y2);

    unsigned path_count() const { return attr_storage_.size(); }
    unsigned attr_stack_size() const { return attr_stack_.size(); }
    const path_attributes& path_attr(unsigned i) const { return attr_storage_[i]; }
    const path_storage& storage() const { return storage_; }

    // Renders every path in order with a scanline renderer that has a colour
    // (agg::renderer_scanline_aa_solid), each filled and then stroked.
    template <class Rasterizer, class Scanline, class Renderer>
    void render(Rasterizer& ras, Scanline& sl, Renderer& ren, const trans_affine& mtx, const rect_i& cb,
                double opacity = 1.0)
    {
        ras.clip_box(cb.x1, cb.y1, cb.x2, cb.y2);
        curved_count_.count(0);
        area_ = 0;
        const double extent = curve_extent();

        for (unsigned i = 0; i < attr_storage_.size(); ++i) {
            const path_attributes& attr = attr_storage_[i];
            transform_ = attr.transform;
            transform_ *= mtx;
            if (!finite(transform_))
                continue;
            const double scl = flattening_scale(transform_, extent);
            curved_.approximation_scale(scl);
            curved_.angle_tolerance(0.0);

            if (attr.fill_flag) {
                ras.reset();
                ras.filling_rule(fill_even_odd);
                if (std::fabs(curved_trans_contour_.width()) < 0.0001) {
                    conv_finite<curved_trans> src(curved_trans_);
                    ras.add_path(src, attr.index);
                } else {
                    curved_trans_contour_.miter_limit(attr.miter_limit);
                    conv_finite<curved_trans_contour> src(curved_trans_contour_);
                    ras.add_path(src, attr.index);
                }
                ren.color(with_opacity(attr.fill_color, opacity));
                if (!render_within_budget(ras, sl, ren))
                    return;
            }

            if (attr.stroke_flag) {
                curved_stroked_.width(bounded_width(attr.stroke_width, scl));
                curved_stroked_.line_join(attr.line_join);
                curved_stroked_.line_cap(attr.line_cap);
                curved_stroked_.miter_limit(attr.miter_limit);
                curved_stroked_.inner_join(inner_round);
                curved_stroked_.approximation_scale(scl);
                if (attr.stroke_width * scl > 1.0)
                    curved_.angle_tolerance(0.2);
                ras.reset();
                ras.filling_rule(fill_non_zero);
                conv_finite<curved_stroked_trans> src(curved_stroked_trans_);
                ras.add_path(src, attr.index);
                ren.color(with_opacity(attr.stroke_color, opacity));
                if (!render_within_budget(ras, sl, ren))
                    return;
            }
        }
    }

    static rgba8 with_opacity(rgba8 c, double opacity);

    // Pixels one render may cover, counted over every fill and stroke. The
    // vertex budget alone does not bound the work: a few vertices can cover a
    // whole surface, and many such paths stacked up would blend the same
    // pixels for minutes. Thirty-two layers of 1024 x 1024 are far more than
    // any picture of the game needs (a sheet of large sprites covers 300,000).
    static constexpr std::uint64_t area_budget = std::uint64_t{1} << 25;

private:
    // AGG's render_scanlines with the covered area counted: false, with the
    // rest of the path left out, once the budget is spent.
    template <class Rasterizer, class Scanline, class Renderer>
    bool render_within_budget(Rasterizer& ras, Scanline& sl, Renderer& ren)
    {
        if (!ras.rewind_scanlines())
            return true;
        sl.reset(ras.min_x(), ras.max_x());
        ren.prepare();
        while (ras.sweep_scanline(sl)) {
            auto span = sl.begin();
            for (unsigned n = sl.num_spans(); n != 0; --n, ++span)
                area_ += static_cast<std::uint64_t>(span->len < 0 ? -span->len : span->len);
            if (area_ > area_budget)
                return false;
            ren.render(sl);
        }
        return true;
    }

    static bool finite(const trans_affine& m);
    double curve_extent();
    static double flattening_scale(const trans_affine& m, double extent);
    static double bounded_width(double w, double scl);

    path_storage storage_;
    pod_bvector<path_attributes> attr_storage_;
    pod_bvector<path_attributes> attr_stack_;
    trans_affine transform_;

    curved curved_;
    curved_count curved_count_;
    curved_stroked curved_stroked_;
    curved_stroked_trans curved_stroked_trans_;
    curved_trans curved_trans_;
    curved_trans_contour curved_trans_contour_;
    std::uint64_t area_ = 0;
};

} // namespace agg::svg
