// The error box's text broken into lines that fit the screen, and shortened
// where they would not.
#include "platform/box_text.hpp"

#include "foundation/utf.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using platform::box_columns;
using platform::box_rows;
using platform::break_box_lines;

namespace {

// For the cases of the width alone.
constexpr std::size_t any_rows = 10000;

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
        EXPECT_EQ(break_box_lines(c.text, c.columns, any_rows), c.lines);
    }
}

// Whatever the width, every line fits it, is whole UTF-8, and nothing but
// spaces at the breaks goes from the text.
std::string without_breaks(const std::string& text)
{
    std::string out;
    for (char b : text)
        if (b != ' ' && b != '\n')
            out += b;
    return out;
}

TEST(BoxText, EveryLineFitsAndNoCharacterIsLostOrSplit)
{
    const std::string text = "Deine Einstellungen konnten nicht gespeichert werden.\n"
                             "/tmp/sehr/langer/Ordnername/für/Spielstände/varnholt/UserSettings0.xml: "
                             "sie konnte nicht gespeichert werden (Datei zu groß)";
    for (std::size_t columns = 1; columns <= 130; ++columns) {
        SCOPED_TRACE(columns);
        const std::string out = break_box_lines(text, columns, any_rows);
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::u16string wide;
            ASSERT_NO_THROW(wide = utf8_to_wstring(line)) << "a character was split: " << line;
            EXPECT_LE(wide.size(), columns) << line;
        }
        EXPECT_EQ(without_breaks(out), without_breaks(text));
    }
}

// The columns of some screens; the least is 16 characters. Whether they fit
// is TheBoxAsMeasuredFitsEveryScreen's.
TEST(BoxText, ColumnsOfSomeScreens)
{
    const struct {
        int width;
        std::size_t columns;
    } screens[] = {{800, 68}, {640, 54}, {1024, 88}, {1920, 169}, {200, 16}, {0, 16}, {-1, 16}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.width);
        EXPECT_EQ(box_columns(s.width), s.columns);
    }
}

const struct {
    const char* name;
    const char* text;
    std::size_t columns;
    std::size_t rows;
    const char* lines;
} shortenings[] = {
    {"a text of exactly the rows stays whole", "one\ntwo\nthree", 10, 3, "one\ntwo\nthree"},
    // Whole: "Lost:", "abcdefghij", "klmnopqrst", "uvwxyz", "(full)". The
    // word cut to 13 ends in 3 characters, which "(full)" joins.
    {"a long word loses its middle, as little as fits", "Lost: abcdefghijklmnopqrstuvwxyz (full)", 10, 3,
     "Lost:\nabcde...vw\nxyz (full)"},
    // Cut to 11 to 17, each word takes two lines and the text five.
    {"every long word is cut, to the same width", "x: abcdefghijklmnopqrst y: ABCDEFGHIJKLMNOPQRST", 10, 4,
     "x:\nabc...qrst\ny:\nABC...QRST"},
    {"a path cut to a line keeps its start and the end of its file name",
     "Not saved:\n/home/ann/games/varnholt/data/UserSettings0.xml could not be written", 20, 3,
     "Not saved:\n/home/an...ings0.xml\ncould not be written"},
    {"multibyte characters are cut whole",
     "Fehler:\n\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc"
     "\u00e4\u00f6\u00fc",
     8, 2, "Fehler:\n\u00e4\u00f6...\u00e4\u00f6\u00fc"},
    {"four-byte characters are cut whole", "\U0001D11E\U0001D11E\U0001D11E\U0001D11E\U0001D11E\U0001D11E", 5, 1,
     "\U0001D11E...\U0001D11E"},
    {"many short lines lose those in the middle", "1\n2\n3\n4\n5\n6\n7", 10, 5, "1\n2\n...\n6\n7"},
    {"an even count of rows keeps one more line at the start", "1\n2\n3\n4\n5\n6\n7", 10, 4, "1\n2\n...\n7"},
    {"empty lines count as lines", "a\n\n\n\nb", 5, 3, "a\n...\nb"},
    // Each word cut to a line still leaves five lines.
    {"lines go only once the long words are cut to a line", "A:\nabcdefghijklmnopqrstuvwxyz\nB\nC\nD", 10, 4,
     "A:\nabc...wxyz\n...\nD"},
    {"short words are never cut, lines go instead", "one two three four five six", 5, 3, "one\n...\nsix"},
    // The game's lines are never so narrow; what they hold of the mark still fits.
    {"a line narrower than the mark holds what of it fits", "abcdef ghijkl", 2, 1, ".."},
};

