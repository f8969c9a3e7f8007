/*
 * Checks how resource loading turns an XML document into lookup tables of items and strings, and
 * when its cached copy is used, rebuilt or left unwritten. Most tests share a fixture that writes
 * a small two-language document to a temporary folder, loads it and then reads back the tables,
 * the cache bytes or the error text. The tables are static state of the manager, so they outlive a
 * test unless they are unloaded. Many tests load several times in a row, and there each load
 * starts from the cache file and tables the one before it left behind.
 */
#include "resource_manager/resource_document.hpp"
#include "resource_manager/resource_manager.hpp"
#include "platform/folders.hpp"
#include "tests/support/test_support.hpp"

#include <array>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using test_support::read_file;
using test_support::write_file;

} // namespace

// The documents here are tables of these tests' own, so their controls have
// numbers and no names.
struct res::item_ref_for_tests {
    // The struct is defined by its qualified name, so namespace res must already declare it. The
    // order is form first, then control.
    static constexpr item_ref make(std::int32_t form, std::int32_t control) { return {form, control}; }
};

namespace {

// Shorthand for the lookups below: item(1, 4) is control 4 of form 1, the button that reads Play
// or Spielen.
constexpr res::item_ref item(std::int32_t form, std::int32_t control)
{
    return res::item_ref_for_tests::make(form, control);
}

// Two languages; English has a layout drawn for 480 x 480 and one for
// 240 x 240, German only the 480 x 480 one.
const char* const two_languages = R"(<?xml version="1.0" encoding="UTF-8"?>
<resources>
  <language value="en">
    <Forms>
      <layout width="240" height="240">
        <form id="0"><control id="1" tabIndex="0" orderIndex="0" top="0" left="0" bottom="240" right="240"/></form>
      </layout>
      <layout width="480" height="480">
        <form id="0"><control id="1" tabIndex="0" orderIndex="0" top="0" left="0" bottom="480" right="480"/></form>
        <form id="1">
          <control id="4" tabIndex="1" orderIndex="2" top="10" left="10" bottom="30" right="110">Play</control>
          <control id="4" tabIndex="9" orderIndex="9" top="0" left="0" bottom="1" right="1">second</control>
          <control id="5" tabIndex="1" orderIndex="3" top="5" left="5" bottom="31" right="111">  two
lines </control>
          <control id="6" tabIndex="1" orderIndex="4" top="1" left="1" bottom="2" right="2"><!-- note -->x</control>
        </form>
      </layout>
    </Forms>
    <Strings>
      <text id="200">Continue</text>
      <text id="201"> Play </text>
      <text id="x7">not a number</text>
    </Strings>
  </language>
  <language value="de">
    <Forms>
      <layout width="480" height="480">
        <form id="0"><control id="1" tabIndex="0" orderIndex="0" top="0" left="0" bottom="480" right="480"/></form>
        <form id="1"><control id="4" tabIndex="1" orderIndex="2" top="10" left="10" bottom="30" right="110">Spielen</control></form>
      </layout>
    </Forms>
    <Strings><text id="200">Weiter</text></Strings>
  </language>
</resources>
)";

// Gives each test its own source and cache paths in one temporary folder. GoogleTest builds a new
// fixture object per test, so files are not shared between tests, while the manager's tables would
// be.
class ResourceLoad : public ::testing::Test {
protected:
    // Writes the source but no cache and does not load, so a test's first load has to read the
    // source, and a test may set up something else before it.
    void SetUp() override
    {
        // The manager takes these paths as UTF-16, while the tests write, read and remove the same
        // files through dir_.path(). The file names here and there must stay equal.
        source_ = platform::from_path(dir_.path() / "resources.dat");
        cache_ = platform::from_path(dir_.path() / "cached_resources.dat");
        write_file(dir_.path() / "resources.dat", two_languages);
    }
    // Empties the static tables, which would otherwise still answer lookups in the next test.
    void TearDown() override { ResourceManager::Unload(); }

