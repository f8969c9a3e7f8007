// The help: the topics and page screens driven as a player drives them, and
// the shipped help pages of every language read the way the page screen
// reads them.
#include <gtest/gtest.h>

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "foundation/utf.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/window_procedure.hpp"
#include "platform/folders.hpp"
#include "screens/help_form.hpp"
#include "screens/host.hpp"
#include "screens/menu_form.hpp"
#include "screens/sub_help_form.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace html = notus::ownerdraw::html;

// Checks the help in two ways. The first fixture drives the topics and page screens with clicks
// and keys on the shipped layout: a click leaves a pending command, run_pending() carries it out,
// and the new screen replaces the old one, so topics() and page() look it up afresh. The second
// builds no screens and runs every shipped page of a language through the XML parser and the page
// model to see that its rows and pictures fit. Both fill the global ResourceManager through
// load_shipped_resources(), and both depend on page_path(), which has a test of its own for names
// that leave the folder.
const std::filesystem::path shipped_folder = test_support::source_dir() / "resources";

// Loads the shipped resources in the given language for a 480 x 480 window. A failed ASSERT
// returns from this helper alone, so the caller still runs on with the failure recorded.
void load_shipped_resources(const char* language, const test_support::temp_dir& dir)
{
    // The cache goes into the test's temporary folder, which keeps runs apart from each other.
    const std::u16string cache = platform::from_path(dir.path() / "cached_resources.dat");
    ASSERT_TRUE(ResourceManager::Load(platform::from_path(language), 480, 480,
                                      platform::from_path(shipped_folder / "resources.dat"), cache))
        << ResourceManager::LoadError();
}

// The screens on the shipped layout and texts.
class help_screens : public screens_test::screen_flow {
protected:
    void SetUp() override
    {
        screen_flow::SetUp();
        // Comes after the base class's set-up, so that the shipped layout and texts are the ones
        // in force.
        load_shipped_resources("en", dir);
    }
    // A click in the middle of an item of a form.
    void click_item(res::item_ref item)
    {
        // The position is read from the layout, so the tests follow an item that is moved.
        const ItemConfig& c = ResourceManager::GetItemConfig(item);
        click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    }
    HelpForm::screen& topics() { return current<HelpForm::screen>(); }
    sub_help_form::screen& page() { return current<sub_help_form::screen>(); }
    // Elements are variants; this counts those that hold a picture.
    static int image_count(const sub_help_form::screen& s)
    {
        int n = 0;
        for (const auto& e : s.viewer->text_view->model().elements())
            n += std::holds_alternative<html::image_element>(e) ? 1 : 0;
        return n;
    }

    test_support::temp_dir dir;
};

TEST_F(help_screens, menu_help_leads_to_the_topics_and_each_topic_to_its_page)
{
    commands::ShowMenuFormCommand().execute();
    click_item(res::item::menu_help);
    run_pending();
    // Checked before topics() is used, since that needs a current screen.
    ASSERT_TRUE(host.current);
    EXPECT_EQ(topics().label->model().text, u"Help");
    EXPECT_TRUE(topics().buttons[3]->window_object().focused) << "back has the focus on entry";

    // Each topic button opens the page its own text names.
    const struct {
        res::item_ref button;
        // Number of the string that holds the page's file name, not of a text that is shown.
        int page_text;
    } topics_table[] = {{res::item::help_topics_play, 403},
                        {res::item::help_topics_towers, 404},
                        {res::item::help_topics_creatures, 405}};
    for (const auto& t : topics_table) {
        SCOPED_TRACE(t.page_text);
        click_item(t.button);
        run_pending();
        ASSERT_TRUE(host.current);
        EXPECT_EQ(page().page_text, t.page_text);
        EXPECT_EQ(page().label->model().text, u"Help");
        EXPECT_TRUE(page().back->window_object().focused);
        // An unreadable page opens without elements, so the count tells a loaded page from an
        // empty one.
        EXPECT_GT(page().viewer->text_view->model().elements().size(), 10u);
        EXPECT_GE(image_count(page()), 1);
        // A click on the page gives it the focus; Down then scrolls a row.
        click_item(res::item::help_page_viewer);
        key(platform::vk::down);
        EXPECT_EQ(page().viewer->text_view->model().current_line(), 1u);
        click_item(res::item::help_page_back);
        run_pending();
        ASSERT_TRUE(host.current);
        // The page was left by mouse; it is opened again to leave it by keyboard as well.
        click_item(t.button);
        run_pending();
        // Return on the focused back button: a new topics screen, back focused again.
        key(platform::vk::return_key);
        run_pending();
        ASSERT_TRUE(host.current);
        EXPECT_TRUE(topics().buttons[3]->window_object().focused);
    }

    click_item(res::item::help_topics_back);
    run_pending();
    EXPECT_EQ(current<menuform::screen>().buttons[5]->model().caption, u"Help");
}

