#pragma once
// Text in the game font: one TrueType face at one size and colour, optionally
// rotated, with a cache of rendered glyph images. Glyphs are rasterised once per
// renderer and character and then only blended.
#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_font_freetype.h>
#include <agg_trans_affine.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "graphics/surface.hpp"

// One cached character image. The box is relative to the pen's x and to the
// baseline (y1 negative above it); the image covers exactly the box.
struct glyph {
    std::shared_ptr<notus::traits::device::offscreen> image; // empty for an empty box
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
    double advance_x = 0.0;
    double advance_y = 0.0;
};

// The outline of the character the font engine has just prepared, with its box.
struct glyph_outline {
    const agg::int8u* data = nullptr;
    unsigned size = 0;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

class text_renderer {
public:
    using font_engine = agg::font_engine_freetype_int32;
    using outline_reader = font_engine::path_adaptor_type;
    using glyph_cache = std::map<char32_t, glyph>;
    // Where text is drawn: any surface, through its base renderer and clip box.
    using destination = graphics::surface;

    // Horizontal alignment flags of draw_aligned; 1 is tested before 2.
    static constexpr int align_centre = 1;
    static constexpr int align_right = 2;
    static constexpr int align_left = 4;

    // The three kinds. The font bytes must outlive the renderer: FreeType reads
    // the face straight from them.
    // dark: (13, 20, 2), gamma 2 for thin light edges.
    static std::unique_ptr<text_renderer> dark(int height, int width, const char* font, std::size_t font_size);
    // yellow: (255, 255, 0), gamma 1.
    static std::unique_ptr<text_renderer> yellow(int height, int width, const char* font, std::size_t font_size);
    // white: (255, 255, 255).
    static std::unique_ptr<text_renderer> white(int height, int width, const char* font, std::size_t font_size);

    text_renderer(agg::rgba8 colour, double gamma, int height, int width, const char* font, std::size_t font_size);
    text_renderer(const text_renderer&) = delete;
    text_renderer& operator=(const text_renderer&) = delete;
    ~text_renderer();

    // Turns every glyph outline and advance (used for the renderers that write
    // upwards). Only glyphs made afterwards are affected.
    void transform(const agg::trans_affine& affine);

    // Width in pixels: the sum of the advances, truncated.
    int measure(const std::u16string& text);
    // Draws with the pen starting at (x, y); y is the top of the line, the
    // baseline lies one character height below it.
    void draw(const std::u16string& text, destination& dest, int cover, double x, double y);
    // Places the text in a box (centred by align_centre, else right-aligned by
    // align_right, else left) and always centres it vertically.
    void draw_aligned(const std::u16string& text, destination& dest, int left, int right, int top, int bottom,
                      int cover, int flags);
    // As draw, but characters not yet cached are made as outlined glyphs (a
    // dark translucent layer under the body): the score popups' look.
    void draw_outlined(const std::u16string& text, destination& dest, int cover, double x, double y);

    // Renders one character and caches it; nullptr when the font engine cannot
    // prepare it (nothing is cached then).
    const glyph* make_glyph(char32_t c);
    const glyph* make_outlined_glyph(char32_t c);

    // The plain rasteriser: the outline's box top-left lands on (x, y) of the image.
    void rasterize_glyph(const glyph_outline& outline, notus::traits::device::offscreen& image, double x, double y,
                         double scale);

    int character_height() const { return height_; }
    int character_width() const { return width_; }
    agg::rgba8 colour() const { return colour_; }
    double gamma() const { return gamma_; }
    const glyph_cache& cache() const { return cache_; }
    font_engine& engine() { return *engine_; }
    bool has_face() const { return face_loaded_; }

private:
    friend void render_outlined_glyph(text_renderer& r, const glyph_outline& outline,
                                      notus::traits::device::offscreen& image, double x, double y);

    template <class Make>
    void draw_with(const std::u16string& text, destination& dest, int cover, double x, double y, Make make);
    const glyph* find_or_make(char32_t c);
    const glyph* make_with(char32_t c, bool outlined);
    void read_outline(const glyph_outline& outline, const notus::traits::device::offscreen& image, double x, double y,
                      double scale);

    glyph_cache cache_;
    outline_reader reader_;
    agg::conv_curve<outline_reader> curves_;
    agg::conv_contour<agg::conv_curve<outline_reader>> contour_;
    agg::rgba8 colour_;
    double gamma_ = 1.0;
    std::unique_ptr<font_engine> engine_;
    int height_ = 0;
    int width_ = 0;
    bool face_loaded_ = false;
};

// The outlined rasteriser of the popup glyphs: a dark layer (black, alpha 100)
// that fills every row of the outline grown by half a pixel from its leftmost
// to its rightmost edge, holes included, under a yellow body shrunk by half a
// pixel.
void render_outlined_glyph(text_renderer& r, const glyph_outline& outline, notus::traits::device::offscreen& image,
                           double x, double y);

// Splits UTF-16 into code points: a surrogate pair is one character; a lone
// surrogate comes back as lone_surrogate so callers can skip it.
inline constexpr char32_t lone_surrogate = 0xFFFFFFFFu;
char32_t next_code_point(const std::u16string& text, std::size_t& i);
