// The screens played the way a player does: input posted to the platform
// layer's queue on the dummy video driver, frames made by the display scope.
#include <gtest/gtest.h>

#include "app/shell/shell_globals.hpp"
#include "game/commands.hpp"
#include "game/game.hpp"
#include "game/skin.hpp"
#include "graphics/image_cache.hpp"
#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/window_procedure.hpp"
#include "platform/folders.hpp"
#include "player_data/hiscore_table.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "screens/game_form.hpp"
#include "screens/game_hooks.hpp"
#include "screens/game_over_form.hpp"
#include "screens/host.hpp"
#include "screens/menu_form.hpp"
#include "screens/new_game_form.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/gui/gui_fixture.hpp"
#include "tests/support/test_support.hpp"

#include <filesystem>
#include <functional>

namespace {

using paint_test::at;

using gui_test::test_proc;

using frame_view = notus::view<notus::displays::virtual_window_frame, std::tuple<>, std::u16string>;

// What the shell would be: the main frame, the current screen, one pending
// command, the user, the music calls noted.
struct test_host : screens::host {
    std::shared_ptr<notus::displays::display> main_frame() override { return frame->display_ptr(); }
    void make_current(std::shared_ptr<void> s) override { current = std::move(s); }
    void post(std::function<void()> c) override { pending = std::move(c); }
    user_state& user() override { return state; }
    void set_game_event_target(notus::impl::details::winobj_virtual_window* t) override { target = t; }
    notus::impl::details::winobj_virtual_window* game_event_target() const override { return target; }
    void play_game_music() override { music.push_back("game"); }
    void play_menu_music() override { music.push_back("menu"); }
    void set_music_volume(int v) override { music.push_back("volume " + std::to_string(v)); }
    void stop_music() override { music.push_back("stop"); }
    void play_effect(int) override {}

    std::shared_ptr<frame_view> frame;
    std::shared_ptr<void> current;
    std::function<void()> pending;
    user_state state;
    notus::impl::details::winobj_virtual_window* target = nullptr;
    std::vector<std::string> music;
};

// A 480 x 480 layout of every item the four screens place.
std::vector<ItemConfig> layout()
{
    std::vector<ItemConfig> items;
    auto add = [&](int form, int id, int l, int t, int r, int b, std::u16string text = u"") {
        ItemConfig c;
        c.form_id = form;
        c.control_id = id;
        c.left = l;
        c.top = t;
        c.right = r;
        c.bottom = b;
        c.text = std::move(text);
        c.tab_index = id;
        c.order_index = id;
        items.push_back(c);
    };
    add(0, 1, 0, 0, 480, 480);
    add(1, 11, 80, 40, 400, 440);
    add(1, 2, 100, 50, 380, 90, u"name");
    for (int i = 3; i <= 10; ++i)
        add(1, i, 140, 60 + 40 * i, 340, 90 + 40 * i, u"button");
    for (int i = 1; i <= 8; ++i)
        add(3, i, 140, 60 + 40 * i, 340, 90 + 40 * i, u"difficulty");
    add(2, 6, 8, 8, 316, 372);
    add(2, 1, 330, 8, 370, 40, u"menu");
    add(2, 3, 330, 50, 470, 90, u"next");
    add(2, 4, 330, 100, 360, 114, u"upgrade");
    add(2, 5, 330, 120, 360, 134, u"sell");
    add(2, 7, 330, 150, 470, 250);
    add(2, 8, 8, 390, 316, 434, u"tabs");
    add(2, 9, 60, 200, 260, 240);
    add(2, 10, 330, 260, 470, 290);
    for (int i = 1; i <= 18; ++i)
        add(17, i, 100, 20 + 24 * i, 380, 42 + 24 * i, u"caption");
    return items;
}

class game_screen_flow : public ::testing::Test {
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
                                     {260, u"Sniper"},
                                     {411, u"Bonus:"}});
        data_objects::users list(data_objects::users::empty_tag{});
        list.add_user(u"Ada");
        set_active_user(list, u"Ada");
        ASSERT_TRUE(list.save());

        board_rows = 26;
        board_columns = 22;
        cell_size = 14;
        digit_cell_size = 9;
        board_origin_x = 8;
        board_origin_y = 8;
        skin::rotating_tower_strips = {paint_test::strip(180, 28, 10), paint_test::strip(180, 28, 11),
                                       paint_test::strip(180, 28, 12), paint_test::strip(180, 28, 13)};
        skin::creature_strips = {paint_test::strip(24, 14, 60)};
        skin::unvisible_creature_strip = paint_test::strip(24, 14, 99);
        load_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));
        draw_list = std::make_unique<draw::scoped_draw_list>();
        game = std::make_unique<game_object::game>();
        game->build_waves();
        game->build_tower_models();
        game->set_hooks(&hooks);
        processor::clear();

        host.frame = std::make_shared<frame_view>();
        host.frame->window_object().resize(480, 480);
        screens::install_host(&host);
    }
    void TearDown() override
    {
        host.current.reset();
        host.pending = nullptr;
        host.frame.reset();
        screens::install_host(nullptr);
        game.reset();
        draw_list.reset();
        game_object::reset_game_statics();
        skin::rotating_tower_strips.clear();
        skin::creature_strips.clear();
        skin::unvisible_creature_strip.reset();
        processor::clear();
        reset_board_geometry();
        ResourceManager::Unload();
        platform::destroy_window(main);
        notus::impl::details::application().set_main_window(platform::window_handle::none);
        platform::reset_folders();
    }

    void drain()
    {
        platform::message m;
        while (platform::peek_message(m)) {
            if (m.id == platform::msg::quit)
                break;
            platform::translate_message(m);
            platform::dispatch_message(m);
        }
    }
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
        for (const auto& c : processor::record_list)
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

