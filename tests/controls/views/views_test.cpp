// The controls as the player meets them: real views on the framework under
// the dummy video driver, driven by input posted to the window's queue.
#include "gui/controls/buttons.hpp"
#include "gui/controls/list_box.hpp"
#include "gui/controls/scroll_bar.hpp"
#include "gui/controls/text_box.hpp"
#include "tests/gui/gui_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace notus::ownerdraw;
using gui_test::Gui;

namespace {

// The kinds of the window events a view raised to its owner, in order.
template <class V>
struct owner_ear {
    std::vector<int> kinds;
    std::vector<int> positions; // of the position-changed records
    std::vector<bool> checked_seen;
    notus::shared_connection<> connection;
    V* view; // only a checkable view is read back; a capture would go unused for the rest

    explicit owner_ear(V& v) : view(&v)
    {
        connection = v.connect([this](typename V::view_event e) {
            if (e.payload.which() != 0)
                return;
            e.payload.visit([&](auto& alternative) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(alternative)>,
                                             notus::displays::display_event>) {
                    notus::impl::event& r = alternative.payload;
                    kinds.push_back(r.kind());
                    if (auto* s = r.template get<notus::impl::ev_scroll>())
                        positions.push_back(s->position);
                    if constexpr (requires { view->model().checked; })
                        if (r.template get<notus::impl::ev_clicked>())
                            checked_seen.push_back(view->model().checked);
                }
            });
        });
    }
};

std::shared_ptr<notus::displays::display> frame_display()
{
    static std::shared_ptr<notus::displays::virtual_window_frame> frame;
    frame = std::make_shared<notus::displays::virtual_window_frame>();
    return frame;
}

} // namespace

TEST_F(Gui, ACheckBoxOwnerSeesTheValueBeforeTheClick)
{
    auto box = std::make_shared<checkbox>();
    box->window_object().move_to(10, 10);
    box->window_object().resize(120, 24);
    box->model().item_id = 7;
    owner_ear<checkbox> ear(*box);

    click(20, 20);
    EXPECT_FALSE(box->model().checked);
    click(20, 20);
    EXPECT_TRUE(box->model().checked);
    EXPECT_EQ(ear.checked_seen, (std::vector<bool>{true, false}));

    // Pressed inside, released outside: no change.
    press(20, 20);
    release(180, 100);
    drain();
    EXPECT_TRUE(box->model().checked);

    // Space on the focused box: every key-down uses it.
    scope().set_focus(&box->window_object());
    key(platform::vk::space);
    key(platform::vk::space);
    key(platform::vk::space, false);
    drain();
    EXPECT_TRUE(box->model().checked);
}

TEST_F(Gui, ScrollBarArrowsTellTheOwnerTheNewPosition)
{
    auto bar = std::make_shared<scroll_bar>();
    bar->window_object().move_to(150, 0);
    bar->display().resize_and_notify(20, 140);
    bar->model().set_range(10, 4, 5);
    bar->update_model();
    owner_ear<scroll_bar> ear(*bar);

    click(160, 130); // the down arrow: 5 to 6
    click(160, 130); // at the last first position: nothing
    EXPECT_EQ(bar->model().position, 6);
    EXPECT_EQ(ear.positions, (std::vector<int>{6}));
    EXPECT_EQ(scope().capturing, nullptr);
}

TEST_F(Gui, ComboBoxOpensClosesAndChooses)
{
    auto frame = frame_display();
    // 3 items in a list 100 high: 4 rows, the last one empty.
    auto combo = std::make_shared<combo_box>(part_rect{10, 10, 150, 130}, frame);
    set_items(*combo, {u"Easy", u"Normal", u"Hard"});
    std::vector<unsigned> chosen;
    combo->on_chosen = [&chosen](unsigned i) { chosen.push_back(i); };
    notus::custom_combobox::select_item(*combo, 0);
    chosen.clear();
    EXPECT_EQ(combo->rows().size(), 4u);
    EXPECT_FALSE(combo->list->window_object().visible);

    // Out-of-range choices change nothing.
    notus::custom_combobox::select_item(*combo, 3);
    notus::custom_combobox::select_item(*combo, -1);
    EXPECT_EQ(combo->label_box->model().text, u"Easy");
    EXPECT_TRUE(chosen.empty());

    // A click on the label box opens the list, which stays open.
    click(40, 20);
    EXPECT_TRUE(combo->list->window_object().visible);
    EXPECT_TRUE(combo->bar->window_object().visible);
    EXPECT_TRUE(combo->list->window_object().focused);
    EXPECT_TRUE(combo->catcher->window_object().enabled);

    // Hovering highlights without choosing; a press outside closes unchosen.
    platform::post_message(main, platform::msg::mouse_move, 0, platform::make_lparam(40, 30 + 25 + 10));
    drain();
    EXPECT_EQ(combo->list->model().selected, 1);
    EXPECT_EQ(combo->label_box->model().text, u"Easy");
    click(190, 140);
    EXPECT_FALSE(combo->list->window_object().visible);
    EXPECT_FALSE(combo->catcher->window_object().enabled);
    EXPECT_EQ(combo->label_box->model().text, u"Easy");
    EXPECT_TRUE(chosen.empty());

    // Opened again, a release over a row chooses it.
    click(40, 20);
    platform::post_message(main, platform::msg::mouse_move, 0, platform::make_lparam(40, 30 + 50 + 10));
    click(40, 30 + 50 + 10);
    EXPECT_FALSE(combo->list->window_object().visible);
    EXPECT_EQ(combo->label_box->model().text, u"Hard");
    EXPECT_EQ(chosen, (std::vector<unsigned>{2}));
}