    // The default size equals the 480 x 480 layout, so coordinates come back as the document
    // writes them unless a test asks for another size.
    bool load(const std::u16string& language, int w = 480, int h = 480)
    {
        return ResourceManager::Load(language, w, h, source_, cache_);
    }
    // Reads the file's raw content, so comparing two results shows whether the cache was rewritten
    // with exactly the same bytes.
    std::string cache_text() const { return read_file(dir_.path() / "cached_resources.dat"); }

    test_support::temp_dir dir_;
    std::u16string source_, cache_;
};

TEST_F(ResourceLoad, FirstLoadReadsTheSourceAndCachesOneLanguageAndOneLayout)
{
    ASSERT_TRUE(load(u"en"));
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"Play");
    EXPECT_EQ(ResourceManager::GetString(200), u"Continue");

    const std::string cache = cache_text();
    // The emptied section has to stay because the list of languages is later answered after a load
    // from this cache: it still names de, though no German text is kept.
    EXPECT_NE(cache.find("value=\"de\""), std::string::npos) << "every language keeps its section";
    EXPECT_EQ(cache.find("Spielen"), std::string::npos) << "only the chosen language keeps its content";
    EXPECT_EQ(cache.find("width=\"240\""), std::string::npos) << "only the chosen layout set stays";
    EXPECT_NE(cache.find("Play"), std::string::npos);

    // The second load finds everything in the cache, even with the source's
    // content gone, as long as the source is the same file.
    ResourceManager::Unload();
    // Unload came first, so the values checked next must come from this load and cannot be left
    // over from the first.
    ASSERT_TRUE(load(u"en"));
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"Play");
    std::vector<std::u16string> codes;
    ASSERT_TRUE(ResourceManager::GetLanguages(codes));
    EXPECT_EQ(codes, (std::vector<std::u16string>{u"en", u"de"}));
}

TEST_F(ResourceLoad, LanguageChoice)
{
    // The rows depend on their order. Nothing is unloaded or deleted between them, so each row
    // meets the cache of the row before, and the last row asks for German when the cache was made
    // for English.
    struct row {
        std::u16string asked;
        std::u16string button;
        std::u16string text200;
    } rows[] = {
        {u"de", u"Spielen", u"Weiter"},
        {u"fr", u"Play", u"Continue"}, // no such section: the first one
        {u"EN", u"Play", u"Continue"}, // codes compare exactly
        {u"en", u"Play", u"Continue"},
        {u"de", u"Spielen", u"Weiter"}, // changing back: the cache has de empty, the source is read again
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(load(r.asked));
        EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, r.button);
        EXPECT_EQ(ResourceManager::GetString(200), r.text200);
    }
}

TEST_F(ResourceLoad, TextsAndItemsAsWritten)
{
    ASSERT_TRUE(load(u"en"));
    const ItemConfig& play = ResourceManager::GetItemConfig(item(1, 4));
    // Form 1 has two controls with id 4, with tab indexes 1 and 9; reading 1 shows that the later
    // one did not replace the first.
    EXPECT_EQ(play.tab_index, 1) << "of two items with one pair, the first in document order";
    EXPECT_EQ(play.order_index, 2);
    // The document writes top, left, bottom, right (10, 10, 30, 110) while this array goes left,
    // top, right, bottom, hence 10, 10, 110, 30.
    EXPECT_EQ((std::array{play.left, play.top, play.right, play.bottom}), (std::array{10, 10, 110, 30}));
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 5)).text, u"  two\nlines ") << "spaces and line breaks survive";
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 6)).text, u"") << "a text that starts with a comment";
    EXPECT_EQ(ResourceManager::GetItemConfig(item(0, 1)).text, u"");
    EXPECT_EQ(ResourceManager::GetString(201), u" Play ");
    EXPECT_EQ(ResourceManager::GetString(100), u"not a number") << "an id that is no number counts as 100";
    // An unknown string id gives an empty text, whereas an unknown item makes GetItemConfig throw.
    EXPECT_EQ(ResourceManager::GetString(999), u"");
}

