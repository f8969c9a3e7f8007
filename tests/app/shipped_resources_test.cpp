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

const std::filesystem::path shipped = test_support::source_dir() / "resources" / "resources.dat";

struct form_items {
    int form;
    std::vector<int> items;
};

// What the start-up and the screens look up, form by form.
const form_items named_items[] = {
    {res::form::window, {1}},
    {res::form::menu, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {res::form::game, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {res::form::new_game, {1, 2, 3, 4, 5, 6, 7, 8}},
    {res::form::help_page, {1, 2, 3, 4}},
    {res::form::publish_score, {1, 2, 3, 4, 5, 6, 7}},
    {res::form::replay, {1, 2, 3, 4}}, // the hiscore map too
    {res::form::users, {1, 2, 3, 4, 5, 6, 7}},
    {res::form::help_topics, {1, 2, 3, 4, 6, 7}},
    {res::form::about, {1, 2, 3, 4}},
    {res::form::question, {1, 2, 3, 4}}, // ok/cancel
    {res::form::options, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {res::form::game_over, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    {res::form::hiscores, {1, 3, 4, 5, 6, 7, 8}},
    {res::form::name_editor, {1, 2, 3, 4}},
    {res::form::language, {1, 3, 4, 5}},
    {res::form::wait, {1, 2}},
    {res::form::cancellable_wait, {1, 2, 3}}, // wait for the upload
    {res::form::first_start, {1, 4}},
    {res::form::hint, {1, 2, 4}},
};

// Controls that show their item text (buttons, labels, boxes, the checkbox).
const form_items items_with_text[] = {
    {res::form::menu, {3, 4, 5, 6, 7, 8, 9, 10}},
    {res::form::new_game, {1, 2, 3, 4, 5, 7, 8}},
    {res::form::help_page, {1, 3}},
    {res::form::publish_score, {1, 2, 3, 6, 7}},
    {res::form::replay, {1, 2, 3, 4}},
    {res::form::users, {1, 2, 3, 4, 6}},
    {res::form::help_topics, {1, 2, 3, 4, 6}},
    {res::form::about, {1, 3}},
    {res::form::question, {1, 2, 3, 4}},
    {res::form::options, {1, 2, 3, 5, 7, 9}},
    {res::form::game_over, {3, 4, 6, 7, 8, 9, 14, 15, 17}},
    {res::form::hiscores, {1, 3, 4, 7}},
    {res::form::name_editor, {2, 3}},
    {res::form::language, {1, 3, 4}},
    {res::form::wait, {1, 2}},
    {res::form::cancellable_wait, {1, 2, 3}},
    {res::form::hint, {2}},
};

const std::vector<int> named_texts = [] {
    using namespace res::text;
    std::vector<int> t = {continue_game,
                          play,
                          game_over,
                          you_won,
                          publish_failed,
                          refused_name_or_group,
                          score_not_saved,
                          options_not_saved,
                          rename_prompt,
                          new_user_prompt,
                          replay_abandons_game,
                          replay_caption,
                          replay_unreadable,
                          way_blocked,
                          early_wave_bonus,
                          about_year,
                          about_copyright,
                          about_version,
                          about_author,
                          new_version_caption,
                          new_version_question};
    for (int n = difficulty_easy; n <= difficulty_easy + 3; ++n)
        t.push_back(n); // the four difficulties
    for (int n = help_play_page; n <= help_creatures_page; ++n)
        t.push_back(n); // the help topics' pages
    for (int n = res::text::first_tower_name; n <= res::text::first_tower_name + 6; ++n)
        t.push_back(n); // tower kinds
    for (int n = res::text::first_creature_name; n <= res::text::unseen_creature_name; ++n)
        t.push_back(n); // creature types and the unseen one
    for (int n = res::text::first_start_caption; n <= res::text::first_start_last_tip + 1; ++n)
        t.push_back(n); // first-start messages
    return t;
}();

// Our hint forms are numbered from the first tutorial hint's and number
// their box and arrow as it does.
constexpr int first_hint_form = res::form::tutorial_hint_1;
constexpr int hint_box_item = res::item::tutorial_hint_1_box.item;
constexpr int hint_arrow_item = res::item::tutorial_hint_1_arrow.item;

class ShippedResources : public ::testing::TestWithParam<const char*> {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override
    {
        const std::u16string cache = platform::from_path(dir_.path() / "cached_resources.dat");
        language_ = platform::from_path(GetParam());
        ASSERT_TRUE(ResourceManager::Load(language_, 480, 480, platform::from_path(shipped), cache))
            << ResourceManager::LoadError();
    }
    void TearDown() override { ResourceManager::Unload(); }

    test_support::temp_dir dir_;
    std::u16string language_;
};

TEST_P(ShippedResources, EveryNamedItemAndTextExists)
{
    for (const auto& f : named_items)
        for (int item : f.items)
            EXPECT_NO_THROW(ResourceManager::GetItemConfig(f.form, item)) << f.form << "/" << item;
    for (const auto& f : items_with_text)
        for (int item : f.items)
            EXPECT_FALSE(ResourceManager::GetItemConfig(f.form, item).text.empty()) << f.form << "/" << item;
    for (int n : named_texts)
        EXPECT_FALSE(ResourceManager::GetString(n).empty()) << "text " << n;
}

TEST_P(ShippedResources, TextsAreClean)
{
    auto clean = [](const std::u16string& t) {
        return t.find(u'&') == std::u16string::npos && (t.empty() || (t.front() != u' ' && t.back() != u' '));
    };
    for (const ItemConfig& item : ResourceManager::item_configs())
        EXPECT_TRUE(clean(item.text)) << item.form_id << "/" << item.control_id;
    for (const auto& [n, text] : ResourceManager::strings())
        EXPECT_TRUE(clean(text)) << "text " << n;
    // The help topics name page files.
    for (int n = res::text::help_play_page; n <= res::text::help_creatures_page; ++n)
        EXPECT_TRUE(ResourceManager::GetString(n).ends_with(u".xml")) << n;
}

TEST_P(ShippedResources, EveryItemLiesInTheWindow)
{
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
    EXPECT_EQ(board_state().columns, 22);
    EXPECT_EQ(board_state().rows, 26);
    EXPECT_EQ(board_state().cell_size, 14);
    EXPECT_EQ(board_state().margin, 0);
    const ItemConfig& board = ResourceManager::GetItemConfig(res::item::game_board);
    for (int i = res::item::game_money.item; i <= res::item::game_lives.item; ++i) {
        const ItemConfig& hud = ResourceManager::GetItemConfig(res::form::game, i);
        // The counter and its icon, one cell to its left, stand on the board.
        EXPECT_GE(hud.left - board_state().cell_size, board.left) << i;
        EXPECT_LE(hud.right, board.right) << i;
        EXPECT_GE(hud.top, board.top) << i;
        EXPECT_LE(hud.top + board_state().cell_size, board.bottom) << i;
    }
    // The coming waves stack upwards from the bottom of a tall item, four
    // creature icons of its width.
    EXPECT_TRUE(board_state().panel_taller_than_wide);
    EXPECT_GE(board_state().panel_bottom - board_state().panel_top,
              4 * (board_state().panel_right - board_state().panel_left));
    // The panel font is a third of item (1, 5); the name font the height of (2, 10).
    const ItemConfig& label = ResourceManager::GetItemConfig(res::item::menu_new_game);
    EXPECT_GE((label.bottom - label.top) / 3, 10);
    const ItemConfig& name = ResourceManager::GetItemConfig(res::item::game_names);
    EXPECT_GE(name.bottom - name.top, 16);
}

TEST_P(ShippedResources, ListsCombosAndSlidersHaveRoomForTheirParts)
{
    constexpr int row = 25, closed_row = 20, arrow = 20;
    std::vector<std::u16string> languages;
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
        const int list_height = i.bottom - i.top - (l.combo ? closed_row : 0);
        EXPECT_GE(list_height / row, static_cast<int>(l.rows)) << l.item.form << "/" << l.item.item;
        // The scroll bar's two arrows and a thumb between them.
        EXPECT_GE(list_height, 3 * arrow) << l.item.form << "/" << l.item.item;
        // The rows keep some width beside the 20-pixel scroll bar.
        EXPECT_GE(i.right - i.left - arrow, 100) << l.item.form << "/" << l.item.item;
    }
    for (const res::item_ref slider : {res::item::options_music_volume, res::item::options_effects_volume}) {
        const ItemConfig& s = ResourceManager::GetItemConfig(slider);
        const int h = s.bottom - s.top;
        // Two square arrows of the slider's height, and a track with two
        // pixels for each of the 64 volume steps.
        EXPECT_GE(s.right - s.left - 2 * h, 128) << slider.item;
        EXPECT_GE(h, 12) << slider.item;
    }
}

TEST_P(ShippedResources, HintFormsHaveABoxAndAnArrowWithADirection)
{
    std::set<int> hint_forms;
    for (const ItemConfig& i : ResourceManager::item_configs())
        if (i.form_id >= first_hint_form)
            hint_forms.insert(i.form_id);
    EXPECT_GE(hint_forms.size(), 1u);
    const std::set<std::u16string> directions = {u"UP", u"RIGHT", u"DOWN", u"LEFT"};
    for (int f : hint_forms) {
        EXPECT_FALSE(ResourceManager::GetItemConfig(f, hint_box_item).text.empty()) << f;
        const ItemConfig& arrow = ResourceManager::GetItemConfig(f, hint_arrow_item);
        EXPECT_TRUE(directions.count(arrow.text)) << f;
        const int w = arrow.right - arrow.left, h = arrow.bottom - arrow.top;
        // The head is as long as the rectangle is wide (up, down) or high
        // (left, right): the shaft needs the rest.
        if (arrow.text == u"UP" || arrow.text == u"DOWN")
            EXPECT_GT(h, w) << f;
        else
            EXPECT_GT(w, h) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ShippedResources, ::testing::Values("en", "de"));

TEST(ShippedResourceDocument, EnglishFirstAndEveryControlWithItsSevenAttributes)
{
    TiXmlDocument doc;
    const std::string bytes = test_support::read_file(shipped);
    doc.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(doc.Error());
    const TiXmlElement* root = doc.FirstChildElement();
    ASSERT_NE(root, nullptr);
    std::vector<std::string> codes;
    std::map<std::string, std::set<std::pair<int, int>>> controls_of;
    std::map<std::string, std::set<int>> texts_of;
    for (const TiXmlElement* lang = root->FirstChildElement(); lang; lang = lang->NextSiblingElement()) {
        ASSERT_NE(lang->Attribute("value"), nullptr);
        const std::string code = lang->Attribute("value");
        codes.push_back(code);
        const TiXmlElement* forms = lang->FirstChildElement("Forms");
        ASSERT_NE(forms, nullptr) << code;
        for (const TiXmlElement* set = forms->FirstChildElement(); set; set = set->NextSiblingElement())
            for (const TiXmlElement* form = set->FirstChildElement(); form; form = form->NextSiblingElement()) {
                int form_id = -1;
                ASSERT_EQ(form->QueryIntAttribute("id", &form_id), TIXML_SUCCESS);
                for (const TiXmlElement* c = form->FirstChildElement(); c; c = c->NextSiblingElement()) {
                    int value = 0;
                    for (const char* a : {"id", "tabIndex", "orderIndex", "top", "left", "bottom", "right"})
                        EXPECT_EQ(c->QueryIntAttribute(a, &value), TIXML_SUCCESS)
                            << code << " form " << form_id << " " << a;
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
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], "en");
    for (const std::string& code : codes) {
        EXPECT_EQ(controls_of[code], controls_of["en"]) << code << ": the same controls in every language";
        EXPECT_EQ(texts_of[code], texts_of["en"]) << code << ": the same texts in every language";
    }
}

} // namespace
