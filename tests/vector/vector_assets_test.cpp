// The shipped vector assets: every glyph id the screens ask for is present
// and draws something at button sizes, and the digit shapes share one frame.
#include <string>

#include <gtest/gtest.h>

#include "graphics/image_cache.hpp"
#include "graphics/surface.hpp"
#include "graphics/svg_reader.hpp"
#include "tests/support/test_support.hpp"

namespace {

// Loads the glyph and digit files from the resources directory and checks that their shapes can be
// found, read and seen. The helper renders one element into a square offscreen image and looks for
// a non-zero alpha, the fourth byte of each pixel. The glyph test looks elements up by id, while
// the digit test walks them in file order.
bool draws_something(const TiXmlElement& element, int size)
{
    notus::traits::device::offscreen image(size, size);
    agg::svg::render_svg_node(element, image.pixf, size, size, 0.0, 0.0);
    for (std::size_t i = 3; i < image.byte_size(); i += 4)
        if (image.pixels()[i])
            return true;
    return false;
}

TEST(VectorAssets, EveryGlyphTheScreensUseIsPresentAndVisible)
{
    TiXmlDocument doc;
    ASSERT_TRUE(agg::svg::parse_document(doc, test_support::read_file(test_support::resources_dir() / "glyphs.dat")));
    const int ids[] = {100, 101, 150, 170, 180, 190, 200, 210, 220, 250, 251, 252, 253, 254, 255};
    for (int id : ids) {
        const TiXmlElement* element = nullptr;
        try {
            element = &find_glyph_node(doc, id);
        } catch (const char* message) {
            // The lookup throws a plain string for a missing id; carrying on lets one run report
            // them all.
            ADD_FAILURE() << id << ": " << message;
            continue;
        }
        for (int size : {16, 48})
            EXPECT_TRUE(draws_something(*element, size)) << id << " at " << size;
    }
    // Small ids belong to the cache's own faces.
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int id = 0;
        ASSERT_EQ(e->QueryIntAttribute("id", &id), TIXML_SUCCESS);
        EXPECT_GE(id, 100);
    }
}

TEST(VectorAssets, DigitShapesShareOneFrame)
{
    TiXmlDocument doc;
    ASSERT_TRUE(agg::svg::parse_document(doc, test_support::read_file(test_support::resources_dir() / "digits.dat")));
    int count = 0;
    double first[4] = {};
    for (TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement(), ++count) {
        agg::svg::path_renderer path;
        agg::svg::read_element(*e, path);
        double box[4];
        path.bounding_rect(&box[0], &box[1], &box[2], &box[3]);
        // The first shape's box is the reference that the others must equal exactly.
        if (count == 0)
            std::copy(box, box + 4, first);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(box[i], first[i]) << "shape " << count;
        // Changes only the element in memory, for the render below; the box was read before it.
        e->SetAttribute("fill", "black");
        EXPECT_TRUE(draws_something(*e, 12)) << "shape " << count;
    }
    // Also catches a file without shapes, for which the loop would check nothing.
    EXPECT_EQ(count, 11);
}

} // namespace
