// The error box's text broken into lines that fit the screen.
#include "platform/box_text.hpp"

#include "foundation/utf.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using platform::box_columns;
using platform::break_box_lines;

namespace {

const struct {
    const char* name;
    const char* text;
    std::size_t columns;
    const char* lines;
} breaks[] = {
    {"a short text stays as it is", "Index out of range.", 40, "Index out of range."},
    {"a line of exactly the width stays", "abcdefghij", 10, "abcdefghij"},
    {"one character more breaks", "abcdefghijk", 10, "abcdefghij\nk"},
    {"words fill each line", "one two three four", 9, "one two\nthree\nfour"},
    {"two words that fill a line exactly stay on it", "aaaa bbbb c", 9, "aaaa bbbb\nc"},
    {"spaces inside a line stay, those at a break go", "a  b  cccccc", 6, "a  b\ncccccc"},
    {"spaces at the end of a broken text go", "aaaa    bbbb   ", 6, "aaaa\nbbbb"},
    {"an indent stays where it fits", "  ab cd ef", 6, "  ab\ncd ef"},
    {"a path breaks after its folders' slashes",
     "/home/ann/.local/share/varnholt/UserSettings0.xml: it could not be saved", 20,
     "/home/ann/.local/\nshare/varnholt/\nUserSettings0.xml:\nit could not be\nsaved"},
    {"a path after words starts a line of its own", "Saved in /srv/games/varnholt/data", 16,
     "Saved in\n/srv/games/\nvarnholt/data"},
    {"a word with no slash is cut at the line's end", "abcdefghijklmnopqrstuvwxy", 10, "abcdefghij\nklmnopqrst\nuvwxy"},
    {"a slash that leads the word is no place to cut", "/abcdefghijkl", 5, "/abcd\nefghi\njkl"},
    {"the caller's line breaks stay", "Your options could not be saved.\n/x: why", 40,
     "Your options could not be saved.\n/x: why"},
    {"the caller's breaks stay around broken lines, an empty line too", "Close it first.\n\nabc def", 6,
     "Close\nit\nfirst.\n\nabc\ndef"},
    // Characters, not bytes: each umlaut is two bytes, the clef four.
    {"multibyte characters count as one", "Übergröße ändern", 16, "Übergröße ändern"},
    {"multibyte words break between characters", "Übergröße ändern", 9, "Übergröße\nändern"},
    {"a long multibyte word is cut between characters", "äöüäöüäöü", 4, "äöüä\nöüäö\nü"},
    {"four-byte characters are never split", "𝄞𝄞𝄞", 2, "𝄞𝄞\n𝄞"},
    {"a multibyte path breaks after its slashes", "/home/jürgen/Spielstände/varnholt", 14,
     "/home/jürgen/\nSpielstände/\nvarnholt"},
};

TEST(BoxText, BreaksAtSpacesAndPathsKeepingTheCallersLines)
{
    for (const auto& c : breaks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(break_box_lines(c.text, c.columns), c.lines);
    }
}

// Whatever the width, every line fits it, is whole UTF-8, and nothing but
// spaces at the breaks goes from the text.
TEST(BoxText, EveryLineFitsAndNoCharacterIsLostOrSplit)
{
    const std::string text = "Deine Einstellungen konnten nicht gespeichert werden.\n"
                             "/tmp/sehr/langer/Ordnername/für/Spielstände/varnholt/UserSettings0.xml: "
                             "sie konnte nicht gespeichert werden (Datei zu groß)";
    const auto without_spaces = [](const std::string& s) {
        std::string out;
        for (char b : s)
            if (b != ' ' && b != '\n')
                out += b;
        return out;
    };
    for (std::size_t columns = 1; columns <= 130; ++columns) {
        SCOPED_TRACE(columns);
        const std::string out = break_box_lines(text, columns);
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::u16string wide;
            ASSERT_NO_THROW(wide = utf8_to_wstring(line)) << "a character was split: " << line;
            EXPECT_LE(wide.size(), columns) << line;
        }
        EXPECT_EQ(without_spaces(out), without_spaces(text));
    }
}

// 7 px a character under Xvfb's fixed font, 9 px reckoned for wider faces,
// 15 px margins each side: the widest reckoning still leaves the screen a
// margin, and the least is 16 characters.
TEST(BoxText, ColumnsLeaveTheScreenAMarginAtNinePixelsACharacter)
{
    const struct {
        int width;
        std::size_t columns;
    } screens[] = {{800, 76}, {640, 60}, {1024, 99}, {1920, 188}, {200, 16}, {0, 16}, {-1, 16}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.width);
        EXPECT_EQ(box_columns(s.width), s.columns);
        if (s.width >= 640) {
            EXPECT_LE(static_cast<int>(s.columns) * 9 + 30, s.width * 9 / 10);
        }
    }
}

} // namespace
