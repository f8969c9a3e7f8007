#pragma once
// 32-bit premultiplied surfaces and the pixel format every drawing shares.
//
// Pixels are 4 bytes, blue, green, red, alpha in memory, colour channels
// premultiplied by alpha; rows run top-down with stride width * 4. Colours are
// handed to the pixel format as straight values (agg::rgba8 r, g, b, a) and
// blended by the integer rule of exact_blender_bgra_pre.
#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>

#include "graphics/sprite_blend.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace graphics {

// The blend of one colour (or one premultiplied source pixel) with a coverage
// into one premultiplied pixel. Debian's AGG rounds its premultiplied blend
// differently from the pictures this game was tuned with, so the pixel format
// runs this rule instead:
//   a' = a * (cover + 1) >> 8;  a' == 255 writes the colour with alpha 255;
//   otherwise k = 255 - a', each colour channel d = (d * k + v * (cover + 1)) >> 8
//   and alpha = 255 - ((255 - alpha) * k >> 8).
// A straight colour whose channel exceeds its alpha can push a channel past
// 255 over a bright pixel; it saturates instead of wrapping to a dark value.
struct exact_blender_bgra_pre : agg::conv_rgba_pre<agg::rgba8, agg::order_bgra> {
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    using calc_type = agg::int32u;
    using long_type = agg::int32;

    static inline void blend_pix(value_type* p, unsigned r, unsigned g, unsigned b, unsigned alpha, unsigned cover)
    {
        if (alpha == 0) {
            return;
        }
        const unsigned weight = cover + 1;
        const unsigned a = (alpha * weight) >> 8;
        if (a == 255) {
            p[order_type::R] = static_cast<value_type>(r);
            p[order_type::G] = static_cast<value_type>(g);
            p[order_type::B] = static_cast<value_type>(b);
            p[order_type::A] = 255;
            return;
        }
        const unsigned k = 255 - a;
        p[order_type::R] = channel(p[order_type::R], k, r, weight);
        p[order_type::G] = channel(p[order_type::G], k, g, weight);
        p[order_type::B] = channel(p[order_type::B], k, b, weight);
        p[order_type::A] = static_cast<value_type>(255 - (((255 - p[order_type::A]) * k) >> 8));
    }

    static inline void blend_pix(value_type* p, unsigned r, unsigned g, unsigned b, unsigned alpha)
    {
        blend_pix(p, r, g, b, alpha, 255);
    }

private:
    static inline value_type channel(unsigned d, unsigned k, unsigned v, unsigned weight)
    {
        const unsigned x = (d * k + v * weight) >> 8;
        return static_cast<value_type>(x > 255 ? 255 : x);
    }
};

// AGG's premultiplied BGRA pixel format over our blender. Its vertical span
// passes the colour's alpha where the cover belongs when the cover is full,
// which would blend a rectangle's sides twice as faintly as its top and bottom;
// here every vertical pixel goes through the same rule as a horizontal one.
class pixfmt_bgra32_pre : public agg::pixfmt_alpha_blend_rgba<exact_blender_bgra_pre, agg::rendering_buffer> {
    using base = agg::pixfmt_alpha_blend_rgba<exact_blender_bgra_pre, agg::rendering_buffer>;

public:
    using base::base;

    void blend_vline(int x, int y, unsigned len, const agg::rgba8& c, agg::int8u cover)
    {
        for (; len != 0; --len) {
            base::blend_hline(x, y++, 1, c, cover);
        }
    }

    // A row of another of our surfaces goes through the row blend, which
    // keeps the blender's bytes at a fraction of the cost. A surface blended
    // onto itself keeps AGG's walk: where the rows overlap, its direction
    // decides what is read.
    template <class SrcPixelFormatRenderer>
    void blend_from(const SrcPixelFormatRenderer& from, int xdst, int ydst, int xsrc, int ysrc, unsigned len,
                    agg::int8u cover)
    {
        if constexpr (std::is_same_v<SrcPixelFormatRenderer, pixfmt_bgra32_pre>) {
            const agg::int8u* s = from.pix_ptr(xsrc, ysrc);
            agg::int8u* d = pix_ptr(xdst, ydst);
            const std::size_t bytes = static_cast<std::size_t>(len) * 4;
            const auto from_s = reinterpret_cast<std::uintptr_t>(s), to_d = reinterpret_cast<std::uintptr_t>(d);
            if (s && d && (from_s + bytes <= to_d || to_d + bytes <= from_s)) {
                blend_row(d, s, len, cover);
                return;
            }
        }
        base::blend_from(from, xdst, ydst, xsrc, ysrc, len, cover);
    }
};

