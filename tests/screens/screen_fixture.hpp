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
inline ItemConfig layout_item(res::item_ref at, int tab, int order, int left, int top, int right, int bottom,
                              std::u16string text = u"")
{
    ItemConfig c;
    c.form_id = at.form();
    c.control_id = at.item();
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
    auto add = [&](res::item_ref item, int l, int t, int r, int b, std::u16string text = u"") {
        items.push_back(layout_item(item, item.item(), item.item(), l, t, r, b, std::move(text)));
    };
    // A column of buttons, one under the other in the order given.
    auto column = [&](std::initializer_list<res::item_ref> buttons, int first_top, const char16_t* text) {
        int top = first_top;
        for (const res::item_ref b : buttons) {
            add(b, 140, top, 340, top + 30, text);
            top += 40;
        }
    };
    using i = res::item;
    add(i::window_whole, 0, 0, 480, 480);
    add(i::menu_background, 80, 40, 400, 440);
    add(i::menu_player, 100, 50, 380, 90, u"name");
    column({i::menu_users, i::menu_play, i::menu_new_game, i::menu_hiscores, i::menu_options, i::menu_help,
            i::menu_about, i::menu_quit},
           180, u"button");
    column({i::new_game_easy, i::new_game_normal, i::new_game_hard, i::new_game_expert, i::new_game_back,
            i::new_game_background, i::new_game_tutorial, i::new_game_title},
           100, u"difficulty");
    // The board: 22 x 26 cells of 14 pixels from (8, 8), and its counters.
    add(i::game_board, 8, 8, 316, 372);
    int counter_left = 56;
    for (const res::item_ref counter : {i::game_money, i::game_score, i::game_countdown, i::game_lives}) {
        add(counter, counter_left, 12, counter_left + 40, 26);
        counter_left += 72;
    }
    add(i::game_menu, 330, 8, 370, 40, u"menu");
    add(i::game_next_wave, 330, 50, 470, 90, u"next");
    add(i::game_upgrade, 330, 100, 360, 114, u"upgrade");
    add(i::game_sell, 330, 120, 360, 134, u"sell");
    add(i::game_info, 330, 150, 470, 250);
    add(i::game_tower_tabs, 8, 390, 316, 434, u"tabs");
    add(i::game_message, 60, 200, 260, 240);
    add(i::game_names, 330, 260, 470, 290);
    add(i::game_coming_waves, 446, 280, 470, 372);
    // The game over screen: a row of 24 pixels for each, ordered by number.
    for (const res::item_ref item :
         {i::game_over_title, i::game_over_go_on, i::game_over_publish, i::game_over_background,
          i::game_over_points_caption, i::game_over_life_bonus_caption, i::game_over_bonus_caption,
          i::game_over_total_caption, i::game_over_points, i::game_over_life_bonus, i::game_over_bonus,
          i::game_over_total, i::game_over_status, i::game_over_difficulty_caption, i::game_over_difficulty,
          i::game_over_waves_caption, i::game_over_waves}) {
        const int top = 20 + 24 * item.item();
        add(item, 100, top, 380, top + 22, u"caption");
    }
    add(i::replay_back, 330, 428, 470, 472, u"back");
    add(i::replay_pause, 330, 380, 370, 420, u"pause");
    add(i::replay_play, 375, 380, 415, 420, u"play");
    add(i::replay_fast, 420, 380, 460, 420, u"fast");
    add(i::about_background, 20, 16, 460, 464);
    add(i::about_title, 40, 28, 440, 60, u"About");
    add(i::about_text, 40, 70, 440, 400);
    add(i::about_back, 160, 416, 320, 450, u"back");
    add(i::hiscores_background, 20, 12, 460, 468);
    add(i::hiscores_title, 40, 22, 300, 52, u"Hiscores");
    add(i::hiscores_difficulty, 310, 26, 440, 146);
    add(i::hiscores_score_caption, 40, 58, 440, 80, u"Score");
    add(i::hiscores_first_row, 40, 84, 440, 112);
    add(i::hiscores_back, 60, 400, 220, 434, u"back");
    add(i::hiscores_web, 260, 400, 420, 434, u"web");
    add(i::question_box, 40, 150, 440, 330, u"question");
    add(i::question_text, 56, 190, 424, 262, u"message");
    add(i::question_ok, 100, 280, 230, 314, u"OK");
    add(i::question_cancel, 250, 280, 380, 314, u"Cancel");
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
        ResourceManager::SetStrings({{res::text::continue_game, u"Continue"},
                                     {res::text::play, u"Play"},
                                     {res::text::game_over, u"Game over"},
                                     {res::text::you_won, u"You won"},
                                     {res::text::difficulty_easy, u"Easy"},
                                     {res::text::score_not_saved, u"Your score could not be saved."},
                                     {res::text::first_tower_name, u"Sniper"},
                                     {res::text::early_wave_bonus, u"Bonus:"}});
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
    // The next game on the same game object, as the program plays one game
    // after another: the screen goes and the game in progress ends with the
    // reset its game over (or a new game over it) gives, so what the reset
    // leaves behind meets the next game.
    void new_game()
    {
        host.current.reset();
        host.pending = nullptr;
        if (game->game_started)
            game->reset();
    }
    // A fresh game singleton and draw list in place of the old, no screen:
    // the game object is made for the board, so a board fixed anew needs one.
    void new_game_for_board()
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
        ASSERT_TRUE(c) << "waited for the next screen: no screen command was posted";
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
    void move_mouse(int x, int y)
    {
        platform::post_message(main, platform::msg::mouse_move, 0, platform::make_lparam(x, y));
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

    // From the menu's Play to the game screen.
    void start_game()
    {
        commands::ShowMenuFormCommand().execute();
        key(platform::vk::return_key);
        run_pending();
    }
    // From the menu's Play to a game screen with a sniper built at (10, 8).
    void start_and_build()
    {
        start_game();
        key('1');
        const int x = 8 + 8 * 14 + 7 + 26 / 4;
        const int y = 8 + 10 * 14 + 7 + 26 / 4;
        click(x, y);
    }
    // On the game screen: the next wave called, then the lives gone with
    // `points` scored; the game over screen follows.
    void lose_the_game(int points)
    {
        key('N');
        game->points.total = points;
        game->lives = 0;
        frame();
        run_pending();
    }

    test_support::scoped_data_home home;
    platform::window_handle main = platform::window_handle::none;
    test_host host;
    screens::game_hooks hooks;
    std::unique_ptr<draw::scoped_draw_list> draw_list;
    std::unique_ptr<game_object::game> game;
};

} // namespace screens_test
