#include "gui/controls/help_page.hpp"
#include "gui/controls/scrolled_text.hpp"

#include "foundation/utf.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "tests/support/test_support.hpp"
#include "surface_pixels.hpp"
#include "tests/support/measure8.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sys/stat.h>
#include <string>
#include <vector>

using namespace notus::ownerdraw;
using html::control_model;
using test_support::measure8;

namespace {

// What the page became: "t:<text>" per text row, "br", "img:<alt>:<height>".
std::vector<std::string> walk(const std::string& page, const std::filesystem::path& folder = {}, int width = 200)
{
    control_model m;
    m.parse(page, folder);
    m.build_elements(width, measure8);
    std::vector<std::string> out;
    for (const html::element& e : m.elements()) {
        if (const auto* t = std::get_if<html::text_element>(&e))
            out.push_back("t:" + wstring_to_utf8(t->text));
        else if (std::holds_alternative<html::break_element>(e))
            out.push_back("br");
        else if (const auto* i = std::get_if<html::image_element>(&e))
            out.push_back("img:" + wstring_to_utf8(i->alt) + ":" + std::to_string(i->bitmap->height()));
    }
    return out;
}

using lines = std::vector<std::string>;

// A folder with a 30 x 40 opaque red picture "pic.bmp" in "images/".
class HelpFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.path() / "images");
        notus::traits::device::offscreen pic(30, 40);
        pic.clear(agg::rgba8(255, 0, 0, 255));
        std::ofstream(dir.path() / "images" / "pic.bmp", std::ios::binary) << encode_bitmap(pic);
        std::ofstream(dir.path() / "outside.bmp", std::ios::binary) << encode_bitmap(pic);
    }
    std::filesystem::path folder() const { return dir.path() / "help"; }
    test_support::temp_dir dir;
};

} // namespace

TEST(HelpPage, WhatEachElementBecomes)
{
    struct row {
        const char* page;
        lines expected;
    };
    const std::vector<row> rows = {
        {"<page/>", {}},
        {"<page><p></p><p><!-- c -->text</p><p><b>bold</b> text</p></page>", {}},
        {"<page><p>before<br/>after</p></page>", {"t:before"}},
        {"<page><p>   </p></page>", {}},
        {"<page><br/><br/></page>", {"br", "br"}},
        {"<page>loose text<p>one</p><!-- x --></page>", {"t:one"}},
        // Names are exact: anything else is passed over, the rest still read.
        {"<page><P>caps</P><p>kept</p><IMG src='x'/><script>x</script><BR/><br/></page>", {"t:kept", "br"}},
        {"<?xml version='1.0'?><!-- lead --><page><p>one</p></page><p>after the root</p>", {"t:one"}},
        // Bytes that are not UTF-8 are refused before the XML library reads
        // them, as in every other document: the page shows nothing.
        {"<page><p>ok</p><p>bad \xC3\x28 bytes</p><p>also ok</p></page>", {}},
        // Wrapped below 200 pixels, 25 characters.
        {"<page><p>aaaaaaaaaa bbbbbbbbbb cccccccccc</p></page>", {"t:aaaaaaaaaa bbbbbbbbbb ", "t:cccccccccc"}},
    };
    for (const row& r : rows)
        EXPECT_EQ(walk(r.page), r.expected) << r.page;
}

TEST(HelpPage, LineEndsInsideAParagraph)
{
    // CR LF ends a row at every source line; a line break right after the
    // opening tag gives an empty first row. LF alone runs the lines together.
    EXPECT_EQ(walk("<page><p>\r\none\r\ntwo</p></page>"), (lines{"t:", "t:one", "t:two"}));
    EXPECT_EQ(walk("<page><p>one\ntwo</p></page>"), (lines{"t:onetwo"}));
}

TEST(HelpPage, PagesThatDoNotParseShowEmpty)
{
    struct row {
        const char* page;
        bool parses;
    };
    const row rows[] = {
        {"", false},
        {"no xml at all", false},
        {"<page><p>unclosed</page>", false},
        {"<page><p>one</p><p>two", false},
        // A document without a root element reads, but holds no page.
        {"<!-- only a comment -->", true},
    };
    for (const row& r : rows) {
        control_model m;
        EXPECT_EQ(m.parse(r.page, {}), r.parses) << r.page;
        m.build_elements(200, measure8);
        EXPECT_TRUE(m.elements().empty()) << r.page;
        m.layout_elements(16);
        EXPECT_EQ(m.line_count(), 1);
    }
    // Nesting deep enough to exhaust the parser's stack is refused first.
    std::string deep = "<page>";
    for (int i = 0; i < 100000; ++i)
        deep += "<d>";
    control_model m;
    EXPECT_FALSE(m.parse(deep, {}));
}

