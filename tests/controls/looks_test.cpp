#include "gui/controls/paints.hpp"

#include "graphics/devices.hpp"
#include "graphics/image_cache.hpp"
#include "gui/controls/scrolled_text.hpp"
#include "platform/gui_font.hpp"
#include "surface_pixels.hpp"

#include <gtest/gtest.h>

using namespace notus::ownerdraw;
using notus::impl::details::current_target;
using notus::impl::details::replace_screen_device;
using notus::impl::details::screen_device;
using surface_pixels::at;
using surface_pixels::bgra;

namespace {

bool orange(bgra p)
{
    return p.r > 230 && p.g > 130 && p.g < 175 && p.b < 40;
}
bool white(bgra p)
{
    return p == bgra{255, 255, 255, 255};
}
// The light green-grey panel of lists, text boxes and the help viewer, at
// alpha 216 over white.
bool panel(bgra p)
{
    return p.r > 215 && p.r < 231 && p.g > 234 && p.g < 249 && p.b > 224 && p.b < 240;
}
// A dark outline (one of the two frame greens/blues at high alpha).
bool dark(bgra p)
{
    return p.r < 110 && p.g < 120;
}

// A white 200 x 150 back buffer; the control stands at (10, 20).
class Looks : public ::testing::Test {
protected:
    void SetUp() override
    {
        replace_screen_device(200, 150);
        screen_device()->clear(agg::rgba8(255, 255, 255, 255));
        image_cache::entries().clear();
    }
    void TearDown() override
    {
        image_cache::entries().clear();
        screen_device().reset();
        current_target().reset();
    }
    bgra px(int x, int y) const { return at(*screen_device(), origin.x + x, origin.y + y); }
    const notus::gdi::paint_origin origin{10, 20};
};

} // namespace

TEST_F(Looks, ButtonCornersFollowTheHeight)
{
    struct row {
        int height;
        double radius, width;
    };
    for (const row r : {row{12, 4, 1}, row{13, 7, 2}, row{26, 7, 2}, row{27, 10, 4}, row{60, 10, 4}}) {
        const looks::corner c = looks::button_corner(r.height);
        EXPECT_EQ(c.radius, r.radius) << r.height;
        EXPECT_EQ(c.width, r.width) << r.height;
    }
    // The focus ring is centred on the inner rectangle's left edge at x = 3:
    // 4 pixels wide it covers x = 1 to 4, 2 wide only x = 2 and 3.
    looks::push_button(origin, 80, 40, u"", false, true);
    EXPECT_TRUE(orange(px(4, 20))) << px(4, 20);
    EXPECT_TRUE(orange(px(1, 20))) << px(1, 20);
    EXPECT_FALSE(orange(px(0, 20)));
    EXPECT_FALSE(orange(px(3, 3))); // the corner is rounded away

    screen_device()->clear(agg::rgba8(255, 255, 255, 255));
    looks::push_button(origin, 80, 20, u"", false, true);
    EXPECT_TRUE(orange(px(3, 10))) << px(3, 10);
    EXPECT_FALSE(orange(px(4, 10))) << px(4, 10);
    EXPECT_FALSE(orange(px(1, 10)));

    // Without the focus there is no ring, only the translucent face.
    screen_device()->clear(agg::rgba8(255, 255, 255, 255));
    looks::push_button(origin, 80, 20, u"", false, false);
    EXPECT_FALSE(orange(px(3, 10)));
    EXPECT_FALSE(white(px(40, 10)));
    EXPECT_TRUE(white(px(0, 10)));
}

TEST_F(Looks, PanelsFramesAndTheFocusFrame)
{
    for (bool focused : {false, true}) {
        screen_device()->clear(agg::rgba8(255, 255, 255, 255));
        looks::list_panel(origin, 60, 40, focused);
        EXPECT_TRUE(dark(px(0, 20)));
        EXPECT_TRUE(dark(px(59, 20)));
        EXPECT_TRUE(dark(px(30, 39)));
        EXPECT_TRUE(white(px(60, 20))); // nothing past the control
        EXPECT_EQ(orange(px(1, 20)), focused);
        EXPECT_EQ(orange(px(58, 20)), focused);
        EXPECT_TRUE(panel(px(30, 20))) << px(30, 20);
    }
}

TEST_F(Looks, BoxedTextFrameMovesInWithText)
{
    looks::boxed_text(origin, 60, 30, u"");
    EXPECT_TRUE(dark(px(0, 15)));
    EXPECT_TRUE(dark(px(59, 15)));
    EXPECT_TRUE(white(px(1, 15)));

    screen_device()->clear(agg::rgba8(255, 255, 255, 255));
    looks::boxed_text(origin, 60, 30, u"Name");
    EXPECT_TRUE(white(px(0, 15)));
    EXPECT_TRUE(dark(px(1, 15)));
    EXPECT_TRUE(dark(px(58, 15)));
}

TEST_F(Looks, HighlightedRowIsWashedInsideTheList)
{
    radiobutton_model row;
    row.selected = true;
    looks::list_row(origin, {1, 0, 61, 25}, row);
    const bgra wash = px(30, 12);
    EXPECT_LT(wash.r, 255);
    EXPECT_GT(wash.r, 200);         // black at alpha 40 over white
    EXPECT_TRUE(white(px(58, 12))); // never past right - 3
    EXPECT_TRUE(white(px(1, 12)));
}