using renderer_base_type = agg::renderer_base<pixfmt_bgra32_pre>;
using renderer_primitives_type = agg::renderer_primitives<renderer_base_type>;
using renderer_solid_type = agg::renderer_scanline_aa_solid<renderer_base_type>;

// The drawing head shared by the offscreen surfaces and the window-backed
// buffers: the pixels, the rendering buffer over them, the pixel format, the
// base renderer with its clip box and the primitives renderer. Not copyable:
// the renderers point into the object.
class surface {
public:
    surface(const surface&) = delete;
    surface& operator=(const surface&) = delete;
    virtual ~surface() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * 4; }
    std::uint8_t* pixels() { return pixels_.get(); }
    const std::uint8_t* pixels() const { return pixels_.get(); }
    std::size_t byte_size() const { return static_cast<std::size_t>(width_) * height_ * 4; }

    // Clip box, both corners inclusive. Setting it puts the corners in order
    // and clamps them to the surface; an empty result draws nothing.
    bool set_clip_box(int x1, int y1, int x2, int y2) { return ren_base.clip_box(x1, y1, x2, y2); }
    void reset_clipping() { ren_base.reset_clipping(true); }
    agg::rect_i clip_box() const { return ren_base.clip_box(); }

    // Every pixel to b, g, r, a of the colour (no blending, clip box ignored).
    void clear(const agg::rgba8& c = agg::rgba8(0, 0, 0, 0)) { ren_base.clear(c); }

    // Copies (no blending) or blends (premultiplied source, cover 0..255) the
    // source, or the rectangle of it, with its top-left corner moved by dx, dy;
    // clipped against both surfaces and this surface's clip box.
    void copy_from(const surface& src, const agg::rect_i* src_rect = nullptr, int dx = 0, int dy = 0)
    {
        ren_base.copy_from(src.rbuf, src_rect, dx, dy);
    }
    void blend_from(const surface& src, const agg::rect_i* src_rect = nullptr, int dx = 0, int dy = 0,
                    agg::cover_type cover = agg::cover_full)
    {
        ren_base.blend_from(src.pixf, src_rect, dx, dy, cover);
    }

protected:
    surface(int width, int height);

private:
    int width_;
    int height_;
    std::unique_ptr<std::uint8_t[]> pixels_;

public:
    agg::rendering_buffer rbuf;
    pixfmt_bgra32_pre pixf;
    renderer_base_type ren_base;
    renderer_primitives_type ren_prim;
};

} // namespace graphics

namespace notus {

// The traits bundle of the GUI framework; the graphics layer supplies its
// device kinds.
struct traits {
    struct device {
        class offscreen;
    };
};

// A plain memory surface: bitmaps, sprites, glyph images, the digit strip,
// SVG renderings and the background. A new one is cleared to transparent black.
// A negative size counts as 0; a size whose bytes cannot be addressed throws
// std::bad_alloc like any other allocation failure.
class traits::device::offscreen : public graphics::surface {
public:
    offscreen(int width, int height);

    // Anti-aliased solid scanline renderer over this surface (glyph outlines).
    graphics::renderer_solid_type ren_solid;
};

namespace impl::details {

// A surface the platform can also show: the back buffer of the main window
// and the entries of the image cache. Its pixels start all 0 like a fresh
// system bitmap; the screen device fills them with 0xE1 (see devices.hpp).
class GDIBuffer : public graphics::surface {
public:
    GDIBuffer(int width, int height, void* window = nullptr);

    int bytes_per_pixel() const { return 4; }
    // The window this buffer was made for (opaque to the graphics layer).
    void* window() const { return window_; }

private:
    void* window_;
};

} // namespace impl::details
} // namespace notus
