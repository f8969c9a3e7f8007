// Rendering what the reader read: fitting into a box, fill rules, strokes,
// opacity, the clip around the box, and documents built to hurt.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <agg_pixfmt_rgba.h>
#include <agg_rendering_buffer.h>

#include "tests/vector/svg_test_support.hpp"

namespace {

// A plain premultiplied BGRA buffer, cleared to transparent.
struct canvas {
    canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0)
    {
        buffer.attach(pixels.data(), w, h, w * 4);
    }
    int alpha(int x, int y) const { return pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
    int channel(int x, int y, int c) const { return pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c]; }
    bool empty() const
    {
        for (std::uint8_t b : pixels)
            if (b) return false;
        return true;
    }
    void draw(const std::string& xml, int w, int h, double x, double y)
    {
        TiXmlDocument doc;
        ASSERT_TRUE(agg::svg::parse_document(doc, xml)) << xml;
        agg::pixfmt_bgra32_pre pixf(buffer);
        agg::svg::render_svg_node(*agg::svg::root_element(doc), pixf, w, h, x, y);
    }
    // Renders the paths as they are, with only the given matrix.
    void draw_unfitted(agg::svg::path_renderer& path, double opacity)
    {
        agg::pixfmt_bgra32_pre pixf(buffer);
        agg::renderer_base<agg::pixfmt_bgra32_pre> rb(pixf);
        agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_bgra32_pre>> ren(rb);
        agg::svg::svg_rasterizer ras;
        agg::scanline_p8 sl;
        path.render(ras, sl, ren, agg::trans_affine(), agg::rect_i(0, 0, width, height), opacity);
    }

    int width, height;
    std::vector<std::uint8_t> pixels;
    agg::rendering_buffer buffer;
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
    auto path = svg_test::read(
        R"~(<path transform="scale(3)" fill="none" stroke="black" stroke-width="2" d="M0 5 L10 5"/>)~");
    canvas c(40, 40);
    c.draw_unfitted(*path, 1.0);
    for (int y = 12; y <= 17; ++y) EXPECT_EQ(c.alpha(15, y), 255) << y;
    EXPECT_EQ(c.alpha(15, 11), 0);
    EXPECT_EQ(c.alpha(15, 18), 0);
}

TEST(SvgRender, OpacityScalesTheAlpha)
{
    auto path = svg_test::read(R"~(<rect width="10" height="10" fill="white"/>)~");
    canvas c(10, 10);
    c.draw_unfitted(*path, 0.5);
    EXPECT_EQ(c.alpha(5, 5), 128);
}

TEST(SvgRender, LaterPathsCoverEarlierOnesAndStrokesCoverFills)
{
    canvas c(20, 20);
    c.draw(R"~(<g><rect width="20" height="20" fill="red"/>)~"
           R"~(<rect x="5" y="5" width="10" height="10" fill="lime" stroke="blue" stroke-width="2"/></g>)~",
           20, 20, 0.0, 0.0);
    // The outer rect decides the box: 20 x 20 at scale 1.
    EXPECT_EQ(c.channel(1, 1, 2), 255);  // red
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

// Documents whose numbers are meant to hurt: each must render (or refuse to)
// quickly and without touching memory it should not.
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
        canvas c(48, 48);
        try {
            c.draw(xml, 48, 48, 0.0, 0.0);
        } catch (const agg::svg::exception& e) {
            ADD_FAILURE() << xml << ": " << e.msg();
        }
    }
}

} // namespace