TEST_F(ResourceLoad, ScalingToTheScreen)
{
    // The two axes scale apart: 960 / 480 doubles left and right, 720 / 480 multiplies top and
    // bottom by 1.5. The button's 10, 10, 110, 30 thus becomes 20, 15, 220, 45.
    ASSERT_TRUE(load(u"de", 960, 720));
    const ItemConfig& whole = ResourceManager::GetItemConfig(item(0, 1));
    EXPECT_EQ((std::array{whole.left, whole.top, whole.right, whole.bottom}), (std::array{0, 0, 960, 720}))
        << "German has only the 480 x 480 set, stretched to 960 x 720";
    const ItemConfig& play = ResourceManager::GetItemConfig(item(1, 4));
    EXPECT_EQ((std::array{play.left, play.top, play.right, play.bottom}), (std::array{20, 15, 220, 45}));

    struct row {
        // Expected is value * screen / declared, cut towards zero: -5 * 720 / 480 is -7.5 and
        // gives -7, 5 * 2 / 3 gives 3. A result too large for 32 bits stops at 2147483647, as in
        // the last row; in the row before it only the product, 12288000000, is too large.
        std::int32_t value, screen, declared, expected;
        // clang-format off
    } rows[] = {
        {10, 960, 480, 20},       {10, 720, 480, 15},  {110, 960, 480, 220}, {30, 720, 480, 45},
        {-5, 720, 480, -7},       {7, 480, 480, 7},    {5, 2, 3, 3},         {-5, 2, 3, -3},
        // 64-bit intermediates: the product no longer wraps around.
        {3'000'000, 4096, 480, 25'600'000}, {2'000'000'000, 4096, 1, 2'147'483'647},
    };
    // clang-format on
    for (const auto& r : rows)
        EXPECT_EQ(resources::scale(r.value, r.screen, r.declared), r.expected) << r.value << " " << r.screen;
}

TEST_F(ResourceLoad, AStaleCacheIsRebuilt)
{
    ASSERT_TRUE(load(u"en"));
    // A new resources.dat: the cache was made from the old one.
    std::string changed = two_languages;
    // Six is the length of the searched text. The first match is the English button in the 480 x
    // 480 layout, the one looked up below.
    changed.replace(changed.find(">Play<"), 6, ">Start<");
    write_file(dir_.path() / "resources.dat", changed);
    // There is no Unload before this load, so it must notice the changed source by itself, with
    // both the old tables and the old cache still in place.
    ASSERT_TRUE(load(u"en"));
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"Start");
    EXPECT_NE(cache_text().find("Start"), std::string::npos);

    // Another screen size: the cache is made again, with the set drawn for it.
    ASSERT_TRUE(load(u"en", 240, 240));
    EXPECT_EQ(ResourceManager::GetItemConfig(item(0, 1)).right, 240);
    // This is the check that tells the layouts apart: the 480 set scaled down would also give a
    // right edge of 240, but only the 240 set lacks form 1.
    EXPECT_THROW(ResourceManager::GetItemConfig(item(1, 4)), std::invalid_argument);
    ASSERT_TRUE(load(u"en", 480, 480));
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"Start");
}

TEST_F(ResourceLoad, ACorruptCacheIsIgnoredAndRewritten)
{
    ASSERT_TRUE(load(u"en"));
    const std::string good = cache_text();
    // The first four entries are broken as documents. The last three carry the matching source
    // checksum and screen size, so they can be turned down only for what is inside them.
    const std::string damaged[] = {
        "",
        "<resources",
        good.substr(0, good.size() / 2),
        std::string(100000, '<'),
        // the right stamp, but nothing usable inside
        "<resources source=\"" + resources::checksum(two_languages) + "\" screenWidth=\"480\" screenHeight=\"480\"/>",
        "<resources source=\"" + resources::checksum(two_languages) +
            "\" screenWidth=\"480\" screenHeight=\"480\"><l value=\"en\"><Forms><s width=\"0\" height=\"0\"/>"
            "</Forms></l></resources>",
        // not UTF-8 in a text
        "<resources source=\"" + resources::checksum(two_languages) +
            "\" screenWidth=\"480\" screenHeight=\"480\"><l value=\"en\"><Forms><s width=\"480\" height=\"480\">"
            "<f id=\"1\"><c id=\"4\">\xff\xfe</c></f></s></Forms></l></resources>",
    };
    for (const std::string& bytes : damaged) {
        write_file(dir_.path() / "cached_resources.dat", bytes);
        // With the tables emptied, Play can come only from the load that follows, which has the
        // damaged cache in front of it.
        ResourceManager::Unload();
        ASSERT_TRUE(load(u"en")) << bytes.substr(0, 60);
        EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"Play");
        // Equal bytes also mean that writing the cache twice from one source gives the same
        // result, which this comparison needs.
        EXPECT_EQ(cache_text(), good) << "rewritten from the source";
    }
}