TEST_F(Gui, ComboBoxKeysOnTheClosedRowStepThroughTheItems)
{
    auto frame = frame_display();
    auto combo = std::make_shared<combo_box>(part_rect{10, 10, 150, 130}, frame);
    set_items(*combo, {u"Easy", u"Normal", u"Hard"});
    notus::custom_combobox::select_item(*combo, 1);
    std::vector<unsigned> chosen;
    combo->on_chosen = [&chosen](unsigned i) { chosen.push_back(i); };
    scope().set_focus(&combo->label_box->window_object());

    key(platform::vk::up);
    drain();
    EXPECT_EQ(combo->label_box->model().text, u"Easy");
    key(platform::vk::up); // at the first item: taken again, nothing moves
    drain();
    EXPECT_EQ(combo->label_box->model().text, u"Easy");
    key(platform::vk::down);
    drain();
    EXPECT_EQ(combo->label_box->model().text, u"Normal");
    EXPECT_EQ(chosen, (std::vector<unsigned>{0, 0, 1}));
    EXPECT_FALSE(combo->list->window_object().visible);
}

TEST_F(Gui, ComboBoxListClosesByKeysAndStaysClosed)
{
    auto frame = frame_display();
    auto combo = std::make_shared<combo_box>(part_rect{10, 10, 150, 130}, frame);
    set_items(*combo, {u"Easy", u"Normal", u"Hard"});
    notus::custom_combobox::select_item(*combo, 0);
    std::vector<unsigned> chosen;
    combo->on_chosen = [&chosen](unsigned i) { chosen.push_back(i); };
    scope().set_focus(&combo->label_box->window_object());
    const auto stroke = [this](platform::wparam vk) {
        key(vk);
        key(vk, false);
        drain();
    };

    // Each case opens the list from the closed row, moves one row and closes
    // the list with a whole stroke: the release must not open it again.
    struct close_case {
        platform::wparam opener, mover, closer;
        const char16_t* shown; // in the label box afterwards
        bool chose;
    };
    const close_case cases[] = {
        {platform::vk::return_key, platform::vk::down, platform::vk::return_key, u"Normal", true},
        {platform::vk::space, platform::vk::down, platform::vk::space, u"Hard", true},
        {platform::vk::return_key, platform::vk::up, platform::vk::escape, u"Hard", false},
    };
    for (const auto& c : cases) {
        chosen.clear();
        stroke(c.opener);
        ASSERT_TRUE(combo->list->window_object().visible) << "opened by " << c.opener;
        ASSERT_TRUE(combo->list->window_object().focused);
        stroke(c.mover);
        stroke(c.closer);
        EXPECT_FALSE(combo->list->window_object().visible) << "closed by " << c.closer;
        EXPECT_FALSE(combo->catcher->window_object().enabled);
        EXPECT_EQ(combo->label_box->model().text, c.shown);
        EXPECT_EQ(chosen.size(), c.chose ? 1u : 0u) << "closed by " << c.closer;
        // The closed row keeps the focus, ready to open the list again.
        EXPECT_TRUE(combo->label_box->window_object().focused);
    }
}

TEST_F(Gui, UsersListOf110PixelsHoldsFourRowsAndFollowsTheLeftButton)
{
    auto frame = frame_display();
    auto users = std::make_shared<listbox_manager>(part_rect{10, 10, 150, 120}, frame);
    set_items(*users, {u"A", u"B", u"C", u"D", u"E", u"F"});
    EXPECT_EQ(users->rows().size(), 4u);
    EXPECT_EQ(users->bar->model().maximum, 6);
    EXPECT_EQ(users->bar->model().page, 4);

    // Hovering selects nothing; a press selects the row under it.
    platform::post_message(main, platform::msg::mouse_move, 0, platform::make_lparam(40, 10 + 30));
    drain();
    EXPECT_EQ(users->list->model().selected, -1);
    click(40, 10 + 30);
    EXPECT_EQ(users->list->model().selected, 1);

    // Down from the bottom row scrolls by one and keeps it in the bottom row.
    scope().set_focus(&users->list->window_object());
    for (int i = 0; i < 3; ++i)
        key(platform::vk::down);
    drain();
    EXPECT_EQ(users->list->model().selected, 4);
    EXPECT_EQ(users->list->model().first_visible, 1);
    EXPECT_EQ(users->bar->model().position, 1);
    // Return does nothing here.
    key(platform::vk::return_key);
    drain();
    EXPECT_EQ(users->list->model().selected, 4);
}

TEST_F(Gui, TextBoxScrollsByKeysAndByItsBar)
{
    auto frame = frame_display();
    auto box = std::make_shared<textbox_manager>(part_rect{10, 10, 130, 90}, frame); // 4 rows of 20
    std::u16string text;
    for (int i = 0; i < 10; ++i)
        text += u"Wordwordword ";
    set_text(*box, text);
    const std::size_t lines = box->text_view->model().wrapper.line_count();
    ASSERT_GT(lines, 4u);
    EXPECT_EQ(box->visible_rows, 4);
    EXPECT_EQ(box->scrollbar_view->model().maximum, static_cast<int>(lines));

    scope().set_focus(&box->text_view->window_object());
    key(platform::vk::down);
    key(platform::vk::down);
    drain();
    EXPECT_EQ(box->text_view->model().wrapper.current_line(), 2u);
    EXPECT_EQ(box->scrollbar_view->model().position, 2);

    click(120, 85); // the bar's down arrow
    EXPECT_EQ(box->text_view->model().wrapper.current_line(), 3u);
}
