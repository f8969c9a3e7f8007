// The game font's renderers: sizes from the layout, measuring, placement in a
// box, the glyph caches, the outlined popup glyphs and UTF-16 lookup.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "graphics/fonts.hpp"
#include "graphics/surface.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "tests/graphics/surface_pixels.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

using surface_pixels::pixel;

using offscreen = notus::traits::device::offscreen;

namespace {

// Label box 40 high; name area 30 wide and 24 high; cells of 20 pixels.
class Fonts : public ::testing::Test {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    const font_boxes boxes{40, 30, 24, 20};
    void SetUp() override { load_fonts(boxes); }
};

// `dest` is painted exactly where the glyph image, put at (left, top), has
// coverage, and transparent elsewhere.
::testing::AssertionResult image_is_at(const graphics::surface& dest, const graphics::surface& image, int left, int top)
{
    for (int y = 0; y < dest.height(); ++y)
        for (int x = 0; x < dest.width(); ++x) {
            const bool inside = x >= left && y >= top && x < left + image.width() && y < top + image.height();
            const bool want = inside && pixel(image, x - left, y - top)[3] != 0;
            if ((pixel(dest, x, y)[3] != 0) != want)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
        }
    return ::testing::AssertionSuccess();
}

struct painted_box {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
};

painted_box painted(const graphics::surface& s)
{
    painted_box b;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (pixel(s, x, y)[3] != 0) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

} // namespace

TEST_F(Fonts, SizesComeFromTheLayoutAndTheCellSize)
{
    struct row {
        const char* name;
        text_renderer* r;
        int height, width;
        agg::rgba8 colour;
        double gamma;
    };
    const row rows[] = {
        {"label", font_state().label_font.get(), 13, 26, {13, 20, 2, 255}, 2.0},
        {"label rotated", font_state().label_font_rotated.get(), 13, 26, {13, 20, 2, 255}, 2.0},
        {"small label", font_state().small_label_font.get(), 10, 14, {13, 20, 2, 255}, 2.0},
        {"popup", font_state().popup_font.get(), 20, 22, {255, 255, 0, 255}, 1.0},
        // Two thirds of the strip across it: the rest holds the descenders.
        {"name", font_state().name_font.get(), 16, 16, {255, 255, 255, 255}, 1.0},
        {"name rotated", font_state().name_font_rotated.get(), 20, 20, {255, 255, 255, 255}, 1.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.r, nullptr);
        EXPECT_TRUE(r.r->has_face());
        EXPECT_EQ(r.r->character_height(), r.height);
        EXPECT_EQ(r.r->character_width(), r.width);
        EXPECT_EQ(r.r->engine().height(), r.height);
        EXPECT_EQ(r.r->engine().width(), r.width);
        EXPECT_EQ(r.r->colour().r, r.colour.r);
        EXPECT_EQ(r.r->colour().g, r.colour.g);
        EXPECT_EQ(r.r->colour().b, r.colour.b);
        EXPECT_EQ(r.r->gamma(), r.gamma);
    }
    // The label height truncates: 40 / 3 = 13, 41 / 3 = 13, 44 / 3 = 14.
    load_fonts({44, 30, 24, 20});
    EXPECT_EQ(font_state().label_font->character_height(), 14);
    EXPECT_EQ(font_state().label_font->character_width(), 28);
}

// After the unload nothing of the fonts is left for the next start or test:
// every slot empty, the bytes freed.
TEST_F(Fonts, UnloadPutsEveryRendererAndTheBytesBack)
{
    font_set& set = font_state();
    ASSERT_FALSE(set.file_bytes.empty());
    unload_fonts();
    for (const auto* slot : {&set.label_font, &set.label_font_rotated, &set.small_label_font, &set.popup_font,
                             &set.name_font, &set.name_font_rotated})
        EXPECT_EQ(slot->get(), nullptr);
    EXPECT_TRUE(set.file_bytes.empty());
    EXPECT_EQ(set.file_bytes.capacity(), 0u);
}

TEST_F(Fonts, RotatedRenderersAdvanceUpwards)
{
    for (text_renderer* r : {font_state().label_font_rotated.get(), font_state().name_font_rotated.get()}) {
        const glyph* g = r->make_glyph(U'H');
        ASSERT_NE(g, nullptr);
        EXPECT_NEAR(g->advance_x, 0.0, 1e-9);
        EXPECT_LT(g->advance_y, -1.0);
    }
    const glyph* upright = font_state().label_font->make_glyph(U'H');
    EXPECT_GT(upright->advance_x, 1.0);
    EXPECT_EQ(upright->advance_y, 0.0);

    // Drawn text runs up from the start point: taller than wide, above it.
    offscreen dest(100, 200);
    font_state().label_font_rotated->draw(u"HHHHH", dest, 255, 50.0, 150.0);
    const painted_box b = painted(dest);
    ASSERT_FALSE(b.empty());
    EXPECT_GT(b.y2 - b.y1, 3 * (b.x2 - b.x1));
    EXPECT_LT(b.y1, 150 - 40);
}

TEST_F(Fonts, MissingFontFileStopsStartUp)
{
    test_support::temp_dir dir;
    try {
        load_fonts_from(dir.path() / "impact.ttf", boxes);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The font file " + (dir.path() / "impact.ttf").string() + " cannot be read: it is missing.");
    }
    EXPECT_EQ(font_state().label_font, nullptr);
}

TEST_F(Fonts, DamagedFontFileStopsStartUpNamingTheFile)
{
    // A file that is there but cannot draw the game's texts is refused like a
    // missing one, with its name in the message.
    const std::string good = test_support::read_file(platform::to_path(get_resources_folder() + u"impact.ttf"));
    ASSERT_GT(good.size(), 4096u);
    struct row {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"garbage", std::string(good.size(), '\x5a')},
        {"text", "this is no font\n"},
        {"cut to its first kilobyte", good.substr(0, 1024)},
        {"cut in half", good.substr(0, good.size() / 2)},
    };
    test_support::temp_dir dir;
    const auto file = dir.path() / "impact.ttf";
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::write_file(file, r.bytes);
        try {
            load_fonts_from(file, boxes);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(file.string() + " is damaged"), std::string::npos) << e.what();
        }
        EXPECT_EQ(font_state().label_font, nullptr);
    }
    test_support::write_file(file, good);
    EXPECT_NO_THROW(load_fonts_from(file, boxes));
    EXPECT_NE(font_state().label_font, nullptr);
}

