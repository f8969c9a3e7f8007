/*
 * Runs the checks of the glyph, digit and resource files on damaged input and expects a
 * std::invalid_argument whose message names the file and the fault. The drawing-file tests write
 * broken copies of the shipped bytes, or other unreadable things, into a temporary folder and
 * check that path; the shipped bytes must pass unchanged. The resource tests instead load the
 * shipped file into ResourceManager, which is shared state, and damage the loaded forms, items and
 * texts there, so a load has to come before each damage.
 */
#include "app/install_check.hpp"
#include "resource_manager/resource_manager.hpp"
#include "graphics/digit_images.hpp"
#include "graphics/image_cache.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// A failed read is recorded with EXPECT, because gtest's fatal ASSERT cannot be used in a function
// that returns a value. The caller then goes on with whatever the string holds.
std::string shipped_glyphs()
{
    std::string bytes;
    EXPECT_TRUE(platform::load_file(platform::to_path(get_resources_folder() + u"glyphs.dat"), bytes, max_glyph_file));
    return bytes;
}

// The bytes with the first occurrence of `from` replaced.
std::string replaced(std::string bytes, const std::string& from, const std::string& to)
{
    const auto at = bytes.find(from);
    // A pattern that does not occur fails the test here, so a row cannot run on undamaged bytes
    // unnoticed. The position is tested again below because EXPECT does not leave the function,
    // and std::string::replace throws std::out_of_range for npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

TEST(InstallCheck, DamagedGlyphDocumentsAreRefusedNamingTheFileAndTheGlyph)
{
    const std::string good = shipped_glyphs();
    struct row {
        const char* what;
        const char* bytes; // nullptr: no file at all
        std::string replaced_bytes;
        const char* expected;
    };
    // The id rows rename a glyph and keep the markup well-formed, so the lost id alone is at
    // fault: 252 becomes 9252. In the last row glyph 150 is closed as soon as it opens, and its
    // drawing moves into a group without an id, which the old end tag still closes.
    const row rows[] = {
        {"missing", nullptr, {}, "is missing or cannot be read"},
        {"empty", "", {}, "is not a readable document"},
        {"not XML", "glyphs, but not as a document", {}, "is not a readable document"},
        {"cut short", "", good.substr(0, good.size() / 2), "is not a readable document"},
        {"no replay glyph", "", replaced(good, "id=\"252\"", "id=\"9252\""), "has no glyph 252"},
        {"no menu glyph", "", replaced(good, "id=\"100\"", "id=\"x\""), "has no glyph 100"},
        {"an empty tower glyph", "", replaced(good, "<g id=\"150\">", "<g id=\"150\"/><g>"), "glyph 150 draws nothing"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::temp_dir dir;
        const auto file = dir.path() / "glyphs.dat";
        // A non-empty replaced_bytes wins, so rows with a damaged copy set bytes to "" merely to
        // differ from nullptr. The "empty" row has both empty and writes a file of zero bytes.
        if (r.bytes)
            test_support::write_file(file, r.replaced_bytes.empty() ? std::string(r.bytes) : r.replaced_bytes);
        try {
            app::check_glyph_document(file);
            // Reached when the check returns without throwing. The failure is not fatal, so the
            // remaining rows still run; an exception of another type is not caught here and ends
            // the test.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(r.expected), std::string::npos) << message;
        }
    }
    // The undamaged bytes must pass, or a check that refuses any file at all would satisfy the
    // rows above.
    test_support::temp_dir dir;
    test_support::write_file(dir.path() / "glyphs.dat", good);
    EXPECT_NO_THROW(app::check_glyph_document(dir.path() / "glyphs.dat"));
}

std::string shipped_digits()
{
    std::string bytes;
    EXPECT_TRUE(platform::load_file(platform::to_path(get_resources_folder() + u"digits.dat"), bytes, max_digits_file));
    return bytes;
}

// A file the game cannot read is refused alike whichever drawing file it is,
// with the reason: nothing there, something that is no file, too much.
TEST(InstallCheck, AGlyphOrDigitFileTheGameCannotReadIsRefusedSayingWhy)
{
    struct checked_file {
        const char* name;
        void (*check)(const std::filesystem::path&);
        std::size_t cap;
    };
    const checked_file files[] = {
        {"glyphs.dat", app::check_glyph_document, max_glyph_file},
        {"digits.dat", app::check_digit_document, max_digits_file},
    };
    struct fault {
        const char* what;
        void (*make)(const std::filesystem::path& file, std::size_t cap);
        const char* expected;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in make. The FIFO
    // has no writer: a plain blocking open for reading would wait on it and hang the test instead
    // of failing it.
    const fault faults[] = {
        {"missing", [](const std::filesystem::path&, std::size_t) {}, "is missing or cannot be read (it is missing)"},
        {"a folder", [](const std::filesystem::path& f, std::size_t) { std::filesystem::create_directory(f); },
         "is missing or cannot be read (it is a folder)"},
        {"a FIFO", [](const std::filesystem::path& f, std::size_t) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "is missing or cannot be read (it is a FIFO)"},
        // A sparse file: over the cap without filling the disk.
        {"over the cap",
         [](const std::filesystem::path& f, std::size_t cap) {
             // The few bytes written are then extended to cap + 1, the smallest size over the
             // limit.
             test_support::write_file(f, "<svg/>");
             std::filesystem::resize_file(f, cap + 1);
         },
         "bytes, more than the"},
        {"empty", [](const std::filesystem::path& f, std::size_t) { test_support::write_file(f, ""); },
         "is damaged: it is not a readable document"},
    };
    for (const checked_file& c : files) {
        for (const fault& f : faults) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.what);
            // Each pair of file and fault gets a new folder, since mkfifo fails on a path that
            // already exists and the "missing" row needs nothing there.
            test_support::temp_dir dir;
            const auto file = dir.path() / c.name;
            f.make(file, c.cap);
            try {
                c.check(file);
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(file.string()), std::string::npos) << message;
                EXPECT_NE(message.find(f.expected), std::string::npos) << message;
            }
        }
    }
}

