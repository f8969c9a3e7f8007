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
    EXPECT_EQ(utf8_to_wstring("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
    // Three bytes per unit is the worst case only for the basic plane.
    const std::u16string bmp(1000, u'\u20AC');
    EXPECT_EQ(wstring_to_utf8(bmp).size(), 3000u);
    std::u16string astral;
    for (int i = 0; i < 500; ++i)
        astral += u"\U0001F600";
    EXPECT_EQ(wstring_to_utf8(astral).size(), 2000u);
}

TEST(Utf, EmbeddedNulEndsTheResultButTheRestIsStillChecked)
{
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
    EXPECT_THROW(wstring_to_utf8(std::u16string{u'a', char16_t(0xD83D)}), std::invalid_argument);
    EXPECT_THROW(wstring_to_utf8(std::u16string{char16_t(0xDE00), u'a'}), std::invalid_argument);
    EXPECT_THROW(wstring_to_utf8(std::u16string{char16_t(0xD83D), u'a'}), std::invalid_argument);
    try {
        wstring_to_utf8(std::u16string{char16_t(0xDE00)});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "UTF convertion failed.");
    }
}

TEST(Utf, LowLevelRoutinesStopAtTheFailingCharacter)
{
    const std::uint8_t bytes[] = {'a', 'b', 0xE2, 0x82};
    const std::uint8_t* src = bytes;
    char16_t out[8] = {};
    char16_t* dst = out;
    EXPECT_EQ(utf8_to_utf16(&src, bytes + 4, &dst, out + 8), utf_source_exhausted);
    EXPECT_EQ(src, bytes + 2);
    EXPECT_EQ(dst, out + 2);

    const char16_t units[] = {u'x', 0x20AC};
    const char16_t* usrc = units;
    std::uint8_t buf[3];
    std::uint8_t* bdst = buf;
    EXPECT_EQ(utf16_to_utf8(&usrc, units + 2, &bdst, buf + 3), utf_target_exhausted);
    EXPECT_EQ(usrc, units + 1);
    EXPECT_EQ(bdst, buf + 1);
}