TEST_F(game_screen_flow, play_build_call_a_wave_leave_and_come_back)
{
    commands::ShowMenuFormCommand().execute();
    auto* menu = &current<menuform::screen>();
    EXPECT_EQ(menu->user_name->model().text, u"Ada");
    EXPECT_EQ(menu->buttons[1]->model().caption, u"Play");
    EXPECT_TRUE(menu->buttons[1]->window_object().focused);

    // Return on the focused Play button starts a game at the user's difficulty.
    key(platform::vk::return_key);
    run_pending();
    auto& game_screen = current<GameForm::screen>();
    ASSERT_TRUE(game_screen.game_board);
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(host.target, &game_screen.relay->window_object());

    key('1');
    EXPECT_TRUE(game_screen.tabs[0]->model().selected);
    EXPECT_TRUE(game->cursor.shown);
    EXPECT_EQ(game_screen.name_strip->model().name, u"Sniper");
    const int money = game->money;

    // A free cell near the board's middle: row 10, column 8.
    click(8 + 8 * 14 + 7 + 26 / 4, 8 + 10 * 14 + 7 + 26 / 4);
    EXPECT_LT(game->money, money);
    auto tower = game->towers.find_first({{10, 8}});
    ASSERT_TRUE(tower);

    key('N');
    EXPECT_EQ(game->wave_index, 1);
    EXPECT_EQ(recorded_kinds(), (std::vector<int>{commands::random_seed_kind, commands::board_click_kind,
                                                  commands::build_kind, commands::next_wave_kind}));

    // 0 drops the kind, so the placement frame no longer covers the tower.
    key('0');
    EXPECT_FALSE(game->cursor.shown);
    EXPECT_FALSE(game_screen.tabs[0]->model().selected);
    // The screen opens from its middle in eleven frames; the tower is up once
    // its build time has run. It stands on its block's shared corner.
    for (int i = 0; i < 12 || (tower->state != 0 && i < 1000); ++i)
        frame();
    frame();
    EXPECT_EQ(at(screen(), 8 + 9 * 14, 8 + 11 * 14).b, 10);

    const int money_now = game->money;
    const int countdown = game->wave_countdown;
    key('M');
    run_pending();
    menu = &current<menuform::screen>();
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(host.target, nullptr);
    EXPECT_EQ(menu->buttons[1]->model().caption, u"Continue");
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(game->wave_countdown, countdown);

    key(platform::vk::return_key);
    run_pending();
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(game->money, money_now);
    EXPECT_EQ(game->towers.find_first({{10, 8}}), tower);
    EXPECT_EQ(game->wave_index, 1);
}

