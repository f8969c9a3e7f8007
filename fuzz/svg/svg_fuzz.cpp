// Any bytes handed to the SVG reader (a downloaded logo may be anything) must
// give a drawing or the reader's exception: never a crash, a hang or a
// runaway allocation.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <tinyxml.h>

#include "graphics/surface.hpp"
#include "graphics/svg_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TiXmlDocument doc;
    if (!agg::svg::parse_document(doc, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    static notus::traits::device::offscreen surface(64, 48);
    try {
        agg::svg::render_svg_node(*agg::svg::root_element(doc), surface.pixf, 64, 48, 0.0, 0.0);
    } catch (const agg::svg::exception& e) {
        // The message must be a readable, bounded text.
        if (std::strlen(e.msg()) > 4095)
            __builtin_trap();
    }
    return 0;
}