TEST(BoxText, ShortensWhatTheRowsCannotHoldInItsMiddle)
{
    for (const auto& c : shortenings) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(break_box_lines(c.text, c.columns, c.rows), c.lines);
    }
}

// The rows of some screens; never fewer than 5 lines.
TEST(BoxText, RowsOfSomeScreens)
{
    const struct {
        int height;
        std::size_t rows;
    } screens[] = {{600, 21}, {480, 15}, {768, 28}, {1080, 42}, {200, 5}, {0, 5}, {-1, 5}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.height);
        EXPECT_EQ(box_rows(s.height), s.rows);
    }
}

// SDL's box on X as measured under Xvfb: SDL_ShowSimpleMessageBox with 1 to
// 10 lines of plain English, of German and of paths shortened with "...", in
// the C and the C.UTF-8 locales, its size read with xwininfo. It is as tall
// as its lines and what it has besides them (its margins, the gap and the OK
// button, whose height follows the font's), and as wide as its longest line
// and its margins; never less than 200 x 100. The X server's core fonts
// decide both: SDL takes the first face that its pattern matches.
struct face {
    const char* name;
    int line;      // px a line
    int beside;    // px besides the lines
    int character; // px a character
    int margins;   // px besides the characters
};
const face faces[] = {
    // xfonts-base alone, as the packages install it for Xvfb, or its misc
    // fonts first in the font path: "fixed", 13 px. A line that carries the
    // shortening mark is as tall as any other; a "\u2026" made every line
    // 18 px, and the rest 88, in the UTF-8 locale.
    {"the fixed font", 15, 82, 7, 30},
    // xfonts-100dpi first in the font path (Xvfb's, set with xset fp): a
    // Courier of 17 px, as a player's X server may have it.
    {"a 100-dpi face", 17, 94, 10, 34},
};

// What a window manager adds around the box (its frame, its title bar): a
// tenth of the screen each way is left for it.
int room_for_the_box(int screen)
{
    return screen - screen / 10;
}

TEST(BoxText, TheBoxAsMeasuredFitsEveryScreen)
{
    for (const face& f : faces) {
        SCOPED_TRACE(f.name);
        // From screens of 240 x 200 on: a narrower one leaves too little room
        // for SDL's least box, and a lower one for 5 lines at the larger face.
        for (int width = 240; width <= 3840; ++width) {
            const int columns = static_cast<int>(box_columns(width));
            const int box = std::max(200, f.margins + columns * f.character);
            if (box > room_for_the_box(width)) {
                ADD_FAILURE() << columns << " columns make a box " << box << " px wide on a screen " << width
                              << " px wide, which leaves it " << room_for_the_box(width);
                break;
            }
        }
        for (int height = 200; height <= 2160; ++height) {
            const int rows = static_cast<int>(box_rows(height));
            const int box = std::max(100, f.beside + rows * f.line);
            if (box > room_for_the_box(height)) {
                ADD_FAILURE() << rows << " lines make a box " << box << " px tall on a screen " << height
                              << " px tall, which leaves it " << room_for_the_box(height);
                break;
            }
        }
    }
}

// A folder path of `length` characters (code points), of folders named from
// `folder` (each well below the 255 bytes a name may take) and ending in '/'.
std::string long_folder(std::string_view folder, std::size_t length)
{
    std::vector<std::string_view> characters; // the folder's name and a '/'
    for (std::size_t i = 0; i < folder.size();) {
        std::size_t n = 1;
        while (i + n < folder.size() && (static_cast<unsigned char>(folder[i + n]) & 0xC0) == 0x80)
            ++n;
        characters.push_back(folder.substr(i, n));
        i += n;
    }
    characters.push_back("/");
    std::string path = "/";
    for (std::size_t count = 1; count + 1 < length; ++count)
        path += characters[(count - 1) % characters.size()];
    return path + "/";
}