TEST_F(Fonts, AFontFileThatIsNoRegularFileIsRefusedAtOnceNamingIt)
{
    // Read the ordinary way, a FIFO would hold the start for good, /dev/zero
    // would never end and a folder would ask for an absurd buffer.
    struct row {
        const char* what;
        const char* why;
    } rows[] = {
        {"a FIFO", "it is a FIFO"},
        {"/dev/zero", "it is a device"},
        {"a folder", "it is a folder"},
        {"oversized", "it is larger than"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::temp_dir dir;
        const auto file = dir.path() / "impact.ttf";
        if (r.what == std::string("a FIFO"))
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (r.what == std::string("/dev/zero"))
            std::filesystem::create_symlink("/dev/zero", file);
        else if (r.what == std::string("a folder"))
            std::filesystem::create_directory(file);
        else {
            test_support::write_file(file, "");
            std::filesystem::resize_file(file, 65u << 20); // sparse
        }
        try {
            load_fonts_from(file, boxes);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "The font file " + file.string() + " cannot be read: " + r.why +
                                                 (r.what == std::string("oversized") ? " 67108864 bytes." : "."));
        } catch (const char* message) {
            ADD_FAILURE() << message;
        }
        EXPECT_EQ(font_state().label_font, nullptr);
    }
}

