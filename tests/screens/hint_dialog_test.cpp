// The tutorial's hint box: where its parts go, where its arrow points, how it
// ends, and the hints it leaves out.
#include <gtest/gtest.h>

#include "resource_manager/resource_manager.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "platform/folders.hpp"
#include "screens/hint_dialog.hpp"
#include "tests/gui/gui_fixture.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tests/support/test_support.hpp"

#include <fstream>
#include <set>
#include <sstream>

namespace {

using game_dialog_form::arrow_geometry;
using game_dialog_form::direction_of;

TEST(hint_arrow, its_shaft_and_head_for_each_direction)
{
    struct row {
        const char* what;
        int direction, l, t, r, b;
        int shaft[4];
        double head[6];
        bool shaft_empty;
    };
    const row rows[] = {
        // Higher than wide: the head is as high as the rectangle is wide, the rest is shaft.
        {"down", game_dialog_form::down, 0, 0, 24, 60, {8, 0, 16, 36}, {0, 36, 12, 60, 24, 36}, false},
        {"up", game_dialog_form::up, 308, 284, 332, 344, {316, 308, 324, 344}, {308, 308, 320, 284, 332, 308}, false},
        // Wider than high: no shaft, and the head's base lies below the bottom edge.
        {"flat up", game_dialog_form::up, 0, 0, 40, 20, {13, 40, 27, 20}, {0, 40, 20, 0, 40, 40}, true},
        {"left", game_dialog_form::left, 0, 0, 60, 24, {24, 8, 60, 16}, {24, 0, 0, 12, 24, 24}, false},
        {"right", game_dialog_form::right, 10, 20, 70, 44, {10, 28, 46, 36}, {46, 20, 70, 32, 46, 44}, false},
        // Odd sizes: the thirds and the middle round toward zero.
        {"odd down", game_dialog_form::down, 0, 0, 25, 61, {8, 0, 17, 36}, {0, 36, 12, 61, 25, 36}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto a = arrow_geometry(r.direction, r.l, r.t, r.r, r.b);
        EXPECT_EQ(a.shaft_left, r.shaft[0]);
        EXPECT_EQ(a.shaft_top, r.shaft[1]);
        EXPECT_EQ(a.shaft_right, r.shaft[2]);
        EXPECT_EQ(a.shaft_bottom, r.shaft[3]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a.head[i].x, r.head[2 * i]) << "point " << i;
            EXPECT_EQ(a.head[i].y, r.head[2 * i + 1]) << "point " << i;
        }
        EXPECT_EQ(a.shaft_empty(), r.shaft_empty);
    }
}

TEST(hint_arrow, only_the_four_whole_words_turn_it_and_anything_else_points_right)
{
    // clang-format off
    const std::pair<std::u16string, int> rows[] = {
        {u"UP", game_dialog_form::up},        {u"DOWN", game_dialog_form::down},
        {u"LEFT", game_dialog_form::left},    {u"RIGHT", game_dialog_form::right},
        {u"up", game_dialog_form::right},     {u"DOWN ", game_dialog_form::right},
        {u"", game_dialog_form::right},       {u"NORTH-WEST", game_dialog_form::right},
    };
    // clang-format on
    for (const auto& [word, direction] : rows)
        EXPECT_EQ(direction_of(word), direction) << std::string(word.begin(), word.end());
}

ItemConfig item(res::item_ref at, int l, int t, int r, int b, std::u16string text = u"")
{
    return screens_test::layout_item(at, 1, at.item(), l, t, r, b, std::move(text));
}

class hint_box : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::reset_folders();
        main = platform::create_main_window(u"hint test", 480, 480, gui_test::test_proc);
        notus::impl::details::application().set_main_window(main);
        platform::resize_client(main, 480, 480);
        drain();
        ResourceManager::SetItemConfigs({
            item(res::item::hint_box, 100, 150, 380, 330, u"Hint"),
            item(res::item::hint_ok, 190, 284, 290, 314, u"OK"),
            item(res::item::hint_text, 116, 186, 364, 270, u"Hint"),
            item(res::item::tutorial_hint_1_box, 180, 100, 460, 280, u"Welcome"),
            item(res::item::tutorial_hint_1_arrow, 308, 284, 332, 344, u"DOWN"),
            item(res::item::tutorial_hint_1_box.on_form(res::form::tutorial_hint_2), 20, 40, 440, 300, u"Bigger"),
            item(res::item::tutorial_hint_1_arrow.on_form(res::form::tutorial_hint_2), 440, 300, 470, 320, u"diagonal"),
            item(res::item::tutorial_hint_1_box.on_form(res::form::tutorial_hint_3), 180, 100, 460, 280, u"No arrow"),
        });
        ResourceManager::SetStrings({{500, u"Build towers on their way."}, {501, u"First line\rSecond line"}});
        host.frame = std::make_shared<screens_test::frame_view>();
        host.frame->window_object().resize(480, 480);
        screens::install_host(&host);
    }
    void TearDown() override
    {
        host.frame.reset();
        screens::install_host(nullptr);
        ResourceManager::Unload();
        platform::destroy_window(main);
        notus::impl::details::application().set_main_window(platform::window_handle::none);
        platform::reset_folders();
    }
    void drain() { gui_test::drain_messages(); }
    void post_key(platform::wparam vk)
    {
        platform::post_message(main, platform::msg::key_down, vk, 1);
        platform::post_message(main, platform::msg::key_up, vk,
                               platform::key_flags::previous_down | platform::key_flags::released | 1);
    }
    void post_click(int x, int y)
    {
        platform::post_message(main, platform::msg::lbutton_down, platform::mouse_flags::left,
                               platform::make_lparam(x, y));
        platform::post_message(main, platform::msg::lbutton_up, 0, platform::make_lparam(x, y));
    }

    static void expect_rect(const notus::impl::details::winobj_virtual_window& w, game_dialog_form::rect r)
    {
        EXPECT_EQ(w.left, r.left);
        EXPECT_EQ(w.top, r.top);
        EXPECT_EQ(w.right, r.right);
        EXPECT_EQ(w.bottom, r.bottom);
    }

    platform::window_handle main = platform::window_handle::none;
    screens_test::test_host host;
};

