/*
 * Keeps rendered images in one map for the whole run and draws numbered glyphs through it. A glyph
 * request first tries to blend a stored image; on a miss it opens a new entry, which redirects the
 * current target, renders the glyph's element into it, points the target back at the screen and
 * blends the result. The glyph document must be loaded before the first miss, or the lookup
 * throws.
 */
#include "graphics/image_cache.hpp"

#include <locale>
#include <sstream>
#include <string>

#include "graphics/devices.hpp"
#include "graphics/svg_reader.hpp"
#include "platform/safe_file.hpp"

namespace image_cache {

key_type make_key(int width, int height, int number)
{
    // The cast comes first so that the whole product is computed in 64 bits. Width 40, height 30
    // and number 7 give 40030007.
    return (static_cast<key_type>(width) * 1000 + height) * 1000 + number;
}

entry_map& entries()
{
    static entry_map map;
    return map;
}

std::shared_ptr<notus::impl::details::GDIBuffer> begin_entry(int number, int width, int height)
{
    // The extra column and row make room for shapes whose far corner is inclusive: a frame from
    // (0, 0) to (width, height) fits whole.
    auto entry = std::make_shared<notus::impl::details::GDIBuffer>(width + 1, height + 1);
    entry->clear(agg::rgba8(0, 0, 0, 0));
    entry->reset_clipping();
    entries()[make_key(width, height, number)] = entry;
    notus::impl::details::current_target() = entry;
    return entry;
}

bool draw(agg::point_i point, const notus::gdi::paint_origin& device, int number, notus::size size)
{
    const auto found = entries().find(make_key(size.cx, size.cy, number));
    if (found == entries().end())
        return false;
    auto& screen = notus::impl::details::screen_device();
    if (!screen)
        return true;
    int x = point.x, y = point.y;
    if (notus::impl::details::current_target() == screen) {
        x += device.x;
        y += device.y;
    }
    screen->blend_from(*found->second, nullptr, x, y, agg::cover_full);
    return true;
}

} // namespace image_cache

TiXmlDocument& glyph_document()
{
    static TiXmlDocument document;
    return document;
}

void load_glyph_document(const std::filesystem::path& path)
{
    TiXmlDocument& doc = glyph_document();
    // Cleared before reading, so a failed load cannot leave the previous glyphs in use.
    doc.Clear();
    // Through the one loader: a FIFO or a device in its place is no document.
    std::string bytes;
    if (!platform::load_file(path, bytes, max_glyph_file))
        return;
    agg::svg::parse_document(doc, bytes);
}

const TiXmlElement& find_glyph_node(const TiXmlDocument& document, int glyph_id)
{
    const TiXmlElement* root = document.FirstChildElement();
    if (root) {
        for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* id = e->Attribute("id");
            if (id == nullptr)
                continue;
            std::istringstream in(id);
            in.imbue(std::locale::classic());
            int value = 0;
            // Extraction stores the nearest int limit for a number out of range, so the value is
            // set back to 0 here. Trailing text is ignored: "12a" counts as 12.
            if (!(in >> value))
                value = 0;
            if (value == glyph_id)
                return *e;
        }
    }
    throw "No such SVG node!";
}

void draw_svg_glyph(const notus::gdi::paint_origin& device, int glyph_id, agg::point_i point, notus::size size)
{
    if (image_cache::draw(point, device, glyph_id, size))
        return;
    auto entry = image_cache::begin_entry(glyph_id, size.cx, size.cy);
    try {
        const TiXmlElement& element = find_glyph_node(glyph_document(), glyph_id);
        entry->clear(agg::rgba8(0, 0, 0, 0));
        agg::svg::render_svg_node(element, entry->pixf, size.cx + 1, size.cy + 1, 0.0, 0.0);
    } catch (...) {
        // A failed glyph must not stay behind as an empty image, nor leave
        // later paints landing in it.
        image_cache::entries().erase(image_cache::make_key(size.cx, size.cy, glyph_id));
        notus::impl::details::current_target() = notus::impl::details::screen_device();
        throw;
    }
    // This must come before the draw below, which adds the display origin only while the current
    // target is the screen device.
    notus::impl::details::current_target() = notus::impl::details::screen_device();
    image_cache::draw(point, device, glyph_id, size);
}