TEST(InstallCheck, DamagedDigitDocumentsAreRefusedNamingTheShape)
{
    const std::string good = shipped_digits();
    // The shipped shapes are <g> elements, the minus sign first.
    const std::size_t first = good.find("<g>");
    // This one search covers both: with no group at all, first is npos, first + 1 wraps to 0, and
    // the search from the start finds nothing either, so the assertion below stops the test before
    // substr is given a bad position.
    const std::size_t second = good.find("<g>", first + 1);
    ASSERT_NE(second, std::string::npos);
    // Drops the text from the first group up to the second, which leaves 10 of the 11 shapes.
    const std::string without_minus = good.substr(0, first) + good.substr(second);
    struct row {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // The empty minus sign keeps the count at 11, so the fault must be found in the shape itself.
    // The unreadable shape puts a path into the first group without changing the number of groups
    // or breaking the XML, so its path data alone is at fault.
    const row rows[] = {
        {"not XML", "digits, but not as a document", "is not a readable document"},
        {"cut short", good.substr(0, good.size() / 2), "is not a readable document"},
        {"no shapes", "<digits/>", "it has 0 of the 11 digit shapes"},
        {"ten shapes", without_minus, "it has 10 of the 11 digit shapes"},
        {"an empty minus sign", good.substr(0, first) + "<g/>" + good.substr(second),
         "its shape for '-' draws nothing"},
        {"an unreadable shape", replaced(good, "<g>", "<g><path d=\"M0 0 A1 1 0 0 0 5 5\"/>"),
         "its digit shapes cannot be read"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::temp_dir dir;
        const auto file = dir.path() / "digits.dat";
        test_support::write_file(file, r.bytes);
        try {
            app::check_digit_document(file);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("The digit file " + file.string() + " is damaged: "), std::string::npos) << message;
            EXPECT_NE(message.find(r.expected), std::string::npos) << message;
        }
    }
    test_support::temp_dir dir;
    test_support::write_file(dir.path() / "digits.dat", good);
    EXPECT_NO_THROW(app::check_digit_document(dir.path() / "digits.dat"));
}

} // namespace

namespace {

// Loads the shipped resources.dat (through a cache of the test's own).
void load_shipped(const std::u16string& language)
{
    // The cache folder is new for each call and goes when the function returns, so no load can
    // pick up a cache from an earlier one. The loaded resources stay in ResourceManager for the
    // caller.
    test_support::temp_dir dir;
    ASSERT_TRUE(ResourceManager::Load(language, 480, 480, get_resources_dat_path(),
                                      platform::from_path(dir.path() / "cache.dat")))
        << ResourceManager::LoadError();
}

// Removes the given controls of one form from the loaded list, or the whole form when items is
// empty: drop_items(2, {6}) takes control 6 of form 2, drop_items(14, {}) takes all of form 14.
// Controls with the same number on other forms stay.
void drop_items(int form, std::initializer_list<int> items)
{
    auto& list = ResourceManager::item_configs();
    std::erase_if(list, [&](const ItemConfig& c) {
        return c.form_id == form &&
               (items.size() == 0 || std::find(items.begin(), items.end(), c.control_id) != items.end());
    });
}

TEST(InstallCheck, ShippedResourcesHoldEverythingInEveryLanguage)
{
    for (const char16_t* language : {u"en", u"de"}) {
        load_shipped(language);
        // An empty string means that nothing is missing; the throwing check must agree with it on
        // the same loaded state.
        EXPECT_EQ(app::missing_resources(), "");
        EXPECT_NO_THROW(app::check_resources_complete("resources.dat", "en"));
    }
}

TEST(InstallCheck, MissingFormsItemsAndTextsAreNamed)
{
    struct row {
        const char* what;
        std::function<void()> damage;
        const char* expected;
    };
    // Several faults must come in one message: lost forms joined by a semicolon, lost items of one
    // form gathered in a single list.
    const row rows[] = {
        {"form 14 gone", [] { drop_items(14, {}); }, "it has no form 14"},
        {"two forms gone",
         [] {
             drop_items(4, {});
             drop_items(18, {});
         },
         "it has no form 4; it has no form 18"},
        {"one item of the game screen", [] { drop_items(2, {6}); }, "form 2 has no item 6"},
        {"two items of the menu",
         [] {
             drop_items(1, {3, 10});
         },
         "form 1 has no items 3, 10"},
        {"a text", [] { ResourceManager::strings().erase(201); }, "it has no text 201"},
        {"a text that is not UTF-8", [] { ResourceManager::unreadable_texts().push_back("its text 201 is not UTF-8"); },
         "its text 201 is not UTF-8"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Loaded again for each row, because the damage edits the shared lists in place and would
        // otherwise carry over into the next row.
        load_shipped(u"en");
        r.damage();
        try {
            // The test creates no file at this path; the message has to repeat it, along with the
            // language in quotes.
            app::check_resources_complete("/games/varnholt/resources/resources.dat", "en");
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("/games/varnholt/resources/resources.dat"), std::string::npos) << message;
            EXPECT_NE(message.find("\"en\""), std::string::npos) << message;
            EXPECT_NE(message.find(r.expected), std::string::npos) << message;
        }
    }
}

} // namespace
