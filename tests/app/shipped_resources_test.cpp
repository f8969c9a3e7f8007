// The committed resources.dat: every form, control and text the screens and
// the start-up read, in every language, and layouts that work at 480 x 480.
#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "platform/folders.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

#include <gtest/gtest.h>
#include <set>
#include <tinyxml.h>

namespace {

// Read in two ways below: the fixture loads it through ResourceManager, one language at a time,
// and the last test parses its XML directly to compare the languages with each other.
const std::filesystem::path shipped = test_support::source_dir() / "resources" / "resources.dat";

// What a named control shows in English: a name that drifts onto another
// control of its form shows the other's words.
struct caption {
    res::item_ref item;
    const char16_t* english;
};
// In each language tested these texts must not be empty; the words themselves are compared only
// when the language is en. A caption reworded in the English resources has to be reworded here
// too.
const caption named_captions[] = {
    {res::item::menu_play, u"Play"},
    {res::item::menu_new_game, u"New game"},
    {res::item::menu_hiscores, u"Hiscores"},
    {res::item::menu_options, u"Options"},
    {res::item::menu_users, u"Users"},
    {res::item::menu_help, u"Help"},
    {res::item::menu_about, u"About"},
    {res::item::menu_quit, u"Quit"},
    {res::item::game_next_wave, u"Next wave"},
    {res::item::game_upgrade, u"Upgrade"},
    {res::item::game_sell, u"Sell"},
    {res::item::game_tower_tabs, u"Towers"},
    {res::item::game_menu, u"Menu"},
    {res::item::new_game_title, u"New game"},
    {res::item::new_game_easy, u"Easy"},
    {res::item::new_game_normal, u"Normal"},
    {res::item::new_game_hard, u"Hard"},
    {res::item::new_game_expert, u"Expert"},
    {res::item::new_game_tutorial, u"Tutorial"},
    {res::item::new_game_back, u"Back"},
    {res::item::help_page_title, u"Help"},
    {res::item::help_page_back, u"Back"},
    {res::item::publish_score_box, u"Publish your score"},
    {res::item::publish_score_name_caption, u"Name"},
    {res::item::publish_score_group_caption, u"Group"},
    {res::item::publish_score_publish, u"Publish"},
    {res::item::publish_score_cancel, u"Cancel"},
    {res::item::replay_back, u"Back"},
    {res::item::replay_pause, u"Pause"},
    {res::item::replay_play, u"Play"},
    {res::item::replay_fast, u"Fast"},
    {res::item::users_title, u"Users"},
    {res::item::users_new_user, u"New user"},
    {res::item::users_rename, u"Rename"},
    {res::item::users_delete, u"Delete"},
    {res::item::users_play_as, u"Play as this user"},
    {res::item::users_back, u"Back"},
    {res::item::help_topics_title, u"Help"},
    {res::item::help_topics_play, u"How to play"},
    {res::item::help_topics_towers, u"Towers"},
    {res::item::help_topics_creatures, u"Creatures"},
    {res::item::help_topics_back, u"Back"},
    {res::item::about_title, u"About Varnholt"},
    {res::item::about_back, u"Back"},
    {res::item::question_box, u"Delete user"},
    {res::item::question_text, u"Do you really want to delete this user?"},
    {res::item::question_ok, u"OK"},
    {res::item::question_cancel, u"Cancel"},
    {res::item::options_title, u"Options"},
    {res::item::options_sound, u"Sound"},
    {res::item::options_music_caption, u"Music volume"},
    {res::item::options_effects_caption, u"Effects volume"},
    {res::item::options_language, u"Language"},
    {res::item::options_back, u"Back"},
    {res::item::game_over_title, u"Game over"},
    {res::item::game_over_difficulty_caption, u"Difficulty"},
    {res::item::game_over_difficulty, u"Easy"},
    {res::item::game_over_waves_caption, u"Waves"},
    {res::item::game_over_points_caption, u"Points"},
    {res::item::game_over_bonus_caption, u"Bonus"},
    {res::item::game_over_life_bonus_caption, u"Life bonus"},
    {res::item::game_over_total_caption, u"Total"},
    {res::item::game_over_status, u"Your score has been published."},
    {res::item::game_over_go_on, u"Go on"},
    {res::item::game_over_publish, u"Publish"},
    {res::item::hiscores_title, u"Hiscores"},
    {res::item::hiscores_score_caption, u"Score"},
    {res::item::hiscores_back, u"Back"},
    {res::item::hiscores_web, u"On the web"},
    {res::item::name_editor_box, u"Your name"},
    {res::item::name_editor_ok, u"OK"},
    {res::item::name_editor_cancel, u"Cancel"},
    {res::item::language_box, u"Language"},
    {res::item::language_ok, u"OK"},
    {res::item::language_cancel, u"Cancel"},
    {res::item::wait_box, u"Please wait"},
    {res::item::wait_label, u"Loading the texts"},
    {res::item::cancellable_wait_box, u"Please wait"},
    {res::item::cancellable_wait_label, u"Sending your score"},
    {res::item::cancellable_wait_cancel, u"Cancel"},
    {res::item::first_start_box, u"Welcome"},
    {res::item::hint_box, u"Hint"},
    {res::item::hint_ok, u"OK"},
    {res::item::tutorial_hint_1_box, u"Welcome"},
};

// The texts the code shows: every named one, and the runs it walks between a
// named first and last.
const std::vector<int> shown_texts = [] {
    using namespace res::text;
    // Built once, before main runs. A number that is both named and inside a run is listed twice,
    // which only means that it is looked up twice.
    std::vector<int> t(std::begin(all), std::end(all));
    // Both ends of a pair belong to the run. The last tip's number is that of its caption, so the
    // run goes one further to take in the text that follows it.
    const std::pair<int, int> runs[] = {
        {difficulty_easy, difficulty_expert},
        {first_tower_name, last_tower_name},
        {first_creature_name, last_creature_name},
        {first_tutorial_hint, last_tutorial_hint},
        {first_start_first_tip, first_start_last_tip + 1}, // each tip is its caption and then its text
    };
    // The numbers between the two ends must have no gaps, since each one is later expected to give
    // a text that is not empty.
    for (const auto& [first, last] : runs)
        for (int n = first; n <= last; ++n)
            t.push_back(n);
    return t;
}();

// Our hint forms are numbered from the first tutorial hint's and number
// their box and arrow as it does.
constexpr int first_hint_form = res::form::tutorial_hint_1;

// Loads the shipped file afresh for each test, in the language given as the parameter and for a
// 480 x 480 window. The tests then ask ResourceManager, which holds the loaded resources as shared
// state, so SetUp and TearDown must stay a pair of Load and Unload.
class ShippedResources : public ::testing::TestWithParam<const char*> {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override
    {
        // The cache path lies in the test's own temporary directory, so no test meets a cache left
        // by another language and nothing is written beside the committed file.
        const std::u16string cache = platform::from_path(dir_.path() / "cached_resources.dat");
        language_ = platform::from_path(GetParam());
        // A fatal failure here keeps the test body from running on resources that did not load;
        // TearDown is still called.
        ASSERT_TRUE(ResourceManager::Load(language_, 480, 480, platform::from_path(shipped), cache))
            << ResourceManager::LoadError();
    }
    // Runs before the members are destroyed, so the resources are unloaded while the temporary
    // directory still exists.
    void TearDown() override { ResourceManager::Unload(); }