TEST_F(hint_box, the_box_takes_the_hints_place_and_its_text_box_and_button_follow)
{
    struct row {
        int form, text;
        game_dialog_form::rect box, text_box, button, arrow;
        int direction;
        std::u16string caption;
        std::size_t lines;
    };
    const row rows[] = {
        // The same size as the common layout: everything moves along.
        {30,
         500,
         {180, 100, 460, 280},
         {196, 136, 444, 220},
         {270, 234, 370, 264},
         {308, 284, 332, 344},
         game_dialog_form::down,
         u"Welcome",
         1},
        // A larger box: the text box grows by as much, the button stays centred
        // and keeps its distance to the bottom edge; an unknown word points right.
        {31,
         501,
         {20, 40, 440, 300},
         {36, 76, 424, 240},
         {180, 254, 280, 284},
         {440, 300, 470, 320},
         game_dialog_form::right,
         u"Bigger",
         2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.form);
        auto* before = notus::impl::details::display_scope::current();
        {
            game_dialog d;
            const ItemConfig& box = ResourceManager::GetItemConfig(res::item::tutorial_hint_1_box.on_form(r.form));
            const ItemConfig& arrow = ResourceManager::GetItemConfig(res::item::tutorial_hint_1_arrow.on_form(r.form));
            d.caption = box.text;
            d.hint_text = ResourceManager::GetString(r.text);
            d.box = {box.left, box.top, box.right, box.bottom};
            d.arrow = {arrow.left, arrow.top, arrow.right, arrow.bottom};
            d.direction = game_dialog_form::direction_of(arrow.text);
            d.create();
            ASSERT_TRUE(d.form);
            const auto& f = *d.form;
            expect_rect(f.box_label->window_object(), r.box);
            expect_rect(f.text_box->window_object(), r.text_box);
            expect_rect(f.ok_button->window_object(), r.button);
            expect_rect(f.arrow->window_object(), r.arrow);
            EXPECT_EQ(f.arrow->model().direction, r.direction);
            EXPECT_EQ(f.box_label->model().text, r.caption);
            EXPECT_EQ(f.ok_button->model().caption, u"OK");
            EXPECT_TRUE(f.ok_button->window_object().focused);
            // A carriage return starts a new line.
            EXPECT_EQ(f.text_box->model().wrapper.line_count(), r.lines);
            EXPECT_EQ(&d.scope, notus::impl::details::display_scope::current());
        }
        EXPECT_EQ(notus::impl::details::display_scope::current(), before);
    }
}