TEST_F(help_screens, the_language_decides_which_page_a_topic_opens)
{
    // Uses the same cache path as the English load in SetUp(), and German texts must come out all
    // the same.
    load_shipped_resources("de", dir);
    commands::show_sub_help_form(404).execute();
    const auto& elements = page().viewer->text_view->model().elements();
    ASSERT_FALSE(elements.empty());
    // Gives null when the page does not begin with text, which the next line turns into a failure.
    const auto* first = std::get_if<html::text_element>(&elements.front());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->text.starts_with(u"Sieben Turmarten")) << wstring_to_utf8(first->text);
    EXPECT_EQ(page().label->model().text, u"Hilfe");
}

TEST_F(help_screens, a_page_that_cannot_be_read_opens_empty_and_scrolls_nowhere)
{
    // Text -> what it names: nothing, a missing file, a path out of the folder,
    // the folder itself.
    const std::u16string names[] = {u"", u"no_such_page.xml", u"../resources/help_play_en.xml", u"/etc/passwd", u"."};
    for (const auto& name : names) {
        SCOPED_TRACE(wstring_to_utf8(name));
        // Replaces the strings but not the layout, so click_item() still finds its items.
        ResourceManager::SetStrings({{403, name}});
        commands::show_sub_help_form(403).execute();
        ASSERT_TRUE(host.current);
        const auto& viewer = *page().viewer;
        EXPECT_TRUE(viewer.text_view->model().elements().empty());
        // An empty page still counts one line, so Down has nowhere to go and the current line
        // stays 0.
        EXPECT_EQ(viewer.text_view->model().line_count(), 1);
        EXPECT_TRUE(page().back->window_object().focused);
        click_item(res::item::help_page_viewer);
        key(platform::vk::down);
        // Shows that the view had the focus when the key came; otherwise an unmoved line would
        // prove nothing.
        EXPECT_TRUE(viewer.text_view->window_object().focused);
        EXPECT_EQ(viewer.text_view->model().current_line(), 0u);
    }
}

// Names below the folder are accepted, with a backslash read as a slash. Refused are the empty
// name, an absolute path, a name that climbs out, even after first going down as in
// "pages/../../help.xml", and one that is not valid UTF-16.
TEST(help_page_path, stays_inside_the_folder)
{
    // Ends with a slash; the shipped pages' test adds one to its folder for the same call.
    const std::u16string folder = u"/res/";
    const struct {
        std::u16string name;
        const char* path; // null: refused
    } cases[] = {
        {u"help_play_en.xml", "/res/help_play_en.xml"},
        {u"pages/help.xml", "/res/pages/help.xml"},
        {u"pages\\help.xml", "/res/pages/help.xml"},
        {u"", nullptr},
        {u"../help.xml", nullptr},
        {u"pages/../../help.xml", nullptr},
        {u"/etc/passwd", nullptr},
        {std::u16string(1, char16_t(0xD800)), nullptr}, // a lone surrogate
    };
    for (const auto& c : cases) {
        const auto p = sub_help_form::page_path(folder, c.name);
        if (c.path) {
            ASSERT_TRUE(p) << c.path;
            // generic_string() gives forward slashes on every platform, so one expected text
            // serves all.
            EXPECT_EQ(p->generic_string(), c.path);
        } else {
            // The message is evaluated only when the check fails, that is when p holds a path, so
            // the empty optional is not dereferenced.
            EXPECT_FALSE(p) << p->string();
        }
    }
}

