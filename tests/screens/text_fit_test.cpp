// Every text a screen shows fits the box the layout gives it, in every
// language, measured with the very fonts the controls draw with. One layout
// serves all languages, so a German word that runs over its button is a
// fault of the layout or of the wording, and this is where it shows.
#include <gtest/gtest.h>

#include "app/game_fonts.hpp"
#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "graphics/fonts.hpp"
#include "gui/controls/paints.hpp"
#include "gui/controls/list_logic.hpp"
#include "gui/controls/scrolled_text.hpp"
#include "gui/dialog_parts.hpp"
#include "platform/gui_font.hpp"
#include "screens/about_form.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// How a control draws its text, as the paints do it.
enum class paint {
    caption_centred, // push button: caption font, centred, clear of the rounded corners
    caption_line,    // form label: caption font, one line
    box_caption,     // a dialog's header band: small font, one line, clear of the corners
    small_line,      // options labels: small font, one line, inset 3
    small_checkbox,  // check box caption beside its square
    gui_line,        // boxed and right-aligned labels: the GUI font, one line, inset 3
    gui_wrapped,     // plain labels: the GUI font, broken at spaces, inset 3
};

using item_key = std::pair<int, int>;

item_key key(res::item_ref item)
{
    return {item.form(), item.item()};
}

// The loaded item of a layout line: the table walks every control, named or not.
const ItemConfig& loaded_item(item_key item)
{
    for (const ItemConfig& c : ResourceManager::item_configs())
        if (c.form_id == item.first && c.control_id == item.second)
            return c;
    throw std::invalid_argument("no item " + std::to_string(item.first) + "/" + std::to_string(item.second));
}

// The layout table's kind column names what stands at an item; plain labels
// differ by the view the screen builds there.
paint paint_of(const std::string& kind, item_key item)
{
    using i = res::item;
    static const std::map<item_key, paint> labels = {
        {key(i::question_text), paint::gui_wrapped},          {key(i::wait_label), paint::gui_wrapped},
        {key(i::cancellable_wait_label), paint::gui_wrapped}, {key(i::options_music_caption), paint::small_line},
        {key(i::options_effects_caption), paint::small_line}, {key(i::game_over_difficulty), paint::gui_line},
        {key(i::game_over_waves), paint::gui_line},           {key(i::game_over_points), paint::gui_line},
        {key(i::game_over_bonus), paint::gui_line},           {key(i::game_over_life_bonus), paint::gui_line},
        {key(i::game_over_total), paint::gui_line},           {key(i::hiscores_score_caption), paint::gui_line},
    };
    if (kind == "button")
        return paint::caption_centred;
    if (kind == "box")
        return paint::box_caption;
    if (kind == "checkbox")
        return paint::small_checkbox;
    if (kind == "boxed")
        return paint::gui_line;
    const auto found = labels.find(item);
    return found == labels.end() ? paint::caption_line : found->second;
}

// Numbered texts that a screen puts into an item in place of the item's own.
struct shown_text {
    int number;
    res::item_ref item;
};
const shown_text numbered_texts[] = {
    {res::text::publish_failed, res::item::game_over_status},
    {res::text::score_not_saved, res::item::game_over_status},
    {res::text::refused_name_or_group, res::item::publish_score_box},
    {res::text::rename_prompt, res::item::name_editor_box},
    {res::text::new_user_prompt, res::item::name_editor_box},
    {res::text::name_refused_empty, res::item::name_editor_box},
    {res::text::last_user_kept, res::item::question_text},
    {res::text::name_taken, res::item::name_editor_box},
    {res::text::users_not_saved, res::item::question_text},
    {res::text::user_gone, res::item::question_text},
    {res::text::new_user_caption, res::item::question_box},
    {res::text::rename_caption, res::item::question_box},
    {res::text::choose_user_caption, res::item::question_box},
    {res::text::replay_abandons_game, res::item::question_text},
    {res::text::replay_caption, res::item::question_box},
    {res::text::replay_unreadable, res::item::question_text},
    {res::text::tutorial_unreadable, res::item::new_game_title},
};

struct layout_line {
    item_key item;
    std::string kind;
};

std::vector<layout_line> layout_kinds()
{
    std::ifstream in(test_support::source_dir() / "tools/resgen/layout.txt");
    std::vector<layout_line> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int form = 0, control = 0;
        std::string kind;
        if (line.empty() || line[0] == '#' || !(words >> form >> control >> kind))
            continue;
        lines.push_back({{form, control}, kind});
    }
    return lines;
}

int gui_width(const std::u16string& text)
{
    return platform::gui_font::measure(text).cx;
}

// A plain label as its paint lays it out: the paint's own lines, each of
// which must fit the room inside the paint's inset, and all of them together
// its height.
std::string plain_label_misfit(const std::u16string& text, int w, int h)
{
    using namespace notus::ownerdraw::looks;
    const std::vector<std::u16string> lines = label_lines(w, text);
    const int room = w - 2 * label_inset;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (gui_width(lines[i]) > room)
            return "line " + std::to_string(i + 1) + " needs " + std::to_string(gui_width(lines[i])) +
                   " px, the label has " + std::to_string(room);
    const int need = static_cast<int>(lines.size()) * platform::gui_font::line_height();
    if (need > h - 2 * label_inset)
        return std::to_string(lines.size()) + " lines need " + std::to_string(need) + " px of height, the label has " +
               std::to_string(h - 2 * label_inset);
    return {};
}