TEST(HelpPage, ParsingLeavesOtherXmlReadersAlone)
{
    const bool before = TiXmlBase::IsWhiteSpaceCondensed();
    control_model m;
    m.parse("<page><p>a   b</p></page>", {});
    EXPECT_EQ(TiXmlBase::IsWhiteSpaceCondensed(), before);
    m.build_elements(400, measure8);
    EXPECT_EQ(walk("<page><p>a   b</p></page>", {}, 400), (lines{"t:a   b"}));
}

TEST(HelpPage, PicturePathsStayInsideTheFolder)
{
    const std::filesystem::path folder = "/res";
    struct row {
        const char* src;
        const char* path; // "" when refused
    };
    const std::vector<row> rows = {
        {"pic.bmp", "/res/pic.bmp"},
        {"images/pic.bmp", "/res/images/pic.bmp"},
        {"images\\pic.bmp", "/res/images/pic.bmp"},
        {"images/../pic.bmp", "/res/pic.bmp"},
        {"", ""},
        {"/etc/passwd", ""},
        {"\\etc\\passwd", ""},
        {"../outside.bmp", ""},
        {"..\\outside.bmp", ""},
        {"images/../../outside.bmp", ""},
        {".", ""},
    };
    for (const row& r : rows) {
        const auto p = html::picture_path(folder, r.src);
        EXPECT_EQ(p ? p->string() : "", r.path) << r.src;
    }
}

TEST_F(HelpFolder, PicturesLoadOnlyFromInsideTheFolder)
{
    std::filesystem::create_directories(folder());
    std::filesystem::copy(dir.path() / "images", folder() / "images");
    const std::string page = "<page><img src='images/pic.bmp' alt='A picture'/><img src='images/missing.bmp' "
                             "alt='gone'/><img alt='no src'/><img src='../outside.bmp' alt='out'/><img src='" +
                             (dir.path() / "outside.bmp").string() + "' alt='abs'/><p>after</p></page>";
    EXPECT_EQ(walk(page, folder()), (lines{"img:A picture:40", "t:after"}));
}

TEST_F(HelpFolder, LayoutStacksRowsAndPictures)
{
    control_model m;
    m.parse("<page><p>one</p><img src='images/pic.bmp'/><p>two</p><br/></page>", dir.path());
    m.build_elements(200, measure8);
    m.layout_elements(16);
    std::vector<int> bottoms;
    for (const auto& e : m.elements())
        bottoms.push_back(html::bottom_of(e));
    EXPECT_EQ(bottoms, (std::vector<int>{16, 56, 72, 88}));
    EXPECT_EQ(m.total_height(), 88);
    EXPECT_EQ(m.line_count(), 6); // 88 / 16 + 1

    EXPECT_THROW(m.set_current_line(6), std::range_error);
    m.set_current_line(5);
    EXPECT_EQ(m.current_line(), 5u);

    control_model empty;
    EXPECT_NO_THROW(empty.set_current_line(0));
    EXPECT_THROW(empty.set_current_line(1), std::range_error);

    // No line height: nothing is placed and nothing divides by it.
    m.layout_elements(0);
    EXPECT_EQ(m.total_height(), 0);
    EXPECT_EQ(m.line_count(), 1);
}

TEST(HelpViewer, RowsCountAndScrollRange)
{
    struct row {
        int paragraphs;
        int view_height;
        int rows, count, page;
        int steps; // Down presses that scroll
    };
    const std::vector<row> rows = {
        {0, 200, 10, 1, 1, 0}, // an empty page: nothing scrolls
        {5, 200, 10, 6, 6, 0}, // 16-pixel rows in 200 pixels: 10 rows of 20
        {30, 200, 10, 31, 10, 21},
        {3, 10, 0, 4, 0, 0}, // lower than one row: the bar cannot move
    };
    for (const row& r : rows) {
        std::string page = "<page>";
        for (int i = 0; i < r.paragraphs; ++i)
            page += "<p>line</p>";
        page += "</page>";
        control_model m;
        m.parse(page, {});
        scrollbar_model bar;
        int visible = -1;
        update_help_page(m, bar, 300, r.view_height, 16, visible, measure8);
        EXPECT_EQ(visible, r.rows) << r.paragraphs;
        EXPECT_EQ(bar.maximum, r.count) << r.paragraphs;
        EXPECT_EQ(bar.page, r.page) << r.paragraphs;

        // Down goes on while page + line < count.
        std::size_t line = m.current_line();
        int steps = 0;
        while (scroll_by_key(key_down, line, static_cast<std::size_t>(m.line_count()), bar) ==
               scroll_key_result::scrolled) {
            m.set_current_line(static_cast<std::uint32_t>(line));
            ++steps;
        }
        EXPECT_EQ(steps, r.steps) << r.paragraphs;
        EXPECT_EQ(bar.position, static_cast<int>(line));
    }
}