// ---- the shipped pages --------------------------------------------------------

using test_support::read_file;

class shipped_help_pages : public ::testing::TestWithParam<const char*> {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    // The parameter is the language code; every test of this fixture runs once for each.
    void SetUp() override { load_shipped_resources(GetParam(), dir); }
    void TearDown() override { ResourceManager::Unload(); }
    test_support::scoped_data_home home;
    test_support::temp_dir dir;
};

TEST_P(shipped_help_pages, parse_show_every_picture_and_fit_the_viewer)
{
    // The page view is the viewer's item less its scroll bar; rows wrap 2
    // pixels short of its width.
    const ItemConfig& area = ResourceManager::GetItemConfig(res::item::help_page_viewer);
    const int view_width = area.right - area.left - 20;
    // A set, so two topics that name the same file count once and the size check at the end fails.
    std::set<std::u16string> pages;
    // Relies on the page strings having consecutive numbers from the play page to the creatures
    // page.
    for (int text = res::text::help_play_page; text <= res::text::help_creatures_page; ++text) {
        const std::u16string name = ResourceManager::GetString(text);
        SCOPED_TRACE(wstring_to_utf8(name));
        pages.insert(name);
        const auto path = sub_help_form::page_path(platform::from_path(shipped_folder) + u"/", name);
        ASSERT_TRUE(path);

        // Only the elements a page is made of, every picture named once.
        TiXmlDocument doc;
        ASSERT_TRUE(doc.Parse(read_file(*path).c_str())) << doc.ErrorDesc();
        int pictures = 0;
        // Walks the direct children of the root; text and comments between them are skipped.
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string tag = e->Value();
            EXPECT_TRUE(tag == "p" || tag == "img" || tag == "br") << tag;
            pictures += tag == "img" ? 1 : 0;
        }
        EXPECT_GE(pictures, 1);

        html::control_model model;
        ASSERT_TRUE(model.load(*path, shipped_folder));
        // The rows are built from what load() read, so the order matters. The width is the
        // viewer's less the 2 pixels named above.
        model.build_elements(view_width - 2);
        int loaded = 0;
        int rows = 0;
        // Elements that are neither text nor picture pass through both branches uncounted.
        for (const auto& e : model.elements()) {
            if (const auto* t = std::get_if<html::text_element>(&e)) {
                notus::size extent;
                get_text_extent(t->text, extent);
                // The same limit that build_elements() was given, so a row that could not be
                // wrapped to it shows up here.
                EXPECT_LE(2 + extent.cx, view_width) << wstring_to_utf8(t->text);
                ++rows;
            } else if (const auto* i = std::get_if<html::image_element>(&e)) {
                notus::size extent;
                get_text_extent(i->alt, extent);
                // A picture and its text share a row, so their widths are added.
                EXPECT_LE(2 + i->bitmap->width() + extent.cx, view_width) << wstring_to_utf8(i->alt);
                EXPECT_FALSE(i->alt.empty());
                ++loaded;
            }
        }
        // Compares the img tags in the file with the picture elements in the model.
        EXPECT_EQ(loaded, pictures) << "every picture named loads";
        EXPECT_GT(rows, 10);
    }
    EXPECT_EQ(pages.size(), 3u) << "three pages of their own";
}

// A further language is covered by adding its code here.
INSTANTIATE_TEST_SUITE_P(every_language, shipped_help_pages, ::testing::Values("en", "de"));

} // namespace