TEST_F(Fonts, MeasureSumsAdvancesAndTruncates)
{
    EXPECT_EQ(font_state().label_font->measure(u""), 0);
    for (text_renderer* r :
         {font_state().label_font.get(), font_state().small_label_font.get(), font_state().name_font.get()}) {
        const std::u16string text = u"Wave 12: 1,250 gold";
        double sum = 0;
        for (char16_t c : text)
            sum += r->make_glyph(c)->advance_x;
        EXPECT_EQ(r->measure(text), int(sum));
        EXPECT_GT(r->measure(text), 0);
    }
}

TEST_F(Fonts, Utf16Lookup)
{
    text_renderer& r = *font_state().name_font;
    const int ab = r.measure(u"AB");
    // A surrogate pair is one character of the cache, not two halves.
    r.measure(u"A\U0001F600B");
    EXPECT_EQ(r.cache().count(0x1F600), 1u);
    EXPECT_EQ(r.cache().count(0xD83D), 0u);
    EXPECT_EQ(r.cache().count(0xDE00), 0u);
    // A lone surrogate, high or low, at the end or inside, adds nothing.
    for (const std::u16string& text : {std::u16string(u"A\xD800"
                                                      u"B"),
                                       std::u16string(u"AB\xD800"),
                                       std::u16string(u"A\xDC00"
                                                      u"B"),
                                       std::u16string(u"\xDBFF\xDBFF"
                                                      u"AB")}) {
        EXPECT_EQ(r.measure(text), ab);
        offscreen dest(80, 40);
        offscreen plain(80, 40);
        r.draw(text, dest, 255, 5, 5);
        r.draw(u"AB", plain, 255, 5, 5);
        EXPECT_EQ(std::memcmp(dest.pixels(), plain.pixels(), dest.byte_size()), 0);
    }
    // A character the font lacks gets its missing-glyph box, a sane advance.
    const glyph* missing = r.make_glyph(0x10FFFD);
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(missing->advance_x, 1.0);
    EXPECT_LT(missing->advance_x, 2.0 * r.character_width());
    EXPECT_NE(missing->image, nullptr);
}

TEST_F(Fonts, AlignedPlacementInABox)
{
    text_renderer& r = *font_state().label_font; // 13 high
    const glyph* a = r.make_glyph(U'A');
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->y1, -10); // the glyph of the worked example
    const int w = r.measure(u"A");
    const int wide = r.measure(u"AAAA");
    ASSERT_GT(wide, 20);
    struct row {
        const char* name;
        std::u16string text;
        int left, right, flags;
        int expect_left; // of the pen
    };
    const row rows[] = {
        {"left", u"A", 40, 120, 4, 40},
        {"right", u"A", 40, 120, 2, 120 - w},
        {"centre", u"A", 40, 120, 1, 40 + (80 - w) / 2},
        {"centre wins over right", u"A", 40, 120, 3, 40 + (80 - w) / 2},
        // Wider than the box by an odd count: the negative offset truncates
        // towards zero, half a pixel right of the floor.
        {"too wide", u"AAAA", 60, 80 + (wide + 1) % 2, 1, 60 + (20 + (wide + 1) % 2 - wide) / 2},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        offscreen dest(200, 160);
        r.draw_aligned(c.text, dest, c.left, c.right, 100, 120, 255, c.flags);
        offscreen expected(200, 160);
        r.draw(c.text, expected, 255, c.expect_left, 103.5);
        EXPECT_EQ(std::memcmp(dest.pixels(), expected.pixels(), dest.byte_size()), 0);
        // Pen y = 100 + (20 - 13) * 0.5 = 103.5, baseline 116.5; the glyph top
        // is at 103.5 + 13 - 10, truncated to row 106.
        if (c.text == u"A") {
            EXPECT_TRUE(image_is_at(dest, *a->image, c.expect_left + a->x1, 106));
        }
    }
    // Nothing to draw: nothing drawn.
    offscreen dest(200, 160);
    r.draw_aligned(u"", dest, 40, 120, 100, 120, 255, 1);
    EXPECT_TRUE(painted(dest).empty());
}

