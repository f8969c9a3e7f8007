#pragma once
// Small images drawn once per size into an off-screen buffer and afterwards
// only blended onto the screen: paints fill entries with the primitives, and
// numbered SVG glyphs from glyphs.dat are rendered into them. Main thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include <agg_basics.h>
#include <tinyxml.h>

#include "foundation/size.hpp"
#include "graphics/primitives.hpp"
#include "graphics/surface.hpp"

namespace image_cache {

// (width * 1000 + height) * 1000 + number, in 64 bits so that wide images
// cannot overflow it. Numbers 0 to 999 and heights below 1000 keep keys apart.
using key_type = std::int64_t;
key_type make_key(int width, int height, int number);

using entry_map = std::map<key_type, std::shared_ptr<notus::impl::details::GDIBuffer>>;
// The entries, never removed while the program runs.
entry_map& entries();

// A new entry of (width + 1) x (height + 1) transparent pixels under the key
// of (width, height, number), replacing one with the same key; it becomes the
// current target. The caller draws into it and points the current target back
// at the screen device.
std::shared_ptr<notus::impl::details::GDIBuffer> begin_entry(int number, int width, int height);

// Blends the entry of (size, number) onto the screen device with its top-left
// corner at the point, plus the display origin when the current target is the
// screen device. False when there is no such entry.
bool draw(agg::point_i point, const notus::gdi::paint_origin& device, int number, notus::size size);

} // namespace image_cache

// The glyph document: its root element holds one element per glyph, each with
// an "id" attribute. Empty until loaded.
TiXmlDocument& glyph_document();

// Far above any document of the game's glyphs: a larger file is not read.
constexpr std::size_t max_glyph_file = 64u << 20;

// Reads the glyph document from the file; a file that is missing, larger
// than the cap or does not parse leaves it empty, and every glyph request
// then fails.
void load_glyph_document(const std::filesystem::path& path);

// The element of the glyph with that id. Elements without an "id" are
// skipped; an id that is not a number counts as 0. Throws the plain character
// string "No such SVG node!" when no element matches (or the document is empty).
const TiXmlElement& find_glyph_node(const TiXmlDocument& document, int glyph_id);

// Draws the glyph at the point, fitted into the size, through the cache. An
// unknown id throws "No such SVG node!" and an unreadable glyph the SVG
// reader's exception; either way the current target is the screen device again
// and no entry is left behind.
void draw_svg_glyph(const notus::gdi::paint_origin& device, int glyph_id, agg::point_i point, notus::size size);