TEST_F(hint_box, ok_by_key_or_mouse_ends_the_hint_and_the_game_goes_on)
{
    struct row {
        const char* what;
        std::function<void()> answer;
    };
    const row rows[] = {
        {"Return", [&] { post_key(platform::vk::return_key); }},
        {"Space", [&] { post_key(platform::vk::space); }},
        // The button of hint 30 lies at (270, 234) - (370, 264).
        {"click", [&] { post_click(320, 250); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto* before = notus::impl::details::display_scope::current();
        r.answer();
        EXPECT_TRUE(run_game_dialog(30, 500));
        EXPECT_EQ(notus::impl::details::display_scope::current(), before);
        // Nothing of the box stays: the whole window is repainted next.
        const platform::rect dirty = notus::impl::details::dirty_rectangle();
        EXPECT_LE(dirty.left, 0);
        EXPECT_LE(dirty.top, 0);
        EXPECT_GE(dirty.right, 479);
        EXPECT_GE(dirty.bottom, 479);
        // The quit was the dialog's own: the main loop goes on.
        EXPECT_FALSE(notus::impl::details::application().pump_message_step());
    }
}

TEST_F(hint_box, the_screen_below_is_painted_whole_before_the_box_opens)
{
    // A panel of the screen below that nothing has marked for repainting.
    auto panel = std::make_shared<gui_test::label_view>();
    panel->model().name = "panel";
    panel->window_object().move_to(8, 8);
    panel->window_object().resize(148, 228);
    notus::impl::details::display_scope::current()->repaint_dirty_displays(nullptr);
    gui_test::journal().clear();
    post_key(platform::vk::return_key);
    EXPECT_TRUE(run_game_dialog(30, 500));
    // Painted once as the box opened and once as it closed; not while it was open.
    EXPECT_EQ(gui_test::journal(), (std::vector<std::string>{"panel:paint", "panel:paint"}));
}

TEST_F(hint_box, closing_the_window_during_a_hint_ends_it_and_then_the_program)
{
    platform::post_message(main, platform::msg::close, 0, 0);
    EXPECT_TRUE(run_game_dialog(30, 500));
    EXPECT_TRUE(notus::impl::details::application().pump_message_step());
}

TEST_F(hint_box, a_hint_the_resources_cannot_show_is_left_out)
{
    // clang-format off
    const std::pair<int, int> rows[] = {
        {99, 500},   // no form
        {32, 500},   // a box without its arrow
        {30, 9999},  // no text of that number
    };
    // clang-format on
    for (const auto& [form, text] : rows) {
        SCOPED_TRACE(form);
        // Were a box shown after all, this would close it instead of hanging.
        post_key(platform::vk::return_key);
        EXPECT_FALSE(run_game_dialog(form, text));
        drain();
    }
    // Without form 28 no hint can be laid out.
    ResourceManager::SetItemConfigs({item(res::item::tutorial_hint_1_box, 180, 100, 460, 280, u"Welcome"),
                                     item(res::item::tutorial_hint_1_arrow, 308, 284, 332, 344, u"DOWN")});
    post_key(platform::vk::return_key);
    EXPECT_FALSE(run_game_dialog(30, 500));
}

// The hints the tutorial shows, each with the form it shows it in, read from
// the tutorial as shipped (a show-hint command is "8,form,text").
std::set<std::pair<int, int>> tutorial_hints()
{
    std::ifstream in(test_support::source_dir() / "resources/tutorial.txt");
    std::set<std::pair<int, int>> hints;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int command = 0, form = 0, text = 0;
        char comma1 = 0, comma2 = 0;
        if (fields >> command >> comma1 >> form >> comma2 >> text && command == 8 && comma1 == ',' && comma2 == ',')
            hints.insert({form, text});
    }
    return hints;
}

// The shipped resources in each language, the hint box made as the tutorial
// makes it.
class shipped_hints : public hint_box, public ::testing::WithParamInterface<const char16_t*> {
protected:
    void SetUp() override
    {
        hint_box::SetUp();
        ResourceManager::Unload();
        ASSERT_TRUE(ResourceManager::Load(GetParam(), 480, 480)) << ResourceManager::LoadError();
    }
};

// The hint's text box shows no scroll bar: a line that does not fit below
// the last whole row is simply never seen.
TEST_P(shipped_hints, every_hint_shows_its_whole_text)
{
    const auto hints = tutorial_hints();
    ASSERT_GE(hints.size(), 9u);
    notus::size cell;
    get_text_extent(u"X", cell);
    for (const auto& [form, text] : hints) {
        SCOPED_TRACE("form " + std::to_string(form) + ", text " + std::to_string(text));
        game_dialog d;
        const ItemConfig& box = ResourceManager::GetItemConfig(res::item::tutorial_hint_1_box.on_form(form));
        const ItemConfig& arrow = ResourceManager::GetItemConfig(res::item::tutorial_hint_1_arrow.on_form(form));
        d.caption = box.text;
        d.hint_text = ResourceManager::GetString(text);
        ASSERT_FALSE(d.hint_text.empty());
        d.box = {box.left, box.top, box.right, box.bottom};
        d.arrow = {arrow.left, arrow.top, arrow.right, arrow.bottom};
        d.direction = game_dialog_form::direction_of(arrow.text);
        d.create();
        const auto& view = d.form->text_box->window_object();
        const auto& wrapper = d.form->text_box->model().wrapper;
        // Rows stand one line and four pixels apart from the top; the last
        // one must end within the box, not merely begin there.
        const int need = static_cast<int>(wrapper.line_count()) * (cell.cy + 4);
        EXPECT_LE(need, view.height()) << wrapper.line_count() << " rows need " << need << " px; the last line is \""
                                       << std::string(wrapper.lines().back().begin(), wrapper.lines().back().end())
                                       << "\"";
        for (const std::u16string& line : wrapper.lines())
            EXPECT_LE(platform::gui_font::measure(line).cx, notus::ownerdraw::text_wrap_width(view.width()));
        d.form.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(languages, shipped_hints, ::testing::Values(u"en", u"de"),
                         [](const auto& info) { return info.param[0] == u'e' ? "en" : "de"; });

} // namespace
