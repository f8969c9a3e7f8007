/*
 * Turns UTF-16 text into blended glyph images. Each code point is looked up in the cache; on a
 * miss the font engine prepares its outline, which is rasterised into a small offscreen image and
 * stored with its box and advance. Drawing then moves a pen along the advances and blends the
 * images, while measuring adds up the same advances. The outline reader, the curve converter and
 * the contour converter form one chain owned by the renderer, so read_outline must load an outline
 * before either converter is rasterised.
 */
#include "graphics/text_renderer.hpp"

#include "foundation/utf.hpp"

#include <agg_gamma_functions.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>

#include <algorithm>
#include <vector>

namespace {

// A box further out than this is no glyph of ours: a broken outline, not text.
constexpr int max_glyph_extent = 1 << 14;

// The limits are exclusive, so 16383 passes and 16384 fails. Equal edges pass too: an empty box is
// valid and simply gets no image.
bool sane_box(const agg::rect_i& b)
{
    auto in = [](int v) { return v > -max_glyph_extent && v < max_glyph_extent; };
    return in(b.x1) && in(b.y1) && in(b.x2) && in(b.y2) && b.x1 <= b.x2 && b.y1 <= b.y2;
}

template <class Path>
void render_path(notus::traits::device::offscreen& image, agg::rasterizer_scanline_aa<>& ras, Path& path,
                 agg::rgba8 colour)
{
    // The caller sets the rasterizer's gamma beforehand, since it is applied while the scanlines
    // are rendered here.
    ras.add_path(path);
    agg::scanline_p8 sl;
    image.ren_solid.color(colour);
    agg::render_scanlines(ras, sl, image.ren_solid);
}

} // namespace

char32_t next_code_point(const std::u16string& text, std::size_t& i)
{
    const utf16_char c = read_utf16_char(text, i);
    // Moving i past the units just read is what ends the callers' loops. i must be below
    // text.size() on entry.
    i += static_cast<std::size_t>(c.units);
    return c.lone ? lone_surrogate : c.code_point;
}

std::unique_ptr<text_renderer> text_renderer::dark(int height, int width, const char* font, std::size_t font_size)
{
    return std::make_unique<text_renderer>(agg::rgba8(13, 20, 2, 255), 2.0, height, width, font, font_size);
}

std::unique_ptr<text_renderer> text_renderer::yellow(int height, int width, const char* font, std::size_t font_size)
{
    return std::make_unique<text_renderer>(agg::rgba8(255, 255, 0, 255), 1.0, height, width, font, font_size);
}

std::unique_ptr<text_renderer> text_renderer::white(int height, int width, const char* font, std::size_t font_size)
{
    return std::make_unique<text_renderer>(agg::rgba8(255, 255, 255, 255), 1.0, height, width, font, font_size);
}

text_renderer::text_renderer(agg::rgba8 colour, double gamma, int height, int width, const char* font,
                             std::size_t font_size)
    : curves_(reader_)
    , contour_(curves_)
    , colour_(colour)
    , gamma_(gamma)
    , engine_(std::make_unique<font_engine>(32))
    , height_(std::max(height, 0))
    , width_(std::max(width, 0))
{
    // A reversed layout rectangle gives a negative size, which the engine would
    // turn into an absurd unsigned one; 0 lets FreeType pick its smallest.
    curves_.approximation_scale(1.0);
    // Flipping y matches image rows, which run downwards, so parts above the baseline get negative
    // y.
    engine_->flip_y(true);
    engine_->hinting(true);
    // With resolution 0 the engine takes the height and width set below as pixels, not as points.
    engine_->resolution(0);
    // A null or empty font never reaches the engine. If no face is loaded, make_with returns
    // nullptr for every character, so text draws nothing and measures 0.
    face_loaded_ = font != nullptr && font_size > 0 &&
                   engine_->load_font("fontname", 0, agg::glyph_ren_outline, font, long(font_size));
    engine_->height(double(height_));
    engine_->width(double(width_));
}

text_renderer::~text_renderer() = default;

void text_renderer::transform(const agg::trans_affine& affine)
{
    engine_->transform(affine);
}

const glyph* text_renderer::find_or_make(char32_t c)
{
    // The returned pointer stays good when other characters are added, because map nodes do not
    // move. A character that failed is not cached and is tried again at each call.
    auto it = cache_.find(c);
    if (it != cache_.end())
        return &it->second;
    return make_glyph(c);
}

const glyph* text_renderer::make_glyph(char32_t c)
{
    return make_with(c, false);
}

const glyph* text_renderer::make_outlined_glyph(char32_t c)
{
    return make_with(c, true);
}