// The close's box as the game words it, in English and in German, with the
// player folder under a path of 600 and 2,500 characters, and a text of many
// short lines, on screens of 800x600 and 640x480: every line fits the width,
// the lines fit the height, no character is split, the message's sentences
// stay whole, and each path keeps its start and its file's name.
TEST(BoxText, TheClosesBoxWithALongFolderFitsTheScreen)
{
    const std::string english_folder = "the-saves-of-a-player-who-keeps-every-game";
    const std::string german_folder = "Spielst\u00e4nde-f\u00fcr-gr\u00f6\u00dfere-T\u00fcrme-\u00e0-la-\u00fcberall";
    struct text {
        std::string name;
        std::string head; // the first line, kept whole
        std::string folder;
        std::string tail; // the last words, kept whole
    };
    std::vector<text> texts;
    for (std::size_t length : {600u, 2500u}) {
        const std::string en = long_folder(english_folder, length);
        const std::string de = long_folder(german_folder, length);
        ASSERT_EQ(utf8_to_wstring(en).size(), length);
        ASSERT_EQ(utf8_to_wstring(de).size(), length);
        texts.push_back({"English, " + std::to_string(length), "Your options could not be saved.", en,
                         "it could not be saved (File too large)"});
        texts.push_back({"German, " + std::to_string(length), "Deine Einstellungen konnten nicht gespeichert werden.",
                         de, "it could not be saved (File too large)"});
    }
    for (const auto& screen : {std::pair{800, 600}, std::pair{640, 480}}) {
        const std::size_t columns = box_columns(screen.first);
        const std::size_t rows = box_rows(screen.second);
        for (const text& t : texts) {
            SCOPED_TRACE(t.name + " on " + std::to_string(screen.first) + "x" + std::to_string(screen.second));
            // The settings file, and the users list beside it.
            const std::string whole = t.head + "\n" + t.folder + "varnholt/UserSettings0.xml: " + t.tail + "\n" +
                                      t.folder + "varnholt/users.txt: " + t.tail;
            const std::string out = break_box_lines(whole, columns, rows);
            std::vector<std::string> lines;
            std::istringstream split(out);
            for (std::string line; std::getline(split, line);)
                lines.push_back(line);
            EXPECT_LE(lines.size(), rows);
            // Cut no further than the rows ask: a line of each path's is left.
            EXPECT_GE(lines.size(), rows - 1);
            for (const std::string& line : lines) {
                std::u16string wide;
                ASSERT_NO_THROW(wide = utf8_to_wstring(line)) << "a character was split: " << line;
                EXPECT_LE(wide.size(), columns) << line;
            }
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), t.head);
            // Lines break at spaces, which go, or inside a path.
            const std::string joined = without_breaks(out);
            EXPECT_TRUE(joined.starts_with(without_breaks(t.head + t.folder.substr(0, 12)))) << out;
            EXPECT_NE(joined.find("..."), std::string::npos) << out;
            for (const char* file : {"UserSettings0.xml", "users.txt"}) {
                EXPECT_NE(joined.find(without_breaks("/varnholt/" + std::string(file) + ": " + t.tail)),
                          std::string::npos)
                    << file << ": " << out;
            }
        }
    }
}

TEST(BoxText, ManyShortLinesKeepTheirStartAndTheirEnd)
{
    std::string text;
    for (int i = 1; i <= 60; ++i)
        text += "Zeile " + std::to_string(i) + (i < 60 ? "\n" : "");
    const std::size_t rows = box_rows(600);
    ASSERT_EQ(rows, 21u);
    std::string want;
    for (int i = 1; i <= 10; ++i)
        want += "Zeile " + std::to_string(i) + "\n";
    want += "...";
    for (int i = 51; i <= 60; ++i)
        want += "\nZeile " + std::to_string(i);
    EXPECT_EQ(break_box_lines(text, box_columns(800), rows), want);
}

} // namespace