TEST_F(ResourceLoad, AChangedCacheThatStillParsesIsRebuilt)
{
    // The copy is checked against its own content, not only against the
    // resources.dat it was made from: an edited copy is made again.
    ASSERT_TRUE(load(u"en"));
    const std::string good = cache_text();
    // Each row makes one small edit that leaves a readable document with the right stamp. The last
    // two touch the content checksum itself, once by adding a digit and once by removing its
    // marker.
    struct row {
        const char* what;
        const char* from;
        const char* to;
    } rows[] = {
        {"a form id", "<form id=\"1\">", "<form id=\"5\">"},
        {"a number", "left=\"10\"", "left=\"11\""},
        {"a text", ">Play<", ">Plat<"},
        {"its checksum", "<!-- content ", "<!-- content 0"},
        {"the checksum gone", "<!-- content ", "<!-- "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string changed = good;
        const auto at = changed.find(r.from);
        // Without this, a change to the cache's format could leave a row with nothing to edit.
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, std::strlen(r.from), r.to);
        write_file(dir_.path() / "cached_resources.dat", changed);
        ResourceManager::Unload();
        ASSERT_TRUE(load(u"en"));
        // Had the edited copy been used, the changed form id would make this lookup throw, and the
        // other content edits would show as Plat or 11. The two checksum rows change no item, so
        // the byte comparison below is what catches them.
        const ItemConfig& play = ResourceManager::GetItemConfig(item(1, 4));
        EXPECT_EQ(play.text, u"Play");
        EXPECT_EQ(play.left, 10);
        EXPECT_EQ(cache_text(), good) << "rewritten from the source";
    }
}

TEST_F(ResourceLoad, AResourceFileOverItsSizeCapIsCalledTooLarge)
{
    ASSERT_TRUE(load(u"en"));
    std::string big = two_languages;
    // Spaces between the XML declaration and the root element are allowed, so the document stays
    // well-formed and its size is the one reason to refuse it: 16777216 spaces plus the original
    // text.
    big.insert(big.find("<resources>"), std::string(16u * 1024u * 1024u, ' '));
    write_file(dir_.path() / "resources.dat", big);
    EXPECT_FALSE(load(u"en"));
    EXPECT_NE(ResourceManager::LoadError().find("resources.dat is damaged: it holds " + std::to_string(big.size()) +
                                                " bytes, more than the 16777216 a resource file may hold"),
              std::string::npos)
        << ResourceManager::LoadError();
}

TEST_F(ResourceLoad, AnUnwritableCacheStillLoads)
{
    // The parent folders are not there, so the cache file cannot be created. The load must still
    // succeed, since the cache is a copy and the source was readable.
    const std::u16string nowhere = platform::from_path(dir_.path() / "no" / "such" / "cached_resources.dat");
    ASSERT_TRUE(ResourceManager::Load(u"en", 480, 480, source_, nowhere));
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"Play");
}

TEST_F(ResourceLoad, HeldCacheWritesWaitForTheWordAndTheLatestLoadWins)
{
    const auto cache_file = dir_.path() / "cached_resources.dat";
    // Dropped: the start that held them was refused, nothing is written.
    ResourceManager::HoldCacheWrites();
    ASSERT_TRUE(load(u"en"));
    EXPECT_FALSE(std::filesystem::exists(cache_file));
    // Passing false discards the held write; the file must be missing both before this call and
    // after it.
    ResourceManager::ReleaseCacheWrites(false);
    EXPECT_FALSE(std::filesystem::exists(cache_file));

    // Released: the cache of the latest load (the language chosen last).
    ResourceManager::HoldCacheWrites();
    ASSERT_TRUE(load(u"en"));
    // A second load within one hold replaces the pending cache, so the release writes German, not
    // English and then German.
    ASSERT_TRUE(load(u"de"));
    EXPECT_FALSE(std::filesystem::exists(cache_file));
    ResourceManager::ReleaseCacheWrites();
    EXPECT_NE(cache_text().find("Spielen"), std::string::npos);

    // The hold ended with the release: loads write at once again.
    std::filesystem::remove(cache_file);
    // The file was just removed, so finding it again proves that this load wrote it without a
    // release.
    ASSERT_TRUE(load(u"en"));
    EXPECT_NE(cache_text().find("Play"), std::string::npos);
}

