#pragma once
// The game font, read whole into memory once, and the six text renderers made
// from it at start-up.
#include <filesystem>
#include <memory>
#include <vector>

#include "graphics/text_renderer.hpp"

// Everything the fonts keep, in one object: load_fonts() sets all of it up
// and unload_fonts() puts all of it back.
struct font_set {
    // The bytes of impact.ttf (one spare byte at the end). Every face reads
    // from them, so they come first and go after the last renderer.
    std::vector<char> file_bytes;
    // Dark, h = the height of the label box / 3, twice as wide as high.
    std::unique_ptr<text_renderer> label_font;
    std::unique_ptr<text_renderer> label_font_rotated;
    std::unique_ptr<text_renderer> small_label_font;
    // Yellow, board-cell high; outlined glyphs for the score popups.
    std::unique_ptr<text_renderer> popup_font;
    std::unique_ptr<text_renderer> name_font;
    std::unique_ptr<text_renderer> name_font_rotated;
};
font_set& font_state();

// The font file's bytes, read only.
const std::vector<char>& font_file_buffer();

// What the renderers are sized by: the height of the label box (item config
// 1/5), the name area (item config 2/10) and the board cell, all in pixels.
struct font_boxes {
    int label_box_height = 0;
    int name_width = 0;
    int name_height = 0;
    int cell_size = 0;
};

// Reads resources/impact.ttf and makes the six renderers for those boxes. A
// font file that cannot be read (missing, a folder, a FIFO, over the cap) or
// is no usable font (garbage, cut short) throws std::invalid_argument naming
// the file and why. Calling it again replaces everything.
void load_fonts(const font_boxes& boxes);
// The same from a given file (tools and tests).
void load_fonts_from(const std::filesystem::path& font_file, const font_boxes& boxes);
// Deletes the renderers, then frees the font bytes: everything as before
// load_fonts().
void unload_fonts();

// The rotation by -pi/2 of the renderers that write upwards.
agg::trans_affine upward_rotation();
