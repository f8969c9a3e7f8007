#pragma once
// The screens under test the way a player meets them: the shell stood in for
// by a host of our own, input posted to the platform layer's queue on the
// dummy video driver, frames made by the display scope.
#include <gtest/gtest.h>

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/commands.hpp"
#include "game/game.hpp"
#include "game/skin.hpp"
#include "graphics/image_cache.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/window_procedure.hpp"
#include "platform/folders.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "screens/game_hooks.hpp"
#include "screens/host.hpp"
#include "screens/menu_form.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/gui/gui_fixture.hpp"
#include "tests/screens/test_host.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screens_test {

using gui_test::test_proc;

// One item of a test's layout: its tab group and its place in the group, its
// rectangle (right and bottom exclusive) and its text.
inline ItemConfig layout_item(int form, int id, int tab, int order, int left, int top, int right, int bottom,
                              std::u16string text = u"")
{
    ItemConfig c;
    c.form_id = form;
    c.control_id = id;
    c.tab_index = tab;
    c.order_index = order;
    c.left = left;
    c.top = top;
    c.right = right;
    c.bottom = bottom;
    c.text = std::move(text);
    return c;
}

// A 480 x 480 layout of every item the screens under test place.
inline std::vector<ItemConfig> layout()
{
    std::vector<ItemConfig> items;
    auto add = [&](int form, int id, int l, int t, int r, int b, std::u16string text = u"") {
        items.push_back(layout_item(form, id, id, id, l, t, r, b, std::move(text)));
    };
    add(0, 1, 0, 0, 480, 480);
    add(1, 11, 80, 40, 400, 440);
    add(1, 2, 100, 50, 380, 90, u"name");
    for (int i = 3; i <= 10; ++i)
        add(1, i, 140, 60 + 40 * i, 340, 90 + 40 * i, u"button");
    for (int i = 1; i <= 8; ++i)
        add(3, i, 140, 60 + 40 * i, 340, 90 + 40 * i, u"difficulty");
    // The board: 22 x 26 cells of 14 pixels from (8, 8), and its counters.
    add(2, 6, 8, 8, 316, 372);
    for (int i = 0; i < 4; ++i)
        add(2, 11 + i, 56 + 72 * i, 12, 96 + 72 * i, 26);
    add(2, 1, 330, 8, 370, 40, u"menu");
    add(2, 3, 330, 50, 470, 90, u"next");
    add(2, 4, 330, 100, 360, 114, u"upgrade");
    add(2, 5, 330, 120, 360, 134, u"sell");
    add(2, 7, 330, 150, 470, 250);
    add(2, 8, 8, 390, 316, 434, u"tabs");
    add(2, 9, 60, 200, 260, 240);
    add(2, 10, 330, 260, 470, 290);
    add(2, 15, 446, 280, 470, 372);
    for (int i = 1; i <= 18; ++i)
        add(17, i, 100, 20 + 24 * i, 380, 42 + 24 * i, u"caption");
    add(10, 1, 330, 428, 470, 472, u"back");
    add(10, 2, 330, 380, 370, 420, u"pause");
    add(10, 3, 375, 380, 415, 420, u"play");
    add(10, 4, 420, 380, 460, 420, u"fast");
    add(14, 4, 20, 16, 460, 464);
    add(14, 1, 40, 28, 440, 60, u"About");
    add(14, 2, 40, 70, 440, 400);
    add(14, 3, 160, 416, 320, 450, u"back");
    add(18, 5, 20, 12, 460, 468);
    add(18, 1, 40, 22, 300, 52, u"Hiscores");
    add(18, 6, 310, 26, 440, 146);
    add(18, 7, 40, 58, 440, 80, u"Score");
    add(18, 8, 40, 84, 440, 112);
    add(18, 3, 60, 400, 220, 434, u"back");
    add(18, 4, 260, 400, 420, 434, u"web");
    add(15, 1, 40, 150, 440, 330, u"question");
    add(15, 4, 56, 190, 424, 262, u"message");
    add(15, 2, 100, 280, 230, 314, u"OK");
    add(15, 3, 250, 280, 380, 314, u"Cancel");
    return items;
}