TEST_F(ResourceLoad, ABrokenSourceNamesTheFileAndKeepsTheTables)
{
    // Fills the tables once; every row below then fails to load and must still find this Play.
    ASSERT_TRUE(load(u"en"));
    struct row {
        const char* bytes; // nullptr: no file at all
        // A part of the expected error. Rectangles are reported as left, top, right, bottom,
        // unlike the attribute order in the rows: top 10, left 10, bottom 300, right 10 reads (10,
        // 10, 10, 300), whose width is 0 and so has no area.
        const char* says;
        // clang-format off
    } rows[] = {
        {nullptr, "missing"},
        {"<resources", "damaged"},
        {"<resources/>", "no language"},
        {"<r><l value=\"en\"><Strings/></l></r>", "no forms"},
        {"<r><l value=\"en\"><Forms><s width=\"480\"/></Forms></l></r>", "no layout"},
        {"<r><l value=\"en\"><Forms><s width=\"0\" height=\"480\"/></Forms></l></r>", "size 0 x 480 is outside 1 to 4096"},
        {"<r><l value=\"en\"><Forms><s width=\"2147483647\" height=\"480\"/></Forms></l></r>", "size 2147483647 x 480 is outside"},
        // Rectangles the window cannot hold: each named by its form and item.
        {"<r><l value=\"en\"><Forms><s width=\"480\" height=\"480\"><f id=\"0\"><c id=\"1\" top=\"0\" left=\"0\" bottom=\"2147483647\" right=\"2147483647\"/></f></s></Forms></l></r>",
         "form 0 item 1 has the rectangle (0, 0, 2147483647, 2147483647) (left, top, right, bottom), which is outside its 480 x 480 layout"},
        {"<r><l value=\"en\"><Forms><s width=\"480\" height=\"480\"><f id=\"2\"><c id=\"6\" top=\"10\" left=\"10\" bottom=\"300\" right=\"10\"/></f></s></Forms></l></r>",
         "form 2 item 6 has the rectangle (10, 10, 10, 300) (left, top, right, bottom), which has no area"},
        {"<r><l value=\"en\"><Forms><s width=\"480\" height=\"480\"><f id=\"2\"><c id=\"6\" top=\"300\" left=\"10\" bottom=\"10\" right=\"400\"/></f></s></Forms></l></r>",
         "form 2 item 6 has the rectangle (10, 300, 400, 10) (left, top, right, bottom), which has no area"},
        {"<r><l value=\"en\"><Forms><s width=\"480\" height=\"480\"><f id=\"3\"><c id=\"2\" top=\"-1\" left=\"0\" bottom=\"20\" right=\"20\"/></f></s></Forms></l></r>",
         "form 3 item 2 has the rectangle (0, -1, 20, 20) (left, top, right, bottom), which is outside"},
        {"<r><l value=\"en\"><Forms><s width=\"480\" height=\"480\"><f/></s></Forms></l></r>", "no id"},
        // A language code is the document's, not one language's.
        {"<r><l value=\"e\xed\xa0\x80\"><Forms><s width=\"480\" height=\"480\"/></Forms></l></r>", "UTF-8"},
    };
    // clang-format on
    for (const auto& r : rows) {
        // Both files go first, so no row can be answered by an earlier cache or source, and a row
        // with null bytes really has no source.
        std::filesystem::remove(dir_.path() / "cached_resources.dat");
        std::filesystem::remove(dir_.path() / "resources.dat");
        if (r.bytes)
            write_file(dir_.path() / "resources.dat", r.bytes);
        EXPECT_FALSE(load(u"en"));
        EXPECT_NE(ResourceManager::LoadError().find("resources.dat"), std::string::npos)
            << ResourceManager::LoadError();
        EXPECT_NE(ResourceManager::LoadError().find(r.says), std::string::npos)
            << r.says << ": " << ResourceManager::LoadError();
        EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"Play") << "the tables stay as they were";
    }
}

