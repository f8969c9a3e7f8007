// Rendering what the reader read: fitting into a box, fill rules, strokes,
// opacity, the clip around the box, and documents built to hurt.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/surface.hpp"
#include "tests/graphics/surface_pixels.hpp"
#include "tests/vector/svg_test_support.hpp"

namespace {

// A surface of the game's own, cleared to transparent: drawing goes through
// its pixel format and so through the game's blend rule.
struct canvas {
    canvas(int w, int h) : width(w), height(h), surface(w, h) {}
    int alpha(int x, int y) const { return surface_pixels::at(surface, x, y).a; }
    int channel(int x, int y, int c) const { return surface_pixels::pixel(surface, x, y)[c]; }
    std::vector<std::uint8_t> bytes() const { return {surface.pixels(), surface.pixels() + surface.byte_size()}; }
    bool empty() const
    {
        for (std::uint8_t b : bytes())
            if (b)
                return false;
        return true;
    }
    void draw(const std::string& xml, int w, int h, double x, double y)
    {
        TiXmlDocument doc;
        ASSERT_TRUE(agg::svg::parse_document(doc, xml)) << xml.substr(0, 80);
        draw_document(doc, w, h, x, y);
    }
    void draw_document(const TiXmlDocument& doc, int w, int h, double x, double y)
    {
        agg::svg::render_svg_node(*agg::svg::root_element(doc), surface.pixf, w, h, x, y);
    }
    // Renders the paths as they are, with only the given matrix.
    void draw_unfitted(agg::svg::path_renderer& path, double opacity)
    {
        agg::svg::svg_rasterizer ras;
        agg::scanline_p8 sl;
        path.render(ras, sl, surface.ren_solid, agg::trans_affine(), agg::rect_i(0, 0, width, height), opacity);
    }

