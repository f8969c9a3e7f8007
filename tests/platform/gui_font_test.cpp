/*
 * Measures text and draws it into in-memory pixel buffers, then checks widths, heights, ink bounds
 * and error messages. Expected widths come mostly from other measurements, not fixed pixel counts,
 * so the checks hold relations between results. The drawing tests fill a buffer with one byte
 * value, draw, and look for bytes that changed. The selected font file and the work counters are
 * shared by the whole process, so a test that selects a bad file must select the empty path again
 * before it ends.
 */
#include "platform/gui_font.hpp"
#include "tests/support/long_name.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <stdexcept>
#include <vector>

namespace gf = platform::gui_font;

namespace {

// A canvas of four bytes per pixel with no padding between rows. The fill is not remembered, so
// touched() must be given the same value the constructor got.
struct surface {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;
    surface(int w, int h, std::uint8_t fill = 0) : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4, fill)
    {}
    // Passes a pointer into bytes, so the surface must outlive the view. The last value is the row
    // stride in bytes, not pixels.
    gf::pixel_view view() { return {bytes.data(), width, height, width * 4}; }
    // Coordinates must lie inside the surface. On a surface 40 wide, (2, 1) is pixel 42 and so
    // starts at byte 168.
    const std::uint8_t* at(int x, int y) const { return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    // Bounding box of the pixels that differ from `fill`; right/bottom exclusive.
    gf::clip_rect touched(std::uint8_t fill) const
    {
        // Starts inverted so that the first differing pixel sets all four edges. An untouched 40
        // by 20 surface returns {40, 20, 0, 0}, which empty() recognises.
        gf::clip_rect r{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    if (at(x, y)[c] != fill) {
                        r.left = std::min(r.left, x);
                        r.top = std::min(r.top, y);
                        // One past the pixel, because the edge is exclusive: a single changed
                        // pixel at (3, 2) gives {3, 2, 4, 3}.
                        r.right = std::max(r.right, x + 1);
                        r.bottom = std::max(r.bottom, y + 1);
                    }
        return r;
    }
};

// Inverted rectangles count as empty too, which is what touched() returns when nothing was drawn.
bool empty(const gf::clip_rect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

} // namespace

TEST(GuiFont, LineIsAboutSixteenPixelsAndHeightIgnoresTheText)
{
    const int line = gf::line_height();
    EXPECT_GE(line, 14);
    EXPECT_LE(line, 18);
    EXPECT_GT(gf::ascent(), line / 2);
    EXPECT_LT(gf::ascent(), line);
    EXPECT_EQ(gf::measure(u"").cx, 0);
    for (const char16_t* text : {u"", u"W", u"gjpqy", u"&&"})
        EXPECT_EQ(gf::measure(text).cy, line) << "text of size " << std::u16string(text).size();
}

TEST(GuiFont, WidthIsTheSumOfAdvances)
{
    const int a = gf::measure(u"a").cx;
    const int w = gf::measure(u"W").cx;
    const int amp = gf::measure(u"&").cx;
    EXPECT_GT(a, 0);
    EXPECT_GT(w, a);
    EXPECT_GT(amp, 0);
    // The exact sum leaves no room for kerning between neighbours or for rounding the total
    // separately from the characters.
    EXPECT_EQ(gf::measure(u"aWa&").cx, 2 * a + w + amp);
    // '&' is an ordinary character, not a mnemonic prefix.
    EXPECT_EQ(gf::measure(u"&a").cx, amp + a);
}

TEST(GuiFont, MeasuringUpToALimitStopsOnceTheStartPassesIt)
{
    const int a = gf::measure(u"a").cx;
    const std::u16string pair = u"\U0001D400";
    struct limit_case {
        const char* what;
        std::u16string text;
        int limit;
        std::u16string measured; // the start whose width comes back
    };
    // The character that passes the limit is still included in the width, so a result above the
    // limit tells the caller that the text does not fit. With limit a, the first "a" only equals
    // the limit and reading goes on; "W" passes it, giving a + W. With limit -1 even the empty
    // start's width of 0 is past it, so nothing is measured.
    const limit_case cases[] = {
        {"fits exactly", u"aWa", gf::measure(u"aWa").cx, u"aWa"},
        {"one pixel short", u"aWa", gf::measure(u"aWa").cx - 1, u"aWa"},
        {"passed by the second character", u"aWa", a, u"aW"},
        {"passed by the first", u"aWa", 0, u"a"},
        {"passed before any", u"aWa", -1, u""},
        {"a pair is one character", u"a" + pair + u"b", a, u"a" + pair},
        {"empty", u"", 0, u""},
    };
    for (const auto& c : cases) {
        const gf::text_size size = gf::measure_up_to(c.text, c.limit);
        EXPECT_EQ(size.cx, gf::measure(c.measured).cx) << c.what;
        EXPECT_EQ(size.cy, gf::line_height()) << c.what;
    }
}

// A hand-edited name of 250,000 different characters costs what its start
// as wide as the box costs: the same characters read, each looked up once,
// where the whole name would be 250,000 look-ups in the system's faces.
TEST(GuiFont, MeasuringUpToALimitReadsOnlyTheStartThatPassesIt)
{
    const std::u16string name = test_support::different_characters(250000);
    const std::u16string start = name.substr(0, 40); // ideographs, one unit each
    // Narrower than the 40 ideographs together, so both measurements below stop at the box and not
    // at the end of the start.
    constexpr int box = 200;
    // A fresh face, so that every glyph the measure needs is looked up.
    gf::set_font_file({});
    // The counters are compared as differences because earlier work may already be in them. The
    // long name has to be measured first: after the short start, its characters would no longer be
    // new.
    const gf::work_counts before = gf::work_done();
    const gf::text_size long_size = gf::measure_up_to(name, box);
    const gf::work_counts after_long = gf::work_done();
    const gf::text_size start_size = gf::measure_up_to(start, box);
    const gf::work_counts after_start = gf::work_done();

    const std::uint64_t read = after_long.characters - before.characters;
    EXPECT_EQ(long_size.cx, start_size.cx);
    EXPECT_GT(long_size.cx, box);
    EXPECT_EQ(read, after_start.characters - after_long.characters);
    // Without this, equal counts could just mean that the short start was read to its end.
    EXPECT_LT(read, 40u) << "the 40 ideographs are wider than the box";
    EXPECT_EQ(after_long.lookups - before.lookups, read) << "each character was new and looked up once";
    EXPECT_EQ(after_start.lookups, after_long.lookups) << "the start's characters were looked up already";
}

TEST(GuiFont, SurrogatePairsAreOneCharacterAndLoneSurrogatesNothing)
{
    const std::u16string pair = u"\U0001D400"; // MATHEMATICAL BOLD CAPITAL A, one code point
    ASSERT_EQ(pair.size(), 2u);
    const int pair_width = gf::measure(pair).cx;
    EXPECT_GT(pair_width, 0);
    // These are the two halves of the pair above: 0xD835 followed by 0xDC00 encodes U+1D400.
    const std::u16string high(1, char16_t(0xD835));
    const std::u16string low(1, char16_t(0xDC00));
    EXPECT_EQ(gf::measure(high).cx, 0);
    EXPECT_EQ(gf::measure(low).cx, 0);
    // A reversed pair is two lone surrogates.
    EXPECT_EQ(gf::measure(low + high).cx, 0);
    EXPECT_EQ(gf::measure(u"a" + high + u"b").cx, gf::measure(u"ab").cx);
    // The first high surrogate is followed by another high one, so it is dropped alone and must
    // not swallow the start of the valid pair.
    EXPECT_EQ(gf::measure(high + pair).cx, pair_width);

    surface s(40, 30);
    gf::draw(low + high + high, s.view(), 2, 2, {0, 0, 40, 30});
    EXPECT_TRUE(empty(s.touched(0)));
}

TEST(GuiFont, DrawsBlackPremultipliedOnTransparentAndOnWhite)
{
    surface clear(60, 24);
    gf::draw(u"Hg&", clear.view(), 3, 2, {0, 0, 60, 24});
    const gf::clip_rect ink = clear.touched(0);
    ASSERT_FALSE(empty(ink));
    EXPECT_GE(ink.left, 3);
    EXPECT_LE(ink.right, 3 + gf::measure(u"Hg&").cx + 1);
    EXPECT_GE(ink.top, 2);
    // The y given to draw is the top of the line, not the baseline, so ink lies between 2 and 2
    // plus the line height.
    EXPECT_LE(ink.bottom, 2 + gf::line_height());
    bool some_opaque = false;
    for (int y = 0; y < clear.height; ++y)
        for (int x = 0; x < clear.width; ++x) {
            const std::uint8_t* p = clear.at(x, y);
            // Premultiplied black is zero in the colour bytes at any coverage; only the fourth
            // byte, alpha, shows the glyph.
            EXPECT_EQ(p[0] | p[1] | p[2], 0) << "black ink at " << x << "," << y;
            some_opaque |= p[3] == 255;
        }
    EXPECT_TRUE(some_opaque);

    surface white(60, 24, 255);
    gf::draw(u"Hg&", white.view(), 3, 2, {0, 0, 60, 24});
    for (int y = 0; y < white.height; ++y)
        for (int x = 0; x < white.width; ++x) {
            const std::uint8_t* p = white.at(x, y);
            // Black over opaque white stays opaque, and equal colour bytes mean the edges are
            // smoothed in grey, without coloured fringes.
            EXPECT_EQ(p[3], 255);
            EXPECT_EQ(p[0], p[2]);
            EXPECT_EQ(p[0], p[1]);
        }
    // Ink lands in the same places on either background.
    const gf::clip_rect on_white = white.touched(255);
    EXPECT_EQ(on_white.left, ink.left);
    EXPECT_EQ(on_white.right, ink.right);
}

TEST(GuiFont, DrawingStaysInsideClipAndSurface)
{
    struct clip_case {
        gf::clip_rect clip;
        int x, y;
    };
    // clang-format off
    const clip_case cases[] = {
        {{10, 4, 20, 12}, 2, 0},     // narrow clip inside the surface
        {{-50, -50, 500, 500}, -6, -5}, // clip larger than the surface, text off its corner
        {{0, 0, 40, 20}, 30, 12},    // text running off the right and bottom
        {{15, 5, 10, 20}, 0, 0},     // inverted clip: nothing
    };
    // clang-format on
    for (const auto& c : cases) {
        surface s(40, 20);
        gf::draw(u"WWWWWWWW", s.view(), c.x, c.y, c.clip);
        const gf::clip_rect r = s.touched(0);
        if (empty(r))
            continue;
        // The allowed area is the clip cut to the surface: for the clip from -50 to 500 that is 0
        // to 40 across and 0 to 20 down.
        EXPECT_GE(r.left, std::max(c.clip.left, 0));
        EXPECT_GE(r.top, std::max(c.clip.top, 0));
        EXPECT_LE(r.right, std::min(c.clip.right, 40));
        EXPECT_LE(r.bottom, std::min(c.clip.bottom, 20));
    }
    // The loop skips empty results, so a draw that did nothing would pass it; this case requires
    // ink.
    surface s(40, 20);
    gf::draw(u"WWWWWWWW", s.view(), 2, 0, {10, 4, 20, 12});
    EXPECT_FALSE(empty(s.touched(0))) << "a clip across the text still shows part of it";
}

TEST(GuiFont, StrideLeavesPaddingAlone)
{
    // Each row is 120 bytes of pixels and 12 of padding, 132 in all. Bytes 120 to 131 must keep
    // their 0x5A.
    const int width = 30, height = 18, stride = width * 4 + 12;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * height, 0x5A);
    for (int y = 0; y < height; ++y)
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(y) * stride, width * 4, 0);
    gf::draw(u"MMMMMM", {bytes.data(), width, height, stride}, 0, 0, {0, 0, 1000, 1000});
    for (int y = 0; y < height; ++y)
        for (int b = width * 4; b < stride; ++b)
            ASSERT_EQ(bytes[static_cast<std::size_t>(y) * stride + b], 0x5A);
}