TEST_F(ResourceLoad, TextsThatAreNotUtf8AreNamedAndLeaveTheLanguageIncomplete)
{
    // German with a surrogate half in a text and a stray byte in an item's
    // text: the language loads, those texts read as empty and are named; the
    // English beside it is clean.
    std::string bytes = two_languages;
    // The assertion leaves only the lambda, not the test. It returns before the replace, which
    // would throw for a position that was not found.
    const auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
    };
    // The bytes ed a0 80 would encode U+D800, half of a surrogate pair, which UTF-8 forbids; the
    // byte ff in the next line can never occur in UTF-8.
    replace(">Weiter<", ">Wei\xed\xa0\x80ter<");
    replace(">Spielen<", ">Spi\xfflen<");
    write_file(dir_.path() / "resources.dat", bytes);
    // The second pass repeats the load with the first pass's cache in place. The list must come
    // out the same: not lost because the texts now read as empty, and not doubled by loading
    // twice.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "from the source" : "from the cache");
        ASSERT_TRUE(load(u"de")) << ResourceManager::LoadError();
        // The order is part of the check: strings come before items, although the document has its
        // forms first.
        EXPECT_EQ(ResourceManager::unreadable_texts(),
                  (std::vector<std::string>{"its text 200 is not UTF-8", "the text of form 1 item 4 is not UTF-8"}));
        EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"");
        EXPECT_EQ(ResourceManager::GetString(200), u"");
    }
    ASSERT_TRUE(load(u"en"));
    // The list belongs to the latest load, so changing to the clean language must empty it.
    EXPECT_TRUE(ResourceManager::unreadable_texts().empty());
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 4)).text, u"Play");
}

TEST(ResourceNumbers, StringToInt)
{
    // Leading spaces and a sign are accepted and anything after the digits is ignored, so 12px
    // gives 12. No digits at all, or a number beyond 32 bits, is a failure.
    struct row {
        const char* text;
        bool ok;
        std::int32_t value;
    } rows[] = {
        {"12", true, 12}, {"  -7", true, -7}, {"12px", true, 12},         {"px", false, 99},
        {"", false, 99},  {"+3", true, 3},    {"99999999999", false, 99},
    };
    for (const auto& r : rows) {
        // Starting from 99 shows that a failed conversion leaves the caller's value alone, which
        // is why the failing rows expect 99.
        std::int32_t v = 99;
        EXPECT_EQ(resources::string_to_int(v, r.text), r.ok) << r.text;
        EXPECT_EQ(v, r.value) << r.text;
    }
}

} // namespace

// Fills the tables directly, without files or the fixture, so the test has to call Unload itself
// at its end.
TEST(ResourceTables, LookupsAndTheirFailures)
{
    // Both entries are form 1, control 5. As with a loaded document, the lookup must return the
    // earlier one.
    ResourceManager::SetItemConfigs({{1, 5, 0, 0, u"first", 0, 0, 1, 1}, {1, 5, 0, 0, u"second", 0, 0, 1, 1}});
    EXPECT_EQ(ResourceManager::GetItemConfig(item(1, 5)).text, u"first");
    try {
        ResourceManager::GetItemConfig(item(2, 6));
        // Reached only if the lookup did not throw. The try block is used instead of EXPECT_THROW
        // because the message is checked too.
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The match is exact, including the space after the bracket and none after the comma.
        EXPECT_STREQ(e.what(), "ResourceManager::GetItemConfig no such ItemConfig ( 2,6)");
    }
    ResourceManager::SetStrings({{410, u"blocked"}});
    EXPECT_EQ(ResourceManager::GetString(410), u"blocked");
    EXPECT_EQ(ResourceManager::GetString(1100), u"");
    ResourceManager::Unload();
    // After Unload a string that was there a moment ago reads like an unknown id.
    EXPECT_EQ(ResourceManager::GetString(410), u"");
}