class screen_flow : public ::testing::Test {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override
    {
        platform::reset_folders();
        main = platform::create_main_window(u"screens test", 480, 480, test_proc);
        notus::impl::details::application().set_main_window(main);
        platform::resize_client(main, 480, 480);
        drain();
        ResourceManager::SetItemConfigs(layout());
        ResourceManager::SetStrings({{200, u"Continue"},
                                     {201, u"Play"},
                                     {202, u"Game over"},
                                     {203, u"You won"},
                                     {204, u"Easy"},
                                     {254, u"Your score could not be saved."},
                                     {260, u"Sniper"},
                                     {411, u"Bonus:"}});
        data_objects::users list(data_objects::users::empty_tag{});
        list.add_user(u"Ada");
        set_active_user(list, u"Ada");
        ASSERT_TRUE(list.save());

        set_up_board();
        skin::tables().rotating_tower_strips = {paint_test::strip(180, 28, 10), paint_test::strip(180, 28, 11),
                                                paint_test::strip(180, 28, 12), paint_test::strip(180, 28, 13)};
        skin::tables().creature_strips = {paint_test::strip(24, 14, 60)};
        skin::tables().unvisible_creature_strip = paint_test::strip(24, 14, 99);
        load_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));
        make_game();

        host.install();
    }
    void TearDown() override
    {
        host.uninstall();
        game.reset();
        draw_list.reset();
        game_object::reset_game_statics();
        ResourceManager::Unload();
        platform::destroy_window(main);
        notus::impl::details::application().set_main_window(platform::window_handle::none);
        platform::reset_folders();
    }

    void make_game()
    {
        draw_list = std::make_unique<draw::scoped_draw_list>();
        game = std::make_unique<game_object::game>();
        game->build_waves();
        game->build_tower_models();
        game->set_hooks(&hooks);
        processor::reset();
    }
    // A fresh game singleton and draw list in place of the old, no screen.
    void new_game()
    {
        host.current.reset();
        host.pending = nullptr;
        game.reset();
        draw_list.reset();
        game_object::reset_game_statics();
        make_game();
    }

    void drain() { gui_test::drain_messages(); }
    // The posted screen command runs, as the main frame runs it.
    void run_pending()
    {
        auto c = std::move(host.pending);
        host.pending = nullptr;
        ASSERT_TRUE(c);
        c();
    }
    // One frame: repaint what is dirty, tick, then the messages it posted.
    void frame()
    {
        auto* s = notus::impl::details::display_scope::current();
        s->repaint_dirty_displays(nullptr);
        s->broadcast_tick();
        drain();
    }
    void key(platform::wparam vk)
    {
        platform::post_message(main, platform::msg::key_down, vk, 1);
        platform::post_message(main, platform::msg::key_up, vk,
                               platform::key_flags::previous_down | platform::key_flags::released | 1);
        drain();
    }
    void click(int x, int y)
    {
        platform::post_message(main, platform::msg::lbutton_down, platform::mouse_flags::left,
                               platform::make_lparam(x, y));
        platform::post_message(main, platform::msg::lbutton_up, 0, platform::make_lparam(x, y));
        drain();
    }
    std::vector<int> recorded_kinds() const
    {
        std::vector<int> k;
        for (const auto& c : processor::state().record_list)
            if (c.which() != commands::wait_kind)
                k.push_back(c.which());
        return k;
    }
    template <class S>
    S& current()
    {
        return *static_cast<S*>(host.current.get());
    }
    graphics::surface& screen() { return *notus::impl::details::screen_device(); }

    // From the menu's Play to a game screen with a sniper built at (10, 8).
    void start_and_build()
    {
        commands::ShowMenuFormCommand().execute();
        key(platform::vk::return_key);
        run_pending();
        key('1');
        const int x = 8 + 8 * 14 + 7 + 26 / 4;
        const int y = 8 + 10 * 14 + 7 + 26 / 4;
        click(x, y);
    }

    test_support::scoped_data_home home;
    platform::window_handle main = platform::window_handle::none;
    test_host host;
    screens::game_hooks hooks;
    std::unique_ptr<draw::scoped_draw_list> draw_list;
    std::unique_ptr<game_object::game> game;
};

} // namespace screens_test