TEST_F(Looks, ScrollBarArrowsPointTheirWay)
{
    scrollbar_model model;
    scroll_bar_core bar(scroll_axis::vertical, model);
    bar.model().set_range(10, 4, 0);
    bar.resize(20, 100);
    looks::scroll_bar(origin, bar);
    // The up arrow's triangle (3, 15), (10, 6), (17, 15): dark at its tip's
    // foot, light at the same height beside it.
    EXPECT_TRUE(dark(px(10, 12))) << px(10, 12);
    EXPECT_FALSE(dark(px(4, 8)));
    // The down arrow's triangle points down: (3, 85), (10, 94), (17, 85).
    EXPECT_TRUE(dark(px(10, 88))) << px(10, 88);
    EXPECT_FALSE(dark(px(4, 92)));
    // The thumb fills 40 % of the track from its top, with a grip line.
    // The thumb: 24 of the 60 track pixels from its top, its grip line
    // across the middle.
    EXPECT_FALSE(white(px(10, 24)));
    EXPECT_FALSE(dark(px(10, 24)));
    EXPECT_TRUE(dark(px(10, 32))) << px(10, 32);
    // Below it the dark strip, inset by 6, shows through.
    EXPECT_TRUE(dark(px(10, 50)));
    EXPECT_TRUE(white(px(3, 50)));

    // A bar with no track shows its arrows and no thumb.
    screen_device()->clear(agg::rgba8(255, 255, 255, 255));
    scrollbar_model flat_model;
    scroll_bar_core flat(scroll_axis::vertical, flat_model);
    flat.model().set_range(10, 4, 0);
    flat.resize(20, 40);
    looks::scroll_bar(origin, flat);
    EXPECT_EQ(flat.geometry().thumb().height(), 0);
    EXPECT_TRUE(dark(px(10, 12)));
}

TEST_F(Looks, TheCheckMarkShowsOnlyWhenChecked)
{
    looks::checkbox(origin, 120, 24, u"", false, false);
    const bgra unchecked = px(11, 13);
    screen_device()->clear(agg::rgba8(255, 255, 255, 255));
    looks::checkbox(origin, 120, 24, u"", true, true);
    EXPECT_TRUE(dark(px(11, 13))) << px(11, 13);
    EXPECT_FALSE(dark(unchecked)) << unchecked;
    // The focus outline of the background: a one-pixel orange line across
    // the pixel edge at y = 4, so pixel 4 holds half of it.
    EXPECT_GT(px(60, 4).r, 230);
    EXPECT_LT(px(60, 4).b, 150) << px(60, 4);
}

// A paint of a text box reads the rows it shows and no more of its text: a
// long text costs each paint what its visible rows cost.
TEST_F(Looks, TextBoxPaintReadsOnlyTheRowsItShows)
{
    std::u16string text;
    for (int i = 0; i < 2000; ++i)
        text += u"Creatures walk the shortest free path. ";
    textbox_model model;
    model.set_text(text);
    scrollbar_model bar;
    int rows = 0;
    update_textbox(model, bar, 180, 100, 16, rows, html::gui_font_measure());
    ASSERT_EQ(rows, 5);
    std::uint64_t shown = 0;
    for (std::size_t i = 0; i < 5; ++i)
        shown += model.wrapper.lines()[i].size();
    const std::uint64_t before = platform::gui_font::work_done().characters;
    looks::textbox(origin, 180, 100, model, false);
    // Each shown character once, and one for the height of a row.
    EXPECT_LE(platform::gui_font::work_done().characters - before, shown + 1);
}

TEST_F(Looks, PlainLabelWrapsItsWordsIntoACentredBlock)
{
    struct wrap_case {
        const char16_t* text;
        int width;
        int lines;
    };
    // clang-format off
    const wrap_case cases[] = {
        {u"Go on?",                                            180, 1},
        {u"A game is in progress. Go on?",                     120, 2},
        {u"A game is in progress. Watching a replay ends it.", 120, 4},
    };
    // clang-format on
    const int h = 100;
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        screen_device()->clear(agg::rgba8(255, 255, 255, 255));
        looks::label(origin, c.width, h, c.text);
        // The bands of rows that hold ink, and no ink beside the label.
        int bands = 0, first = -1, last = -1;
        bool in_band = false;
        for (int y = 0; y < h; ++y) {
            bool ink = false;
            for (int x = 0; x < c.width; ++x)
                ink = ink || !white(px(x, y));
            if (ink && !in_band) {
                ++bands;
                if (first < 0)
                    first = y;
            }
            if (ink)
                last = y;
            in_band = ink;
            for (int x = c.width - 2; x < c.width + 20; ++x)
                EXPECT_TRUE(white(px(x, y))) << x << "," << y;
        }
        EXPECT_EQ(bands, c.lines);
        // The block stands in the middle of the label's height.
        EXPECT_NEAR(first + last, h, 8);
    }
}
