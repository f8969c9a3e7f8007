#include "app/install_check.hpp"
#include "resource_manager/resource_manager.hpp"
#include "graphics/image_cache.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

std::string shipped_glyphs()
{
    std::string bytes;
    EXPECT_TRUE(platform::load_file(platform::to_path(get_resources_folder() + u"glyphs.dat"), bytes));
    return bytes;
}

// The bytes with the first occurrence of `from` replaced.
std::string replaced(std::string bytes, const std::string& from, const std::string& to)
{
    const auto at = bytes.find(from);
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
        if (r.bytes)
            test_support::write_file(file, r.replaced_bytes.empty() ? std::string(r.bytes) : r.replaced_bytes);
        try {
            app::check_glyph_document(file);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(r.expected), std::string::npos) << message;
        }
    }
    test_support::temp_dir dir;
    test_support::write_file(dir.path() / "glyphs.dat", good);
    EXPECT_NO_THROW(app::check_glyph_document(dir.path() / "glyphs.dat"));
}

} // namespace

namespace {

// Loads the shipped resources.dat (through a cache of the test's own).
void load_shipped(const std::u16string& language)
{
    test_support::temp_dir dir;
    ASSERT_TRUE(ResourceManager::Load(language, 480, 480, get_resources_dat_path(),
                                      platform::from_path(dir.path() / "cache.dat")))
        << ResourceManager::LoadError();
}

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
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        load_shipped(u"en");
        r.damage();
        try {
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