TEST_F(Fonts, SecondDrawMakesNoNewGlyphs)
{
    for (text_renderer* r :
         {font_state().label_font.get(), font_state().label_font_rotated.get(), font_state().small_label_font.get(),
          font_state().popup_font.get(), font_state().name_font.get(), font_state().name_font_rotated.get()}) {
        offscreen dest(400, 400);
        const std::u16string text = u"Hello, tower 42!";
        if (r == font_state().popup_font.get())
            r->draw_outlined(text, dest, 255, 20, 200);
        else
            r->draw(text, dest, 255, 20, 200);
        EXPECT_EQ(r->cache().size(), std::set<char16_t>(text.begin(), text.end()).size());
        std::map<char32_t, const void*> images;
        for (const auto& [c, g] : r->cache())
            images[c] = g.image.get();
        r->draw(text, dest, 255, 20, 200);
        r->measure(text);
        ASSERT_EQ(r->cache().size(), images.size());
        for (const auto& [c, g] : r->cache())
            EXPECT_EQ(g.image.get(), images[c]);
    }
}

TEST_F(Fonts, DarkLayerFillsTheHoleOfAnO)
{
    const glyph* outlined = font_state().popup_font->make_outlined_glyph(U'O');
    ASSERT_NE(outlined, nullptr);
    ASSERT_NE(outlined->image, nullptr);
    const graphics::surface& img = *outlined->image;
    const std::uint8_t* centre = pixel(img, img.width() / 2, img.height() / 2);
    // Black at alpha 100 over transparent: 0, 0, 0 and 255 - (255 * 155 >> 8).
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(centre[3], 101);
    // The ring itself is solid yellow somewhere (B, G, R, A).
    bool yellow = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const std::uint8_t* p = pixel(img, x, y);
            yellow |= p[0] == 0 && p[1] == 255 && p[2] == 255 && p[3] == 255;
        }
    EXPECT_TRUE(yellow);

    // The plain rasteriser leaves the hole empty.
    text_renderer plain(agg::rgba8(255, 255, 0, 255), 1.0, 20, 22, font_file_buffer().data(),
                        font_file_buffer().size() - 1);
    const glyph* o = plain.make_glyph(U'O');
    ASSERT_EQ(o->image->width(), img.width());
    ASSERT_EQ(o->image->height(), img.height());
    EXPECT_EQ(pixel(*o->image, img.width() / 2, img.height() / 2)[3], 0);

    // The dark layer is grown and the body shrunk: the outlined glyph covers
    // everything the plain one does and more, with fewer fully yellow pixels.
    int plain_painted = 0, outlined_painted = 0, plain_solid = 0, outlined_solid = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const std::uint8_t* p = pixel(*o->image, x, y);
            const std::uint8_t* q = pixel(img, x, y);
            if (p[3] != 0) {
                EXPECT_NE(q[3], 0) << x << "," << y;
            }
            plain_painted += p[3] != 0;
            outlined_painted += q[3] != 0;
            plain_solid += p[2] == 255 && p[3] == 255;
            outlined_solid += q[2] == 255 && q[3] == 255;
        }
    EXPECT_GT(outlined_painted, plain_painted);
    EXPECT_LT(outlined_solid, plain_solid);
    EXPECT_GT(outlined_solid, 0);
}

TEST(TextRenderer, WithoutAFaceDrawsNothing)
{
    const std::string junk(64, 'x');
    auto r = text_renderer::white(20, 20, junk.data(), junk.size());
    EXPECT_FALSE(r->has_face());
    EXPECT_EQ(r->measure(u"Text"), 0);
    EXPECT_EQ(r->make_glyph(U'T'), nullptr);
    offscreen dest(50, 50);
    r->draw_aligned(u"Text", dest, 0, 50, 0, 50, 255, 1);
    EXPECT_TRUE(painted(dest).empty());
    EXPECT_TRUE(r->cache().empty());
}