TEST_F(game_screen_flow, the_music_follows_the_screens_even_with_sound_off)
{
    host.state.options.sound = false;
    host.state.options.music_volume = 20;
    commands::ShowMenuFormCommand().execute();
    key(platform::vk::return_key);
    run_pending();
    host.music.clear();
    key('M');
    run_pending();
    // Turning sound on later must not bring back the game's music.
    EXPECT_EQ(host.music, (std::vector<std::string>{"stop", "menu", "volume 20"}));
}

TEST_F(game_screen_flow, a_lost_game_ends_on_the_game_over_screen_with_its_entry_and_replay)
{
    start_and_build();
    ASSERT_TRUE(game->towers.find_first({{10, 8}}));
    key('N');
    game->points.total = 700;
    game->lives = 0;
    frame();
    run_pending();
    auto& over = current<gameOverForm::screen>();
    EXPECT_EQ(over.title->model().text, u"Game over");
    EXPECT_EQ(over.values[0]->model().text, u"Easy");
    EXPECT_EQ(over.values[1]->model().text, u"1");
    EXPECT_EQ(over.values[4]->model().text, u"0");
    EXPECT_EQ(over.rank, 0);
    EXPECT_TRUE(over.publish->window_object().visible);
    EXPECT_FALSE(over.status->window_object().visible);
    // Its points, its bonus and no life bonus make the total.
    const int points = std::stoi(std::string(over.values[2]->model().text.begin(), over.values[2]->model().text.end()));
    const int bonus = std::stoi(std::string(over.values[3]->model().text.begin(), over.values[3]->model().text.end()));
    EXPECT_EQ(points + bonus, 700);
    const std::string total(over.values[5]->model().text.begin(), over.values[5]->model().text.end());
    EXPECT_EQ(total, "700");

    const auto settings = platform::to_path(get_settings_folder());
    EXPECT_TRUE(std::filesystem::exists(settings / "hiscore_0.xml"));
    EXPECT_TRUE(std::filesystem::exists(settings / platform::to_path(replay_file_name(0, over.result.file_index))));

    // The game was reset: going on leads to the menu, whose Play starts anew.
    EXPECT_FALSE(game->game_started);
    key(platform::vk::return_key);
    run_pending();
    EXPECT_EQ(current<menuform::screen>().buttons[1]->model().caption, u"Play");
}

TEST_F(game_screen_flow, new_game_screen_starts_each_difficulty_and_stays_without_a_tutorial)
{
    commands::ShowNewGameFormCommand().execute();
    auto& s = current<NewGameForm::screen>();
    EXPECT_TRUE(s.back->window_object().focused);
    const std::u16string heading = s.label->model().text;
    // No tutorial.txt beside these tests: the screen stays and says so.
    ResourceManager::SetStrings({{NewGameForm::tutorial_unreadable_text, u"No tutorial"}});
    s.tutorial->model().item_id = 7;
    notus::impl::event record(notus::impl::make_clicked_event(7, 0));
    s.tutorial->display().handle_event(record);
    EXPECT_FALSE(host.pending);
    EXPECT_FALSE(game->game_started);
    EXPECT_EQ(s.label->model().text, u"No tutorial");
    EXPECT_NE(heading, u"No tutorial");

    notus::impl::event hard(notus::impl::make_clicked_event(3, 0));
    s.difficulties[2]->display().handle_event(hard);
    EXPECT_EQ(game->difficulty, 2);
    EXPECT_EQ(host.state.options.quick_game_type, 2);
    run_pending();
    EXPECT_TRUE(current<GameForm::screen>().game_board);
}

} // namespace