    test_support::temp_dir dir_;
    std::u16string language_;
};

TEST_P(ShippedResources, EveryNamedItemAndShownTextExists)
{
    // Only the lookup counts here: an item that the loaded language lacks shows as an exception,
    // and the message gives its form and control number.
    for (const res::item_ref item : res::item::all)
        EXPECT_NO_THROW(ResourceManager::GetItemConfig(item)) << item.form() << "/" << item.item();
    for (const caption& c : named_captions) {
        const std::u16string& text = ResourceManager::GetItemConfig(c.item).text;
        EXPECT_FALSE(text.empty()) << c.item.form() << "/" << c.item.item();
        // The other languages have no expected words here, so for them a text that is not empty is
        // enough.
        if (language_ == u"en") {
            EXPECT_EQ(text, c.english) << c.item.form() << "/" << c.item.item();
        }
    }
    for (int n : shown_texts)
        EXPECT_FALSE(ResourceManager::GetString(n).empty()) << "text " << n;
}

TEST_P(ShippedResources, TextsAreClean)
{
    // An empty text passes, and testing for it first also keeps front() and back() from being
    // called on an empty string, which is undefined.
    auto clean = [](const std::u16string& t) {
        return t.find(u'&') == std::u16string::npos && (t.empty() || (t.front() != u' ' && t.back() != u' '));
    };
    // Goes through whatever the file holds, not just the items and texts that the code names, so
    // an unused entry is held to the same rule.
    for (const ItemConfig& item : ResourceManager::item_configs())
        EXPECT_TRUE(clean(item.text)) << item.form_id << "/" << item.control_id;
    for (const auto& [n, text] : ResourceManager::strings())
        EXPECT_TRUE(clean(text)) << "text " << n;
    // The help topics name page files.
    for (int n : {res::text::help_play_page, res::text::help_towers_page, res::text::help_creatures_page})
        EXPECT_TRUE(ResourceManager::GetString(n).ends_with(u".xml")) << n;
}

TEST_P(ShippedResources, EveryItemLiesInTheWindow)
{
    // Right and bottom are exclusive edges: an item from 460 to 480 passes and one from 470 to 490
    // fails. The strict comparisons between opposite edges also refuse an item without width or
    // height.
    for (const ItemConfig& i : ResourceManager::item_configs()) {
        EXPECT_TRUE(0 <= i.left && i.left < i.right && i.right <= 480 && 0 <= i.top && i.top < i.bottom &&
                    i.bottom <= 480)
            << i.form_id << "/" << i.control_id;
    }
}

TEST_P(ShippedResources, BoardAndHeadUpItemsGiveTheDefaultBoard)
{
    // Replays and the tutorial reproduce only at the geometry they were
    // recorded with: 22 x 26 cells of 14 pixels.
    fix_board_geometry();
    // These cells cover 22 x 14 = 308 by 26 x 14 = 364 pixels. A change to the board's item in the
    // resources that alters any of these numbers fails here.
    EXPECT_EQ(board_state().columns, 22);
    EXPECT_EQ(board_state().rows, 26);
    EXPECT_EQ(board_state().cell_size, 14);
    EXPECT_EQ(board_state().margin, 0);
    const ItemConfig& board = ResourceManager::GetItemConfig(res::item::game_board);
    for (const res::item_ref counter :
         {res::item::game_money, res::item::game_score, res::item::game_countdown, res::item::game_lives}) {
        const ItemConfig& hud = ResourceManager::GetItemConfig(counter);
        const int i = counter.item();
        // The counter and its icon, one cell to its left, stand on the board.
        EXPECT_GE(hud.left - board_state().cell_size, board.left) << i;
        EXPECT_LE(hud.right, board.right) << i;
        EXPECT_GE(hud.top, board.top) << i;
        // Downwards, one cell from the counter's top has to fit on the board; the bottom of the
        // item itself is not looked at.
        EXPECT_LE(hud.top + board_state().cell_size, board.bottom) << i;
    }
    // The coming waves stack upwards from the bottom of a tall item, four
    // creature icons of its width.
    EXPECT_TRUE(board_state().panel_taller_than_wide);
    // A panel 40 pixels wide, for example, has to be at least 160 high.
    EXPECT_GE(board_state().panel_bottom - board_state().panel_top,
              4 * (board_state().panel_right - board_state().panel_left));
    // The panel font is a third of item (1, 5); the name font the height of (2, 10).
    const ItemConfig& label = ResourceManager::GetItemConfig(res::item::menu_new_game);
    // The division drops the remainder, so a label 30 pixels high just passes with 10, while one
    // of 29 gives 9 and fails.
    EXPECT_GE((label.bottom - label.top) / 3, 10);
    const ItemConfig& name = ResourceManager::GetItemConfig(res::item::game_names);
    EXPECT_GE(name.bottom - name.top, 16);
}

TEST_P(ShippedResources, ListsCombosAndSlidersHaveRoomForTheirParts)
{
    // Pixel sizes that the checks count with: the height of a list row, the height of a combo's
    // closed line, and the side of a scroll bar's arrow.
    constexpr int row = 25, closed_row = 20, arrow = 20;
    std::vector<std::u16string> languages;
    // Has to be filled before the table below, which takes its size. A language added to the file
    // thus raises the height asked of the language combo by itself: two languages need 50 pixels
    // of rows, four need 100.
    ResourceManager::GetLanguages(languages);
    struct list_item {
        res::item_ref item;
        bool combo;
        std::size_t rows; // the rows that must show without scrolling
        // clang-format off
    } lists[] = {
        {res::item::hiscores_difficulty, true, 4},                // the four difficulties
        {res::item::language_languages, true, languages.size()},  // every language
        {res::item::users_names, false, 4},                       // a few users
    };
    // clang-format on
    for (const auto& l : lists) {
        const ItemConfig& i = ResourceManager::GetItemConfig(l.item);
        // A combo's rectangle covers the closed line and the opened list together, so the closed
        // line is taken off first. Four difficulties need 20 + 4 x 25 = 120 pixels, while the
        // plain list of users needs 100.
        const int list_height = i.bottom - i.top - (l.combo ? closed_row : 0);
        // Only whole rows count: 99 pixels give three rows, not four.
        EXPECT_GE(list_height / row, static_cast<int>(l.rows)) << l.item.form() << "/" << l.item.item();
        // The scroll bar's two arrows and a thumb between them.
        EXPECT_GE(list_height, 3 * arrow) << l.item.form() << "/" << l.item.item();
        // The rows keep some width beside the 20-pixel scroll bar.
        EXPECT_GE(i.right - i.left - arrow, 100) << l.item.form() << "/" << l.item.item();
    }
    for (const res::item_ref slider : {res::item::options_music_volume, res::item::options_effects_volume}) {
        const ItemConfig& s = ResourceManager::GetItemConfig(slider);
        // The height decides the width as well: a slider 12 pixels high needs at least 128 + 2 x
        // 12 = 152 pixels, and one 20 high needs 168.
        const int h = s.bottom - s.top;
        // Two square arrows of the slider's height, and a track with two
        // pixels for each of the 64 volume steps.
        EXPECT_GE(s.right - s.left - 2 * h, 128) << slider.item();
        EXPECT_GE(h, 12) << slider.item();
    }
}

TEST_P(ShippedResources, HintFormsHaveABoxAndAnArrowWithADirection)
{
    std::set<int> hint_forms;
    // Any form numbered at or above the first hint's is taken for a hint form. A form of another
    // kind given such a number would be asked for a box and an arrow here.
    for (const ItemConfig& i : ResourceManager::item_configs())
        if (i.form_id >= first_hint_form)
            hint_forms.insert(i.form_id);
    // Without this the loop below would pass on a file that has no hint form at all.
    EXPECT_GE(hint_forms.size(), 1u);
    const std::set<std::u16string> directions = {u"UP", u"RIGHT", u"DOWN", u"LEFT"};
    for (int f : hint_forms) {
        // on_form keeps the control number of the first hint's item and puts it on form f, so one
        // pair of names serves all the hint forms.
        EXPECT_FALSE(ResourceManager::GetItemConfig(res::item::tutorial_hint_1_box.on_form(f)).text.empty()) << f;
        const ItemConfig& arrow = ResourceManager::GetItemConfig(res::item::tutorial_hint_1_arrow.on_form(f));
        // The arrow's text is a direction word and not a caption, so it has to stay one of these
        // four in the German forms too.
        EXPECT_TRUE(directions.count(arrow.text)) << f;
        // An UP arrow of 20 x 20 fails, as its head would take the whole height; at 20 wide and 30
        // high, 10 pixels are left for the shaft.
        const int w = arrow.right - arrow.left, h = arrow.bottom - arrow.top;
        // The head is as long as the rectangle is wide (up, down) or high
        // (left, right): the shaft needs the rest.
        if (arrow.text == u"UP" || arrow.text == u"DOWN")
            EXPECT_GT(h, w) << f;
        else
            EXPECT_GT(w, h) << f;
    }
}

// Runs each test of the fixture once per code. Another language in the file is loaded only after
// its code is added here; the document test below compares it in any case.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, ShippedResources, ::testing::Values("en", "de"));

// Works on the XML itself, without the fixture or ResourceManager, because only there can the
// languages be seen side by side and a missing attribute be told from a zero.
TEST(ShippedResourceDocument, EnglishFirstAndEveryControlWithItsSevenAttributes)
{
    TiXmlDocument doc;
    const std::string bytes = test_support::read_file(shipped);
    doc.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(doc.Error());
    const TiXmlElement* root = doc.FirstChildElement();
    ASSERT_NE(root, nullptr);
    std::vector<std::string> codes;
    // Keyed by language code; the pairs are form and control number. Sets ignore the order in the
    // file, so a language may list its controls in another order, and a repeated number counts
    // once.
    std::map<std::string, std::set<std::pair<int, int>>> controls_of;
    std::map<std::string, std::set<int>> texts_of;
    for (const TiXmlElement* lang = root->FirstChildElement(); lang; lang = lang->NextSiblingElement()) {
        // Attribute returns null when the attribute is missing, and making a std::string from null
        // is undefined, so the test has to stop here.
        ASSERT_NE(lang->Attribute("value"), nullptr);
        const std::string code = lang->Attribute("value");
        codes.push_back(code);
        const TiXmlElement* forms = lang->FirstChildElement("Forms");
        ASSERT_NE(forms, nullptr) << code;
        // Forms lie two levels down: the children of Forms are groups, and the forms are the
        // children of those.
        for (const TiXmlElement* set = forms->FirstChildElement(); set; set = set->NextSiblingElement())
            for (const TiXmlElement* form = set->FirstChildElement(); form; form = form->NextSiblingElement()) {
                int form_id = -1;
                ASSERT_EQ(form->QueryIntAttribute("id", &form_id), TIXML_SUCCESS);
                for (const TiXmlElement* c = form->FirstChildElement(); c; c = c->NextSiblingElement()) {
                    // The number read is thrown away; what counts is that the attribute is there
                    // and reads as an integer.
                    int value = 0;
                    for (const char* a : {"id", "tabIndex", "orderIndex", "top", "left", "bottom", "right"})
                        EXPECT_EQ(c->QueryIntAttribute(a, &value), TIXML_SUCCESS)
                            << code << " form " << form_id << " " << a;
                    // Stays -1 if the number cannot be read, which the loop above has already
                    // reported.
                    int id = -1;
                    c->QueryIntAttribute("id", &id);
                    controls_of[code].insert({form_id, id});
                }
            }
        const TiXmlElement* strings = lang->FirstChildElement("Strings");
        ASSERT_NE(strings, nullptr) << code;
        for (const TiXmlElement* t = strings->FirstChildElement(); t; t = t->NextSiblingElement()) {
            int id = -1;
            EXPECT_EQ(t->QueryIntAttribute("id", &id), TIXML_SUCCESS);
            texts_of[code].insert(id);
        }
    }
    // With a single language the comparison below would only hold English against itself.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], "en");
    for (const std::string& code : codes) {
        // The comparison works both ways: a control that a language lacks fails, and so does one
        // that English lacks. A language without any controls compares as an empty set.
        EXPECT_EQ(controls_of[code], controls_of["en"]) << code << ": the same controls in every language";
        EXPECT_EQ(texts_of[code], texts_of["en"]) << code << ": the same texts in every language";
    }
}

} // namespace
