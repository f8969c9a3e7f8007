// The image cache: keys, entries, blending onto the screen, and SVG glyphs
// drawn through it, including the ways a glyph request can fail.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "graphics/devices.hpp"
#include "graphics/image_cache.hpp"
#include "graphics/svg_reader.hpp"
#include "tests/graphics/surface_pixels.hpp"
#include "tests/support/test_support.hpp"

namespace {

using notus::impl::details::current_target;
using notus::impl::details::screen_device;

class ImageCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        image_cache::entries().clear();
        notus::impl::details::replace_screen_device(100, 60);
        screen_device()->clear();
        // Glyph 7 is a square filling its frame; 8 is a wide bar; "abc"
        // counts as 0; the element without an id must never match.
        load_glyphs(R"~(<glyphs>
            <g><rect width="5" height="5" fill="red"/></g>
            <g id="7"><rect width="10" height="10" fill="#0000ff"/></g>
            <g id=" 8 "><rect width="20" height="10" fill="lime"/></g>
            <g id="abc"><rect width="10" height="10" fill="white"/></g>
            <g id="9"><path d="M0 0 A 1 1 0 0 1 5 5"/></g>
            </glyphs>)~");
    }
    void TearDown() override
    {
        image_cache::entries().clear();
        glyph_document().Clear();
    }

    void load_glyphs(const std::string& xml)
    {
        test_support::write_file(dir_.path() / "glyphs.dat", xml);
        load_glyph_document(dir_.path() / "glyphs.dat");
    }

    static const std::uint8_t* pixel(int x, int y) { return surface_pixels::pixel(*screen_device(), x, y); }

    test_support::temp_dir dir_;
};

TEST_F(ImageCache, KeysSeparateSizesAndDoNotOverflow)
{
    EXPECT_EQ(image_cache::make_key(20, 10, 5), (20 * 1000 + 10) * 1000 + 5);
    EXPECT_EQ(image_cache::make_key(10, 20, 5), (10 * 1000 + 20) * 1000 + 5);
    EXPECT_NE(image_cache::make_key(20, 10, 5), image_cache::make_key(10, 20, 5));
    // Wide images go far beyond what a 32-bit key could hold.
    EXPECT_EQ(image_cache::make_key(4096, 999, 999), 4096999999LL);
    EXPECT_EQ(image_cache::make_key(100000, 2, 3), 100000002003LL);
    EXPECT_GT(image_cache::make_key(4096, 999, 999), image_cache::make_key(4095, 999, 999));
}

TEST_F(ImageCache, AnEntryIsOnePixelLargerAndBecomesTheTarget)
{
    auto entry = image_cache::begin_entry(3, 20, 10);
    EXPECT_EQ(entry->width(), 21);
    EXPECT_EQ(entry->height(), 11);
    EXPECT_EQ(current_target(), entry);
    EXPECT_EQ(image_cache::entries().count(image_cache::make_key(20, 10, 3)), 1u);
    for (std::size_t i = 0; i < entry->byte_size(); ++i)
        ASSERT_EQ(entry->pixels()[i], 0);
    current_target() = screen_device();
}

TEST_F(ImageCache, DrawBlendsAtThePointPlusTheOriginOnlyOntoTheScreen)
{
    EXPECT_FALSE(image_cache::draw({0, 0}, {}, 3, {4, 4}));
    auto entry = image_cache::begin_entry(3, 4, 4);
    entry->clear(agg::rgba8(255, 255, 255, 255));
    current_target() = screen_device();

    EXPECT_TRUE(image_cache::draw({10, 20}, {5, 6}, 3, {4, 4}));
    EXPECT_EQ(pixel(15, 26)[3], 255);
    EXPECT_EQ(pixel(19, 30)[3], 255); // 5 x 5 pixels
    EXPECT_EQ(pixel(20, 31)[3], 0);
    EXPECT_EQ(pixel(14, 26)[3], 0);

    // While an entry is the target the origin is left out, and the screen
    // still receives the image.
    screen_device()->clear();
    auto other = image_cache::begin_entry(4, 1, 1);
    EXPECT_TRUE(image_cache::draw({10, 20}, {5, 6}, 3, {4, 4}));
    EXPECT_EQ(pixel(10, 20)[3], 255);
    EXPECT_EQ(pixel(14, 24)[3], 255);
    EXPECT_EQ(pixel(9, 20)[3], 0);
    for (std::size_t i = 0; i < other->byte_size(); ++i)
        ASSERT_EQ(other->pixels()[i], 0);
    current_target() = screen_device();
}