const glyph* text_renderer::make_with(char32_t c, bool outlined)
{
    // A lone surrogate is no character: FreeType would hand back the
    // missing-glyph box and the text would show garbage.
    if (c == lone_surrogate || (c >= 0xD800 && c <= 0xDFFF))
        return nullptr;
    // prepare_glyph must come first: the data type, advances, size and bounds read below all
    // describe the glyph prepared last.
    if (!face_loaded_ || !engine_->prepare_glyph(c))
        return nullptr;
    if (engine_->data_type() != agg::glyph_data_outline)
        return nullptr;

    // A glyph with no outline data, or with a box that fails sane_box, is still cached with its
    // advance, so the pen moves on although nothing is drawn.
    glyph g;
    g.advance_x = engine_->advance_x();
    g.advance_y = engine_->advance_y();
    std::vector<agg::int8u> buffer(engine_->data_size());
    const agg::rect_i& box = engine_->bounds();
    if (!buffer.empty() && sane_box(box)) {
        g.x1 = box.x1;
        g.x2 = box.x2;
        g.y1 = box.y1;
        g.y2 = box.y2;
        engine_->write_glyph_to(buffer.data());
        if (g.x2 > g.x1 && g.y2 > g.y1) {
            g.image = std::make_shared<notus::traits::device::offscreen>(g.x2 - g.x1, g.y2 - g.y1);
            // The outline points into the local buffer, so it must be rendered before this
            // function returns. A box from (1, -12) to (9, 2) gives an image of 8 by 14.
            const glyph_outline outline{buffer.data(), unsigned(buffer.size()), g.x1, g.y1, g.x2, g.y2};
            if (outlined)
                render_outlined_glyph(*this, outline, *g.image, 0, 0);
            else
                rasterize_glyph(outline, *g.image, 0, 0, 1.0);
        }
    }
    // Making a character again replaces the entry in place, so the plain and outlined forms share
    // one slot and the last one made wins.
    return &cache_.insert_or_assign(c, std::move(g)).first->second;
}

void text_renderer::read_outline(const glyph_outline& outline, const notus::traits::device::offscreen& image, double x,
                                 double y, double scale)
{
    // The offsets move the box's top left to (x, y). At scale 1 and (0, 0), a box with y1 -12, y2
    // 2 and image height 14 gets the offset 12, which takes -12 to row 0 and 2 to row 14.
    reader_.init(outline.data, outline.size, (x - outline.x1) * scale, (y - outline.y2 + image.height()) * scale,
                 scale);
}

void text_renderer::rasterize_glyph(const glyph_outline& outline, notus::traits::device::offscreen& image, double x,
                                    double y, double scale)
{
    read_outline(outline, image, x, y, scale);
    agg::rasterizer_scanline_aa<> ras;
    // Coverage is raised to the power gamma_: at 2, an edge pixel of coverage 0.5 drops to 0.25,
    // while full coverage stays full.
    ras.gamma(agg::gamma_power(gamma_));
    image.reset_clipping();
    render_path(image, ras, curves_, colour_);
}

void render_outlined_glyph(text_renderer& r, const glyph_outline& outline, notus::traits::device::offscreen& image,
                           double x, double y)
{
    image.reset_clipping();
    agg::rasterizer_scanline_aa<> ras;

    // Gamma 0 maps every coverage, even none, to full: each row is filled from
    // its first to its last cell, which closes the holes of O, A, 8...
    r.read_outline(outline, image, x, y, 1.0);
    r.contour_.width(1.0);
    ras.gamma(agg::gamma_power(0.0));
    render_path(image, ras, r.contour_, agg::rgba8(0, 0, 0, 100));

    // reset() drops the cells but keeps the gamma, so the second pass must set its own. The body
    // comes second to lie over the dark layer.
    ras.reset();
    r.read_outline(outline, image, x, y, 1.0);
    r.contour_.width(-1.0);
    ras.gamma(agg::gamma_power(2.0));
    render_path(image, ras, r.contour_, agg::rgba8(255, 255, 0, 255));
}

template <class Make>
void text_renderer::draw_with(const std::u16string& text, destination& dest, int cover, double x, double y, Make make)
{
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        auto it = cache_.find(c);
        // The cache wins over make. A character already made plain, for instance by measure, is
        // drawn plain even by draw_outlined.
        const glyph* g = it != cache_.end() ? &it->second : (this->*make)(c);
        if (!g)
            continue;
        if (g->image) {
            // The image height is y2 - y1, so top is the baseline plus y1: y 100, height 20 and y1
            // -12 give 108. Only the blend position is truncated; the pen keeps its fractions, so
            // rounding does not add up.
            const int left = int(x + g->x1);
            const int top = int(y + height_ + g->y2 - g->image->height());
            dest.blend_from(*g->image, nullptr, left, top, agg::cover_type(std::clamp(cover, 0, 255)));
        }
        x += g->advance_x;
        y += g->advance_y;
    }
}

void text_renderer::draw(const std::u16string& text, destination& dest, int cover, double x, double y)
{
    draw_with(text, dest, cover, x, y, &text_renderer::make_glyph);
}

void text_renderer::draw_outlined(const std::u16string& text, destination& dest, int cover, double x, double y)
{
    draw_with(text, dest, cover, x, y, &text_renderer::make_outlined_glyph);
}

int text_renderer::measure(const std::u16string& text)
{
    double width = 0.0;
    for (std::size_t i = 0; i < text.size();) {
        // Measuring renders and caches missing glyphs, and skips the same characters as drawing
        // does, so both agree on the width.
        const glyph* g = find_or_make(next_code_point(text, i));
        if (g)
            width += g->advance_x;
    }
    return int(width);
}

void text_renderer::draw_aligned(const std::u16string& text, destination& dest, int left, int right, int top,
                                 int bottom, int cover, int flags)
{
    int x = left;
    // In a box from 0 to 100, text 40 wide starts at 30. Text 140 wide starts at -20 and sticks
    // out equally on both sides.
    if (flags & align_centre)
        x = left + (right - left - measure(text)) / 2;
    else if (flags & align_right)
        x = right - measure(text);
    const double y = top + ((bottom - top) - height_) * 0.5;
    draw(text, dest, cover, double(x), y);
}
