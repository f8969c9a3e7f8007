/*
 * Checks the conversions between UTF-8 and UTF-16 at three levels: whole-string functions that
 * throw on malformed input, pointer-based routines that return a status and stop at the failing
 * character, and lenient helpers that mark broken units and carry on. Despite the wstring in their
 * names, the whole-string functions work with std::u16string. Most expectations are spelled out as
 * bytes or units, so a mistake made equally in both directions would still show.
 */
#include "foundation/utf.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Utf, RoundTripsEveryPlaneAndEmpty)
{
    const std::u16string samples[] = {
        u"", u"Player 1", u"Jörg Öström", u"日本語のテキスト", u"\U0001F600 smile", u"\U0010FFFF",
    };
    for (const auto& s : samples)
        EXPECT_EQ(utf8_to_wstring(wstring_to_utf8(s)), s);
}

TEST(Utf, SurrogatePairGivesFourBytes)
{
    EXPECT_EQ(wstring_to_utf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // Worked out: 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800
    // and its lower ten, 0x200, to 0xDC00, which gives D83D and DE00.
    EXPECT_EQ(utf8_to_wstring("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
    // Three bytes per unit is the worst case only for the basic plane.
    const std::u16string bmp(1000, u'\u20AC');
    EXPECT_EQ(wstring_to_utf8(bmp).size(), 3000u);
    // These 500 characters take 1000 units, as many as bmp, but a pair gives four bytes, so the
    // result is 500 * 4 = 2000 bytes against 1000 * 3 = 3000.
    std::u16string astral;
    for (int i = 0; i < 500; ++i)
        astral += u"\U0001F600";
    EXPECT_EQ(wstring_to_utf8(astral).size(), 2000u);
}

TEST(Utf, EmbeddedNulEndsTheResultButTheRestIsStillChecked)
{
    // The length is passed explicitly, since a string built from the bare literal would end at the
    // zero and the converter would never see the tail.
    EXPECT_EQ(utf8_to_wstring(std::string("ab\0cd", 5)), u"ab");
    EXPECT_THROW(utf8_to_wstring(std::string("ab\0\xC0\x80", 5)), std::invalid_argument);
    EXPECT_EQ(wstring_to_utf8(std::u16string(u"ab\0cd", 5)), "ab");
    EXPECT_THROW(wstring_to_utf8(std::u16string(u"ab\0\xD800", 4)), std::invalid_argument);
}

TEST(Utf, ByteOrderMarkIsKept)
{
    EXPECT_EQ(utf8_to_wstring("\xEF\xBB\xBFx"), u"\uFEFFx");
}

TEST(Utf, LoneSurrogatesInWideTextAreRefused)
{
    // The three inputs are a high surrogate at the very end, a low one with nothing before it, and
    // a high one followed by an ordinary unit.
    EXPECT_THROW(wstring_to_utf8(std::u16string{u'a', char16_t(0xD83D)}), std::invalid_argument);
    EXPECT_THROW(wstring_to_utf8(std::u16string{char16_t(0xDE00), u'a'}), std::invalid_argument);
    EXPECT_THROW(wstring_to_utf8(std::u16string{char16_t(0xD83D), u'a'}), std::invalid_argument);
    try {
        wstring_to_utf8(std::u16string{char16_t(0xDE00)});
        FAIL();
    } catch (const std::invalid_argument& e) {
        // Compared character for character, so this text must stay spelled exactly as the
        // converter throws it.
        EXPECT_STREQ(e.what(), "UTF convertion failed.");
    }
}

TEST(Utf, LowLevelRoutinesStopAtTheFailingCharacter)
{
    // The byte E2 announces a three-byte character, but only two of its bytes are present.
    const std::uint8_t bytes[] = {'a', 'b', 0xE2, 0x82};
    const std::uint8_t* src = bytes;
    char16_t out[8] = {};
    char16_t* dst = out;
    EXPECT_EQ(utf8_to_utf16(&src, bytes + 4, &dst, out + 8), utf_source_exhausted);
    // The source pointer rests on the first byte of the unfinished character and not behind it, so
    // the two pointers together describe exactly the part that was converted, a and b.
    EXPECT_EQ(src, bytes + 2);
    EXPECT_EQ(dst, out + 2);

    const char16_t units[] = {u'x', 0x20AC};
    const char16_t* usrc = units;
    // Room for three bytes: x uses one, and the two that remain are too few for U+20AC, which
    // needs three. Neither pointer may move past x.
    std::uint8_t buf[3];
    std::uint8_t* bdst = buf;
    EXPECT_EQ(utf16_to_utf8(&usrc, units + 2, &bdst, buf + 3), utf_target_exhausted);
    EXPECT_EQ(usrc, units + 1);
    EXPECT_EQ(bdst, buf + 1);
}

namespace {

// The bytes are a C string, so no case can contain a zero byte. The units are compared only for
// valid cases, which is why the malformed ones leave them empty.
struct utf8_case {
    const char* name;
    const char* bytes;
    bool valid;
    std::u16string units;
};

} // namespace

// Verdicts and results were checked once against an independent strict
// decoder (Python's bytes.decode('utf-8', 'strict')).
TEST(Utf, ByteSequencesAndTheirVerdicts)
{
    // Overlong cases spell a value in more bytes than it needs. E0 9F BF carries the bits 011111
    // and 111111, which make 0x07FF, and that already fits into the two bytes DF BF.
    const utf8_case cases[] = {
        {"empty", "", true, std::u16string{}},
        {"ascii", "\x41\x7F", true, std::u16string{0x0041, 0x007F}},
        {"two-byte lowest", "\xC2\x80", true, std::u16string{0x0080}},
        {"two-byte highest", "\xDF\xBF", true, std::u16string{0x07FF}},
        {"three-byte lowest", "\xE0\xA0\x80", true, std::u16string{0x0800}},
        {"below the surrogates", "\xED\x9F\xBF", true, std::u16string{0xD7FF}},
        {"above the surrogates", "\xEE\x80\x80", true, std::u16string{0xE000}},
        {"three-byte highest", "\xEF\xBF\xBF", true, std::u16string{0xFFFF}},
        {"byte order mark", "\xEF\xBB\xBF", true, std::u16string{0xFEFF}},
        {"four-byte lowest", "\xF0\x90\x80\x80", true, std::u16string{0xD800, 0xDC00}},
        {"emoji", "\xF0\x9F\x98\x80", true, std::u16string{0xD83D, 0xDE00}},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, std::u16string{0xDBFF, 0xDFFF}},
        {"overlong zero", "\xC0\x80", false, u""},
        {"overlong two-byte", "\xC1\xBF", false, u""},
        {"overlong three-byte", "\xE0\x80\x80", false, u""},
        {"overlong U+07FF", "\xE0\x9F\xBF", false, u""},
        {"overlong four-byte", "\xF0\x80\x80\x80", false, u""},
        {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", false, u""},
        {"encoded high surrogate", "\xED\xA0\x80", false, u""},
        {"encoded low surrogate", "\xED\xBF\xBF", false, u""},
        {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", false, u""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, u""},
        {"lead F5", "\xF5\x80\x80\x80", false, u""},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, u""},
        {"six-byte form", "\xFC\x84\x80\x80\x80\x80", false, u""},
        {"byte FE", "\xFE", false, u""},
        {"byte FF", "\xFF", false, u""},
        {"lone continuation", "\x80", false, u""},
        {"lone continuation BF", "\xBF", false, u""},
        {"truncated two-byte", "\xC2", false, u""},
        {"truncated three-byte", "\xE2\x82", false, u""},
        {"truncated four-byte", "\xF0\x9F\x98", false, u""},
        {"truncated inside the text", "\x61\xE2\x82\x61", false, u""},
        {"bad continuation", "\xE2\x28\xA1", false, u""},
        {"ascii after lead", "\xC2\x41", false, u""},
        {"text then overlong", "\x61\x62\xC0\xAF", false, u""},
    };
    for (const utf8_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes(c.bytes);
        if (c.valid) {
            EXPECT_EQ(utf8_to_wstring(bytes), c.units);
            // Converting back must give the same bytes, which also shows that the encoder picks
            // the shortest form.
            EXPECT_EQ(wstring_to_utf8(c.units), bytes);
        } else {
            EXPECT_THROW(utf8_to_wstring(bytes), std::invalid_argument);
        }
    }
}

TEST(Utf, LossyConversionKeepsWhatItCanAndMarksEachBrokenUnit)
{
    // Each broken unit turns into U+FFFD, written EF BF BD in UTF-8. A reversed pair is two lone
    // surrogates and so yields two marks.
    const struct {
        const char* what;
        std::u16string in;
        // One expected literal is split before its b, because b is a hexadecimal digit and would
        // otherwise be read as part of the escape.
        std::string out;
        // clang-format off
    } rows[] = {
        {"plain", u"Ren\u00E9 \u20AC", "Ren\xC3\xA9 \xE2\x82\xAC"},
        {"a pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"a lone high surrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b", "a\xEF\xBF\xBD" "b"},
        {"a lone low surrogate at the end", std::u16string(u"a") + char16_t(0xDE00), "a\xEF\xBF\xBD"},
        {"a reversed pair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"ends at U+0000", std::u16string(u"ab\0cd", 5), "ab"},
        {"empty", u"", ""},
    };
    // clang-format on
    for (const auto& r : rows)
        EXPECT_EQ(utf16_to_utf8_lossy(r.in), r.out) << r.what;
}

TEST(Utf, CharactersAreReadWholeAndLoneSurrogatesMarked)
{
    // The units are x at 0, the pair for U+1D400 at 1 and 2, and the lone low surrogate at 3,
    // hence the reads at 0, 1 and 3.
    const std::u16string text = std::u16string(u"x\U0001D400") + char16_t(0xDC00);
    const utf16_char a = read_utf16_char(text, 0), b = read_utf16_char(text, 1), c = read_utf16_char(text, 3);
    EXPECT_EQ(a.code_point, U'x');
    EXPECT_EQ(a.units, 1);
    EXPECT_EQ(b.code_point, U'\U0001D400');
    EXPECT_EQ(b.units, 2);
    EXPECT_FALSE(b.lone);
    EXPECT_TRUE(c.lone);
    // A lone surrogate still counts as one unit, so a loop that advances by units moves past it.
    EXPECT_EQ(c.units, 1);
}
