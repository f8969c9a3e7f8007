#include "foundation/text_wrapper.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using text_algorithms::text_wrapper;

namespace {

// Every code unit is 10 px wide except a space, which is 4 px; the counter
// shows how often the wrapper measured.
struct fixed_measure {
    int* calls;
    void operator()(const std::u16string& text, notus::size& size) const
    {
        ++*calls;
        size.cx = 0;
        for (char16_t c : text)
            size.cx += c == u' ' ? 4 : 10;
        size.cy = 16;
    }
};

std::vector<std::u16string> wrapped(const std::u16string& text, int width)
{
    text_wrapper w;
    w.set_width(width);
    w.split(text);
    int calls = 0;
    w.wrap(fixed_measure{&calls});
    return w.lines();
}

std::string narrow(const std::vector<std::u16string>& lines)
{
    std::string out;
    for (const std::u16string& line : lines) {
        out += '[';
        for (char16_t c : line)
            out += static_cast<char>(c);
        out += ']';
    }
    return out;
}

} // namespace

TEST(TextWrapper, SplitMakesOneAtomPerSeparatorAndPerRunOfWordCharacters)
{
    text_wrapper w;
    w.split(u"ab  c\td\r\n\u00A0e");
    std::vector<int> kinds;
    std::vector<std::u16string> texts;
    for (const auto& a : w.atoms()) {
        kinds.push_back(a->kind);
        texts.push_back(a->text);
    }
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 1, 0, 2, 0, 3, 4, 0}));
    // A no-break space is a word character like any other.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"ab", u" ", u" ", u"c", u"    ", u"d", u"", u"", u"\u00A0e"}));

    w.split(u"");
    EXPECT_TRUE(w.atoms().empty());
}

TEST(TextWrapper, WrapsByTheSummedWidthsOfAtoms)
{
    struct wrap_case {
        const char16_t* text;
        int width;
        const char* lines;
    };
    // Words are 10 px per letter, a space 4 px, a tab 40 px.
    const wrap_case cases[] = {
        {u"", 100, ""},
        {u"ab cd", 100, "[ab cd]"},
        // "ab" + " " = 24 stays below 25; adding "cd" reaches 44.
        {u"ab cd", 25, "[ab ][cd]"},
        // Exactly equal to the limit does not fit.
        {u"ab", 20, "[ab]"},
        {u"ab c", 34, "[ab ][c]"},
        {u"ab c", 35, "[ab c]"},
        {u"ab\r\n\r\ncd", 100, "[ab][][cd]"},
        {u"ab\ncd", 100, "[abcd]"},
        {u"ab\r", 100, "[ab]"},
        {u"\r", 100, "[]"},
        {u"   ab", 100, "[ab]"},
        {u"\tab", 100, "[    ab]"},
        // A word wider than the limit stands alone; the space after it goes.
        {u"a bcdefgh i j", 40, "[a ][bcdefgh][i j]"},
        // A width below one word gives one word per line, never a loop.
        {u"ab cd ef", 5, "[ab][cd][ef]"},
        {u"ab cd\tef", 0, "[ab][cd][    ][ef]"},
        {u"ab cd", -7, "[ab][cd]"},
        // Leading spaces are dropped after a carriage return and after a break.
        {u"ab\r  cd  ef", 40, "[ab][cd  ][ef]"},
    };
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.width << ", case \"" << c.lines << "\"");
        EXPECT_EQ(narrow(wrapped(c.text, c.width)), c.lines);
    }
}

TEST(TextWrapper, MeasuresEachWordTabAndInnerSpaceOnceAndRewrapsWithoutSplitting)
{
    text_wrapper w;
    w.split(u"  ab cd\tef\r\n gh");
    w.set_width(1000);
    int calls = 0;
    w.wrap(fixed_measure{&calls});
    EXPECT_EQ(calls, 6); // ab, space, cd, tab, ef, gh; the leading spaces never
    EXPECT_EQ(w.line_count(), 2u);

    w.set_width(30);
    w.wrap(fixed_measure{&calls});
    EXPECT_EQ(narrow(w.lines()), "[ab ][cd][    ][ef][gh]");
}

TEST(TextWrapper, EmptyMeasureThrowsAtTheFirstAtomThatNeedsIt)
{
    text_wrapper w;
    w.set_width(100);
    w.split(u"\r  \r\n");
    w.wrap(text_wrapper::measure_function()); // nothing to measure
    EXPECT_EQ(w.line_count(), 2u);

    w.split(u"\rword");
    try {
        w.wrap(text_wrapper::measure_function());
        FAIL() << "nothing thrown";
    } catch (const ttl::func::exception& e) {
        EXPECT_STREQ(e.what(), "ttl::func::function error");
    }
    EXPECT_EQ(w.line_count(), 1u); // the lines made before it stay
}

TEST(TextWrapper, LineLookupAndCurrentLineRefuseIndexesPastTheEnd)
{
    text_wrapper w;
    EXPECT_NO_THROW(w.set_current_line(0)); // the current value, even without lines
    EXPECT_THROW(w.set_current_line(1), std::range_error);
    EXPECT_THROW(w.line(0), std::out_of_range);

    w.set_width(25);
    w.split(u"ab cd ef");
    int calls = 0;
    w.wrap(fixed_measure{&calls});
    ASSERT_EQ(w.line_count(), 3u);
    EXPECT_EQ(w.line(2), u"ef");
    EXPECT_THROW(w.line(3), std::out_of_range);

    w.set_current_line(2);
    try {
        w.set_current_line(3);
        FAIL() << "nothing thrown";
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "Index out of range.");
    }
    EXPECT_EQ(w.current_line(), 2u);

    // Neither split nor wrap moves the cursor.
    w.split(u"x");
    w.wrap(fixed_measure{&calls});
    EXPECT_EQ(w.current_line(), 2u);
}
