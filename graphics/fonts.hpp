#pragma once
// The game font, read whole into memory once, and the six text renderers made
// from it at start-up.
#include <filesystem>
#include <memory>
#include <vector>

#include "graphics/text_renderer.hpp"

// Dark, h = the height of item config (1, 5) / 3, twice as wide as high.
extern std::unique_ptr<text_renderer> label_font;
extern std::unique_ptr<text_renderer> label_font_rotated;
extern std::unique_ptr<text_renderer> small_label_font;
// Yellow, board-cell high; outlined glyphs for the score popups.
extern std::unique_ptr<text_renderer> popup_font;
extern std::unique_ptr<text_renderer> name_font;
extern std::unique_ptr<text_renderer> name_font_rotated;

// The bytes of impact.ttf (one spare byte at the end). Every face reads from
// them, so they live until the last renderer is gone.
const std::vector<char>& font_file_buffer();

// Reads resources/impact.ttf and makes the six renderers from the item configs
// (1, 5) and (2, 10) and the board cell size. A font file that cannot be opened
// throws the plain string "missing font file!"; a missing item config throws
// std::invalid_argument. Calling it again replaces everything.
void load_fonts();
// The same from a given file (tools and tests).
void load_fonts_from(const std::filesystem::path& font_file);
// Deletes the renderers, then frees the font bytes.
void unload_fonts();

// The rotation by -pi/2 of the renderers that write upwards.
agg::trans_affine upward_rotation();