TEST(GuiFont, MissingFileThrowsAndRecovers)
{
    test_support::temp_dir dir;
    // Selecting a file does not report the problem; the error comes from the first call that needs
    // the font.
    gf::set_font_file(dir.path() / "absent.ttf");
    EXPECT_THROW(gf::measure(u"a"), std::runtime_error);
    test_support::write_file(dir.path() / "bad.ttf", "not a font at all");
    gf::set_font_file(dir.path() / "bad.ttf");
    try {
        gf::line_height();
        ADD_FAILURE() << "a damaged font file was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The font file " + (dir.path() / "bad.ttf").string() + " is damaged: it is not a font.");
    }
    gf::set_font_file({});
    EXPECT_GT(gf::measure(u"a").cx, 0);
}

TEST(GuiFont, AFileThatIsNoRegularFileThrowsNamingIt)
{
    namespace fs = std::filesystem;
    test_support::temp_dir dir;
    // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero has no end,
    // so a loader that simply read them would hang here instead of failing.
    const auto fifo = dir.path() / "fifo.ttf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zero = dir.path() / "zero.ttf";
    fs::create_symlink("/dev/zero", zero);
    const auto folder = dir.path() / "folder.ttf";
    fs::create_directory(folder);
    const auto big = dir.path() / "big.ttf";
    test_support::write_file(big, "");
    // 65 MiB, refused for its size although it is a regular file.
    fs::resize_file(big, 65u << 20); // sparse
    for (const auto& file : {fifo, zero, folder, big}) {
        gf::set_font_file(file);
        try {
            gf::line_height();
            ADD_FAILURE() << file << " was accepted";
        } catch (const std::runtime_error& e) {
            // Only the beginning shared by the four messages is compared, since the reason after
            // it depends on the kind of file.
            EXPECT_NE(std::string(e.what()).find("The font file " + file.string() + " cannot be read: it is"),
                      std::string::npos)
                << e.what();
        }
    }
    gf::set_font_file({});
    EXPECT_GT(gf::measure(u"a").cx, 0);
}

// Chinese and Japanese names: DejaVu Sans has none of these characters, so
// without a face of the system's each would be the same empty box.
TEST(GuiFont, CharactersTheFaceLacksComeFromASystemFace)
{
    const std::u16string names[] = {u"\u738B", u"\u674E", u"\u3072", u"\u30AB"}; // wang, li, hi, ka
    std::vector<std::vector<std::uint8_t>> drawn;
    for (const std::u16string& name : names) {
        surface s(30, 24);
        gf::draw(name, s.view(), 2, 2, {0, 0, 30, 24});
        EXPECT_FALSE(empty(s.touched(0)));
        // Compared before its own picture is added, so each name is checked against the earlier
        // ones only. Placeholder boxes would be identical and fail here.
        for (const auto& other : drawn)
            EXPECT_NE(other, s.bytes) << "two different characters drew the same picture";
        drawn.push_back(s.bytes);
        // Full-width characters, about as wide as the line is high.
        EXPECT_GE(gf::measure(name).cx, gf::line_height() - 4);
    }
    // Mixed with Latin letters, those still come from the GUI font.
    EXPECT_EQ(gf::measure(u"Ab" + names[0]).cx, gf::measure(u"Ab").cx + gf::measure(names[0]).cx);
}
