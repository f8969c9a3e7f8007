#include "gui/controls/scrolled_text.hpp"

#include "graphics/primitives.hpp"
#include "tests/support/measure8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace notus::ownerdraw;
using test_support::measure8;

namespace {

// n words of 9 characters, one per line in a box 100 wide (a word and a
// space do not fit twice below 98 pixels).
std::u16string words(int n)
{
    std::u16string t;
    for (int i = 0; i < n; ++i)
        t += u"abcdefgh" + std::u16string(1, u'0' + i % 10) + u" ";
    return t;
}

struct box {
    textbox_model model;
    scrollbar_model bar;
    int rows = -1;
    int height;

    explicit box(int h) : height(h) {}
    bool show(const std::u16string& text)
    {
        model.set_text(text);
        return update_textbox(model, bar, 100, height, 16, rows, measure8);
    }
    // A key as the manager runs it: the bar's answer moves the current line.
    scroll_key_result key(int k)
    {
        std::size_t line = model.wrapper.current_line();
        const scroll_key_result r = scroll_by_key(k, line, model.wrapper.line_count(), bar);
        model.wrapper.set_current_line(line);
        return r;
    }
};

} // namespace

TEST(TextBox, WrapsOnceAndSetsTheRange)
{
    struct row {
        int words, height;
        int lines, rows, page;
    };
    const row rows[] = {
        {0, 80, 0, 4, 0}, // empty: a range of (0, 0, 0)
        {3, 80, 3, 4, 3}, // fits: page = lines
        {10, 80, 10, 4, 4},
        {10, 19, 10, 0, 0}, // lower than one pitch
    };
    for (const row& r : rows) {
        box b(r.height);
        b.show(words(r.words));
        EXPECT_EQ(b.model.wrapper.line_count(), static_cast<std::size_t>(r.lines)) << r.words;
        EXPECT_EQ(b.rows, r.rows) << r.words;
        EXPECT_EQ(b.bar.maximum, r.lines) << r.words;
        EXPECT_EQ(b.bar.page, r.page) << r.words;
        EXPECT_EQ(b.bar.position, 0);
    }
}

TEST(TextBox, ArrowsScrollUntilTheLastPageShows)
{
    box b(80); // 4 rows
    b.show(words(10));
    int downs = 0;
    while (b.key(key_down) == scroll_key_result::scrolled)
        ++downs;
    EXPECT_EQ(downs, 6);
    EXPECT_EQ(b.model.wrapper.current_line(), 6u); // lines 6 to 9 shown
    EXPECT_EQ(b.bar.position, 6);
    EXPECT_EQ(b.key(key_down), scroll_key_result::nothing);

    EXPECT_EQ(b.key(key_up), scroll_key_result::scrolled);
    EXPECT_EQ(b.model.wrapper.current_line(), 5u);
    EXPECT_EQ(b.key(key_left), scroll_key_result::focus_previous_group);
    EXPECT_EQ(b.key(key_right), scroll_key_result::focus_next_group);
    EXPECT_EQ(b.model.wrapper.current_line(), 5u);

    box fits(80);
    fits.show(words(3));
    EXPECT_EQ(fits.key(key_down), scroll_key_result::nothing);
    EXPECT_EQ(fits.key(key_up), scroll_key_result::nothing);
}

TEST(TextBox, ANewTextAfterScrollingKeepsThePositionInItsRange)
{
    box b(80);
    b.show(words(20));
    for (int i = 0; i < 14; ++i)
        b.key(key_down);
    EXPECT_EQ(b.bar.position, 14);

    EXPECT_TRUE(b.show(words(8))); // last first position now 4
    EXPECT_EQ(b.bar.position, 4);
    EXPECT_EQ(b.model.wrapper.current_line(), 4u);

    EXPECT_TRUE(b.show(u""));
    EXPECT_EQ(b.bar.position, 0);
    EXPECT_EQ(b.model.wrapper.current_line(), 0u);
}

TEST(TextBox, TheDefaultFontGivesA20PixelPitch)
{
    // The layouts count on a 16-pixel line: a text box row is 20 pixels, a
    // 200-pixel help viewer has 10 rows.
    notus::size extent;
    get_text_extent(u"height", extent);
    EXPECT_EQ(extent.cy, 16);
    EXPECT_EQ(visible_rows(200, extent.cy), 10);
    // A row cut off at the bottom is not one shown: the bar's page counts
    // only whole rows.
    const std::pair<int, int> heights_and_rows[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {199, 9}, {-5, 0}};
    for (const auto& [height, rows] : heights_and_rows)
        EXPECT_EQ(visible_rows(height, extent.cy), rows) << height << " px";
    notus::size with_ampersand;
    get_text_extent(u"a&b", with_ampersand); // '&' is an ordinary character
    notus::size plain;
    get_text_extent(u"ab", plain);
    EXPECT_GT(with_ampersand.cx, plain.cx);
}