    int width, height;
    notus::traits::device::offscreen surface;
};

TEST(SvgRender, AWideShapeFillsTheBoxWidthAndIsCentredVertically)
{
    canvas c(40, 40);
    c.draw(R"~(<rect x="100" y="100" width="20" height="10" fill="#0000ff"/>)~", 20, 20, 10.0, 10.0);
    for (int x = 10; x < 30; ++x) {
        EXPECT_EQ(c.alpha(x, 14), 0) << x;
        EXPECT_EQ(c.alpha(x, 15), 255) << x;
        EXPECT_EQ(c.alpha(x, 24), 255) << x;
        EXPECT_EQ(c.alpha(x, 25), 0) << x;
    }
    EXPECT_EQ(c.alpha(9, 20), 0);
    EXPECT_EQ(c.alpha(30, 20), 0);
    EXPECT_EQ(c.channel(20, 20, 0), 255); // blue is the first byte
    EXPECT_EQ(c.channel(20, 20, 2), 0);
}

TEST(SvgRender, ShapesThatCannotBeFittedDrawNothing)
{
    const char* cases[] = {
        R"~(<g/>)~",
        R"~(<rect width="10" height="0"/>)~",
        R"~(<path d="M5 5"/>)~",
        R"~(<path d="M0 0 L10 10" fill="none"/>)~",
        R"~(<path d="M0 0 L10 0 10 10 z" fill="none" stroke="none"/>)~",
        R"~(<line x1="1e400" y1="0" x2="0" y2="0" stroke="red"/>)~",
    };
    for (const char* xml : cases) {
        canvas c(20, 20);
        c.draw(xml, 20, 20, 0.0, 0.0);
        EXPECT_TRUE(c.empty()) << xml;
    }
}

TEST(SvgRender, FillsUseTheEvenOddRule)
{
    canvas c(30, 30);
    c.draw(R"~(<path d="M0 0 L30 0 30 30 0 30 z M10 10 L20 10 20 20 10 20 z"/>)~", 30, 30, 0.0, 0.0);
    EXPECT_EQ(c.alpha(5, 5), 255);
    EXPECT_EQ(c.alpha(15, 15), 0);
    EXPECT_EQ(c.alpha(25, 15), 255);
}

TEST(SvgRender, StrokeWidthScalesWithTheTransform)
{
    auto path =
        svg_test::read(R"~(<path transform="scale(3)" fill="none" stroke="black" stroke-width="2" d="M0 5 L10 5"/>)~");
    canvas c(40, 40);
    c.draw_unfitted(*path, 1.0);
    for (int y = 12; y <= 17; ++y)
        EXPECT_EQ(c.alpha(15, y), 255) << y;
    EXPECT_EQ(c.alpha(15, 11), 0);
    EXPECT_EQ(c.alpha(15, 18), 0);
}

TEST(SvgRender, OpacityScalesTheAlpha)
{
    auto path = svg_test::read(R"~(<rect width="10" height="10" fill="white"/>)~");
    canvas c(10, 10);
    c.draw_unfitted(*path, 0.5);
    EXPECT_EQ(agg::svg::path_renderer::with_opacity(agg::rgba8(255, 255, 255, 255), 0.5).a, 128);
    // The game's blend of alpha 128 over transparent: 255 - (255 * 127 >> 8).
    EXPECT_EQ(c.alpha(5, 5), 129);
}

TEST(SvgRender, LaterPathsCoverEarlierOnesAndStrokesCoverFills)
{
    canvas c(20, 20);
    c.draw(R"~(<g><rect width="20" height="20" fill="red"/>)~"
           R"~(<rect x="5" y="5" width="10" height="10" fill="lime" stroke="blue" stroke-width="2"/></g>)~",
           20, 20, 0.0, 0.0);
    // The outer rect decides the box: 20 x 20 at scale 1.
    EXPECT_EQ(c.channel(1, 1, 2), 255);   // red
    EXPECT_EQ(c.channel(10, 10, 1), 255); // lime
    EXPECT_EQ(c.channel(5, 10, 0), 255);  // blue on the edge
}

TEST(SvgRender, DrawingStaysNearTheBox)
{
    canvas c(30, 20);
    c.draw(R"~(<rect width="10" height="10" fill="none" stroke="black" stroke-width="40"/>)~", 10, 10, 2.0, 2.0);
    EXPECT_EQ(c.alpha(0, 5), 0);
    EXPECT_EQ(c.alpha(1, 5), 255);
    EXPECT_EQ(c.alpha(13, 5), 255);
    EXPECT_EQ(c.alpha(14, 5), 0);
    EXPECT_EQ(c.alpha(20, 5), 0);
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Documents whose numbers are meant to hurt: each must render (or refuse to)
// without touching memory it should not. How long they take is measured in
// bench/vector (BM_HostileGeometry).
TEST(SvgRender, HostileGeometryIsSurvived)
{
    const char* cases[] = {
        R"~(<path transform="scale(1e300)" stroke="red" stroke-linejoin="round" d="M0 0 C1 1 2 -1 3 0 L3 3"/>)~",
        R"~(<path stroke="red" stroke-width="1e300" stroke-linejoin="round" stroke-linecap="round" d="M0 0 L1 1 L2 0"/>)~",
        R"~(<g transform="scale(1e200)"><g transform="scale(1e200)"><path d="M0 0 C1 1 2 2 3 0"/></g></g>)~",
        R"~(<g><path d="M0 0 L1 1 L0 1"/><path transform="scale(1e15)" stroke="red" d="M0 0 C0 9 9 9 9 0 Q4 -9 0 0"/></g>)~",
        R"~(<path transform="scale(1e-300)" d="M0 0 C1 1 2 -1 3 0 z" stroke="red"/>)~",
        R"~(<path d="M0 0 C.000000000000000000001 1e99 1e99 .1 1 0" stroke="red" stroke-width="1e9"/>)~",
        R"~(<path transform="matrix(0 0 0 0 0 0)" stroke="red" d="M0 0 L1 1"/>)~",
        R"~(<path transform="matrix(1e308 1e308 1e308 1e308 1e308 1e308)" stroke="red" d="M0 0 L1 1 C2 2 3 3 4 0"/>)~",
        R"~(<path stroke="red" stroke-width="-5" stroke-miterlimit="1e300" d="M0 0 L10 0 L0 1"/>)~",
        R"~(<path d="M-1e308 -1e308 L1e308 1e308 L-1e308 1e308 z"/>)~",
        R"~(<path stroke="red" stroke-width="1e-300" d="M0 0 C0 100 100 100 100 0"/>)~",
        R"~(<path transform="skewX(90) rotate(1e300)" stroke="red" d="M0 0 L10 10"/>)~",
    };
    for (const char* xml : cases) {
        // The box is 48 x 48 at (8, 8); drawing may spill one pixel around it.
        canvas c(64, 64);
        try {
            c.draw(xml, 48, 48, 8.0, 8.0);
        } catch (const agg::svg::exception& e) {
            ADD_FAILURE() << xml << ": " << e.msg();
        }
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (x < 7 || x > 57 || y < 7 || y > 57) {
                    ASSERT_EQ(c.alpha(x, y), 0) << xml << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(SvgRender, AnEmptyElementDrawsNothingAndLeavesTheNextShapeAlone)
{
    // The shape is a lime square in the middle of a box framed by a rectangle
    // without fill; each empty element in front of it has a red fill and a
    // wide blue stroke that would show around the square.
    const std::string frame = R"~(<rect width="40" height="40" fill="none"/>)~";
    const std::string shape = R"~(<rect x="10" y="10" width="20" height="20" fill="lime"/>)~";
    const std::string paint = R"~( fill="red" stroke="blue" stroke-width="6")~";
    const std::string empties[] = {
        "<rect width=\"10\" height=\"0\"" + paint + "/>",
        "<rect width=\"0\" height=\"10\"" + paint + "/>",
        "<rect" + paint + "/>",
        "<path d=\"\"" + paint + "/>",
        "<path d=\" ,, \"" + paint + "/>",
        "<path" + paint + "/>",
    };
    canvas alone(40, 40);
    alone.draw("<g>" + frame + shape + "</g>", 40, 40, 0.0, 0.0);
    ASSERT_EQ(alone.channel(20, 20, 1), 255);
    ASSERT_EQ(alone.alpha(5, 5), 0);
    for (const std::string& empty : empties) {
        for (const std::string& xml :
             {"<g>" + frame + empty + shape + "</g>", "<g>" + empty + frame + shape + empty + "</g>"}) {
            canvas c(40, 40);
            c.draw(xml, 40, 40, 0.0, 0.0);
            EXPECT_TRUE(c.bytes() == alone.bytes()) << xml;
        }
    }
}

// Documents that once kept the reader busy for minutes: each is read and
// still draws what it can. How long they take is measured in bench/vector
// (BM_LongDocuments).
TEST(SvgRender, LongDocumentsStillDrawWhatTheyCan)
{
#ifndef NDEBUG
    // Unoptimised builds (the sanitizer build among them) would spend most of
    // a minute parsing and blending.
    GTEST_SKIP() << "run in the optimised build only";
#endif
    {
        // A million empty elements in front of one shape.
        TiXmlDocument doc;
        ASSERT_TRUE(agg::svg::parse_document(doc, "<g>" + repeat("<rect/>", 1000000) +
                                                      R"~(<rect width="8" height="8" fill="blue"/></g>)~"));
        canvas c(32, 32);
        c.draw_document(doc, 32, 32, 0.0, 0.0);
        EXPECT_EQ(c.channel(16, 16, 0), 255);
        EXPECT_EQ(c.alpha(16, 16), 255);
    }
    {
        // Three hundred thousand small shapes on top of each other, each of
        // which the fit makes as large as the box.
        TiXmlDocument doc;
        ASSERT_TRUE(agg::svg::parse_document(
            doc, "<g>" + repeat(R"~(<path d="M0 0 L4 0 4 4 0 4z" fill="#ff0000"/>)~", 300000) + "</g>"));
        canvas c(256, 256);
        c.draw_document(doc, 256, 256, 0.0, 0.0);
        EXPECT_EQ(c.channel(128, 128, 2), 255);
        EXPECT_EQ(c.channel(1, 254, 2), 255);
    }
    {
        // A hundred thousand attributes on one element are refused before the
        // XML library compares each with all the others.
        std::string xml = "<svg><rect";
        for (int k = 0; k < 100000; ++k)
            xml += " a" + std::to_string(k) + "=\"1\"";
        xml += "/></svg>";
        TiXmlDocument doc;
        EXPECT_FALSE(agg::svg::parse_document(doc, xml));
    }
}

} // namespace
