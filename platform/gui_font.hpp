#pragma once
// The default GUI font: one bundled TrueType face (resources/gui_font.ttf, a
// copy of DejaVu Sans) at one fixed size, a line of 16 pixels. It serves
// both measuring and drawing for the single-line text calls of the graphics
// layer, the help viewer and our text-entry control, so that what is measured
// is exactly what is drawn.
//
// Text is UTF-16; surrogate pairs are decoded to code points, a lone
// surrogate draws nothing and takes no room. Everything is one line: control
// characters are drawn as the face draws them, '&' is an ordinary character.
//
// The face is loaded on first use from the resources folder; a file that
// cannot be read (missing, a folder, a FIFO, a device, absurdly large) throws
// std::runtime_error naming it and why, as does one FreeType cannot use.
// Calls are safe from any thread (the glyph cache is locked).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform::gui_font {

// The most a font file may hold, for this face and the game's own: far above
// any real font of the game's texts (DejaVu's faces are under 1 MB).
constexpr std::size_t max_font_file = 64u << 20;

struct text_size {
    int cx = 0; // sum of the glyphs' advances, in pixels
    int cy = 0; // the line height, whatever the text holds
};

// Right and bottom exclusive.
struct clip_rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A 32-bit premultiplied surface: bytes B, G, R, A, rows top-down, `stride`
// bytes from one row to the next.
struct pixel_view {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

text_size measure(std::u16string_view text);
// The same, but the advances are summed only until they pass `limit`: cx is
// the whole text's width when that is at most limit, else the width of the
// shortest start that passes it (advances are never negative, so the whole
// text is at least that wide). Whether a text fits a box so costs what its
// start as wide as the box costs, however long the text.
text_size measure_up_to(std::u16string_view text, int limit);

// Whether the face, or a system face standing in for it, has the character.
bool has_character(char32_t code_point);

// Line metrics in pixels: ascent is the baseline's distance below the top of
// the line; line_height() equals measure(u"").cy.
int line_height();
int ascent();

// Draws the text black on whatever the surface holds (coverage blended as
// premultiplied black), the top-left corner of its line at (x, y). Nothing is
// drawn outside `clip` nor outside the surface.
void draw(std::u16string_view text, const pixel_view& target, int x, int y, const clip_rect& clip);

// What measuring and drawing have asked of the faces since the program
// started: every character whose glyph was read (from the cache or a face),
// and every glyph looked up in the faces, once per distinct character while
// the face stays loaded; for a character the face lacks that look-up asks the
// system's faces, the costly part. Tests and benchmarks count a text's cost
// with it.
struct work_counts {
    std::uint64_t characters = 0;
    std::uint64_t lookups = 0;
};
work_counts work_done();

// The file the face comes from; tests and tools may point it elsewhere before
// the first use (an empty path restores the default).
void set_font_file(const std::filesystem::path& path);
std::filesystem::path default_font_file();

} // namespace platform::gui_font