TEST_F(HelpFolder, APictureCutByTheScrollOffsetIsDrawnShiftedUp)
{
    using namespace notus::impl::details;
    replace_screen_device(120, 100);
    screen_device()->clear(agg::rgba8(255, 255, 255, 255));
    control_model m;
    m.parse("<page><p>a</p><p>b</p><img src='images/pic.bmp' alt='x'/><p>c</p></page>", dir.path());
    m.build_elements(200, measure8);
    m.layout_elements(16); // bottoms 16, 32, 72, 88
    m.set_current_line(3); // offset 48: 16 of the picture's 40 rows scrolled away
    const notus::gdi::paint_origin origin{10, 20};
    html::paint_elements(origin, 100, 60, m);

    using surface_pixels::at;
    using surface_pixels::bgra;
    const bgra red{0, 0, 255, 255};
    const bgra white{255, 255, 255, 255};
    // Pictures stand as far in as the text lines.
    const int x = 10 + notus::ownerdraw::text_side_inset;
    EXPECT_EQ(at(*screen_device(), x, 20), red);           // the view's top row
    EXPECT_EQ(at(*screen_device(), x + 29, 20 + 23), red); // the picture's last row
    EXPECT_EQ(at(*screen_device(), x, 20 + 24), white);    // below it: row "c" begins
    EXPECT_EQ(at(*screen_device(), x, 19), white);         // nothing above the view
    EXPECT_EQ(at(*screen_device(), x - 1, 20 + 5), white); // nothing left of the picture
    screen_device().reset();
    current_target().reset();
}

// A page or picture is outside bytes: whatever stands in its place (a FIFO
// that nobody writes, a device that never ends, a file far too large) is
// refused at once as a missing one is, and the rest of the page shows.
TEST_F(HelpFolder, WhatIsNoHelpFileIsRefusedAtOnce)
{
    const std::filesystem::path d = dir.path();
    ASSERT_EQ(mkfifo((d / "fifo.xml").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((d / "images" / "fifo.bmp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", d / "zero.xml");
    std::filesystem::create_symlink("/dev/zero", d / "images" / "zero.bmp");
    // Both a clean page and a valid picture, only larger than any help file.
    test_support::write_file(d / "huge.xml",
                             "<page><p>" + std::string(control_model::max_page_bytes, 'x') + "</p></page>");
    notus::traits::device::offscreen big(1100, 1000);
    big.clear(agg::rgba8(0, 0, 255, 255));
    test_support::write_file(d / "images" / "big.bmp", encode_bitmap(big));
    ASSERT_GT(std::filesystem::file_size(d / "images" / "big.bmp"), control_model::max_picture_bytes);
    test_support::write_file(d / "small.xml", "<page><p>fits</p></page>");

    // clang-format off
    const struct {
        const char* page;
        bool loads;
    } pages[] = {
        {"small.xml", true},
        {"fifo.xml",  false},
        {"zero.xml",  false},
        {"huge.xml",  false},
        {"images",    false}, // a folder
        {"missing.xml", false},
    };
    // clang-format on
    for (const auto& p : pages) {
        control_model m;
        EXPECT_EQ(m.load(d / p.page, d), p.loads) << p.page;
        m.build_elements(200, measure8);
        EXPECT_EQ(m.elements().size(), p.loads ? 1u : 0u) << p.page;
    }

    for (const char* src : {"images/fifo.bmp", "images/zero.bmp", "images/big.bmp"})
        EXPECT_EQ(walk(std::string("<page><img src='") + src + "' alt='x'/><p>after</p></page>", d), (lines{"t:after"}))
            << src;
}

TEST_F(HelpFolder, APictureShownManyTimesIsReadOnce)
{
    std::string page = "<page>";
    for (int i = 0; i < 10000; ++i)
        page += "<img src='images/pic.bmp'/><img src='images\\pic.bmp'/>";
    page += "<img src='images/../images/pic.bmp'/></page>";
    control_model m;
    ASSERT_TRUE(m.parse(page, dir.path()));
    m.build_elements(200, measure8);
    ASSERT_EQ(m.elements().size(), 20001u);
    std::set<const void*> bitmaps;
    for (const auto& e : m.elements())
        bitmaps.insert(std::get<html::image_element>(e).bitmap.get());
    EXPECT_EQ(bitmaps.size(), 1u);
    m.layout_elements(16);
    EXPECT_EQ(m.total_height(), 20001 * 40);
}