// A text box as it wraps its text: between its side insets, in rows one
// line and four pixels apart from its top. Past the last whole row nothing
// shows in a box without a bar (the hints, the first start's tips); the about
// text, whose box has one, should not need it either. The rows are counted
// here from the pitch, not by the box's own count, so a box that took a row
// cut off at its bottom for a shown one cannot pass its own text.
std::string textbox_misfit(const std::u16string& text, int view_width, int view_height)
{
    using namespace notus::ownerdraw;
    text_algorithms::text_wrapper wrapper;
    wrapper.split(text);
    wrapper.set_width(text_wrap_width(view_width));
    wrapper.wrap(html::gui_font_measure());
    for (std::size_t i = 0; i < wrapper.line_count(); ++i)
        if (gui_width(wrapper.lines()[i]) > text_wrap_width(view_width))
            return "line " + std::to_string(i + 1) + " needs " + std::to_string(gui_width(wrapper.lines()[i])) +
                   " px, the box has " + std::to_string(text_wrap_width(view_width));
    const int need = static_cast<int>(wrapper.line_count()) * (platform::gui_font::line_height() + 4);
    if (need > view_height)
        return std::to_string(wrapper.line_count()) + " lines need " + std::to_string(need) +
               " px of height, the box has " + std::to_string(view_height);
    return {};
}

// Empty when the text fits, else what is wrong.
std::string misfit(paint p, const std::u16string& text, const ItemConfig& c)
{
    const int w = c.right - c.left, h = c.bottom - c.top;
    int need = 0, room = 0;
    switch (p) {
    case paint::caption_centred:
        need = font_state().label_font->measure(text), room = w - 6;
        break;
    case paint::caption_line:
        need = font_state().label_font->measure(text), room = w;
        break;
    case paint::box_caption:
        need = font_state().small_label_font->measure(text), room = w - 2 * common_controls_types::box_caption_inset;
        break;
    case paint::small_line:
        need = font_state().small_label_font->measure(text), room = w - 6;
        break;
    case paint::small_checkbox:
        need = font_state().small_label_font->measure(text), room = w - h - 1;
        break;
    case paint::gui_line:
        need = gui_width(text), room = w - 6;
        break;
    case paint::gui_wrapped:
        return plain_label_misfit(text, w, h);
    }
    if (need > room)
        return "needs " + std::to_string(need) + " px, has " + std::to_string(room);
    return {};
}

std::string utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class text_fit : public ::testing::TestWithParam<const char16_t*> {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceManager::Load(GetParam(), 480, 480)) << ResourceManager::LoadError();
        load_fonts(game_font_boxes());
    }
    void TearDown() override { ResourceManager::Unload(); }
};

} // namespace

TEST_P(text_fit, every_item_text_fits_its_item)
{
    int measured = 0;
    for (const layout_line& l : layout_kinds()) {
        const ItemConfig& c = loaded_item(l.item);
        // The game screen draws its own panels and buttons (digits, glyphs,
        // tower names); an arrow's text is its direction.
        if (c.text.empty() || l.item.first == res::form::game || l.kind == "glyph" || l.kind == "arrow")
            continue;
        ++measured;
        if (l.kind == "textbox") {
            EXPECT_EQ(textbox_misfit(c.text, c.right - c.left, c.bottom - c.top), "")
                << "item " << l.item.first << "/" << l.item.second << ": \"" << utf8(c.text) << "\"";
            continue;
        }
        EXPECT_EQ(misfit(paint_of(l.kind, l.item), c.text, c), "")
            << "item " << l.item.first << "/" << l.item.second << " (" << l.kind << "): \"" << utf8(c.text) << "\"";
    }
    EXPECT_GT(measured, 60);
}

TEST_P(text_fit, every_text_shown_in_an_item_fits_it)
{
    std::map<item_key, std::string> kinds;
    for (const layout_line& l : layout_kinds())
        kinds[l.item] = l.kind;
    for (const shown_text& s : numbered_texts) {
        const ItemConfig& c = ResourceManager::GetItemConfig(s.item);
        const std::u16string& text = ResourceManager::GetString(s.number);
        ASSERT_FALSE(text.empty()) << s.number;
        EXPECT_EQ(misfit(paint_of(kinds[key(s.item)], key(s.item)), text, c), "")
            << "text " << s.number << " in item " << s.item.form() << "/" << s.item.item() << ": \"" << utf8(text)
            << "\"";
    }
}

// The first start's tips and the about text fill text boxes of their own;
// the tutorial's hints are the hint box's to check (hint_dialog_test).
TEST_P(text_fit, every_text_box_shows_its_whole_text)
{
    const ItemConfig& tip = ResourceManager::GetItemConfig(res::item::first_start_text);
    int tips = 0;
    for (int n = res::text::first_start_caption; n <= res::text::first_start_last_tip; n += 2, ++tips) {
        const std::u16string& text = ResourceManager::GetString(n + 1);
        ASSERT_FALSE(text.empty()) << n + 1;
        EXPECT_EQ(textbox_misfit(text, tip.right - tip.left, tip.bottom - tip.top), "")
            << "text " << n + 1 << ": \"" << utf8(text) << "\"";
    }
    EXPECT_GE(tips, 7);
    // The about box keeps the right edge for its bar.
    const ItemConfig& about = ResourceManager::GetItemConfig(res::item::about_text);
    EXPECT_EQ(textbox_misfit(aboutform::about_text(aboutform::support_address()),
                             about.right - about.left - notus::ownerdraw::list_bar_width, about.bottom - about.top),
              "");
}

INSTANTIATE_TEST_SUITE_P(languages, text_fit, ::testing::Values(u"en", u"de"),
                         [](const auto& info) { return info.param[0] == u'e' ? "en" : "de"; });