TEST_F(ImageCache, GlyphsAreFittedIntoTheEntryAndCached)
{
    draw_svg_glyph({}, 8, {0, 0}, {20, 10});
    EXPECT_EQ(current_target(), screen_device());
    ASSERT_EQ(image_cache::entries().count(image_cache::make_key(20, 10, 8)), 1u);
    const auto& entry = image_cache::entries()[image_cache::make_key(20, 10, 8)];
    EXPECT_EQ(entry->width(), 21);
    EXPECT_EQ(entry->height(), 11);
    // The 2:1 bar fills the whole 21 x 11 entry but for the last half row.
    EXPECT_EQ(pixel(0, 5)[1], 255);
    EXPECT_EQ(pixel(20, 5)[1], 255);
    EXPECT_EQ(pixel(21, 5)[3], 0);

    // The square is fitted into 21 x 11 and centred: 11 x 11 from column 5.
    draw_svg_glyph({}, 7, {0, 30}, {20, 10});
    EXPECT_EQ(pixel(4, 35)[3], 0);
    EXPECT_EQ(pixel(5, 35)[0], 255);
    EXPECT_EQ(pixel(15, 35)[0], 255);
    EXPECT_EQ(pixel(16, 35)[3], 0);

    // Once cached, the document is not read again.
    glyph_document().Clear();
    screen_device()->clear();
    EXPECT_NO_THROW(draw_svg_glyph({}, 8, {0, 0}, {20, 10}));
    EXPECT_EQ(pixel(10, 5)[1], 255);
}

TEST_F(ImageCache, IdsThatAreNotNumbersCountAsZeroAndElementsWithoutIdsNeverMatch)
{
    EXPECT_EQ(std::string(find_glyph_node(glyph_document(), 0).Value()), "g");
    EXPECT_STREQ(find_glyph_node(glyph_document(), 0).Attribute("id"), "abc");
    EXPECT_STREQ(find_glyph_node(glyph_document(), 8).Attribute("id"), " 8 ");
}

TEST_F(ImageCache, AFailedGlyphLeavesNoEntryAndTheScreenAsTarget)
{
    // Unknown id: the plain character string.
    try {
        draw_svg_glyph({}, 42, {0, 0}, {16, 16});
        ADD_FAILURE() << "no exception";
    } catch (const char* message) {
        EXPECT_STREQ(message, "No such SVG node!");
    }
    EXPECT_EQ(current_target(), screen_device());
    EXPECT_EQ(image_cache::entries().count(image_cache::make_key(16, 16, 42)), 0u);

    // A glyph the reader rejects: its exception, with the same clean-up.
    EXPECT_THROW(draw_svg_glyph({}, 9, {0, 0}, {16, 16}), agg::svg::exception);
    EXPECT_EQ(current_target(), screen_device());
    EXPECT_TRUE(image_cache::entries().empty());
}

TEST_F(ImageCache, DocumentsThatDoNotParseHoldNoGlyphs)
{
    const std::string cases[] = {"", "<glyphs><g id='7'>", "<!-- no root -->"};
    for (const std::string& xml : cases) {
        load_glyphs(xml);
        EXPECT_EQ(glyph_document().FirstChildElement(), nullptr) << xml;
        EXPECT_THROW(find_glyph_node(glyph_document(), 7), const char*) << xml;
        EXPECT_THROW(draw_svg_glyph({}, 7, {0, 0}, {16, 16}), const char*) << xml;
        EXPECT_EQ(current_target(), screen_device());
    }
    load_glyph_document(dir_.path() / "missing.dat");
    EXPECT_THROW(find_glyph_node(glyph_document(), 7), const char*);
}

} // namespace
