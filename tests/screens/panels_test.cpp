// The game screen's panels and buttons as they paint, probed pixel by pixel
// on a headless game.
#include <gtest/gtest.h>

#include "game/skin.hpp"
#include "game/towers.hpp"
#include "graphics/devices.hpp"
#include "graphics/image_cache.hpp"
#include "graphics/primitives.hpp"
#include "screens/game_panels.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/game/game_fixture.hpp"

namespace {

using GameForm::area;
using paint_test::at;
using paint_test::pixel;

class panels : public game_test::game_fixture {
protected:
    void SetUp() override
    {
        digit_cell_size = 2 * 16 / 3;
        game_fixture::SetUp();
        notus::impl::details::replace_screen_device(480, 480);
        notus::impl::details::current_target() = notus::impl::details::screen_device();
        screen().clear(agg::rgba8(0, 0, 0, 255));
        skin::creature_strips = {paint_test::strip(24, 16, 60)};
        skin::unvisible_creature_strip = paint_test::strip(24, 16, 99);
        game().select_wave_block(0);
    }
    void TearDown() override
    {
        skin::creature_strips.clear();
        skin::unvisible_creature_strip.reset();
        paint_clip_rect = agg::rect_i(0, 0, 0, 0);
        game_fixture::TearDown();
        digit_cell_size = 0;
    }
    graphics::surface& screen() { return *notus::impl::details::screen_device(); }

    game_object::tower_ptr selected_tower(int kind)
    {
        game().build_tower(6, 6, kind);
        auto t = game().towers.find_first({{6, 6}});
        game().cursor.select_tower(t);
        return t;
    }
};

TEST_F(panels, upgrade_button_is_light_with_red_price_when_money_is_short)
{
    auto t = selected_tower(0);
    const int price = t->upgrade_price();
    ASSERT_GT(price, 0);
    const area a{100, 100, 32, 16};
    struct row {
        int money;
        int grey;
    } rows[] = {{price - 1, 180}, {price, 128}};
    for (const auto& r : rows) {
        game().money = r.money;
        GameForm::paint_upgrade_button(game(), a, false, false);
        EXPECT_EQ(at(screen(), 101, 101), (pixel{r.grey, r.grey, r.grey, 255})) << "money " << r.money;
    }
}

TEST_F(panels, sell_button_is_orange_and_a_pressed_button_moves_by_one_pixel)
{
    selected_tower(0);
    const area a{200, 200, 32, 16};
    GameForm::paint_sell_button(game(), a, false, false);
    EXPECT_EQ(at(screen(), 200, 200), (pixel{32, 85, 255, 255}));
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_sell_button(game(), a, true, false);
    EXPECT_EQ(at(screen(), 200, 200), (pixel{0, 0, 0, 255}));
    EXPECT_EQ(at(screen(), 201, 201), (pixel{32, 85, 255, 255}));
}

TEST_F(panels, next_wave_button_hides_once_every_wave_is_out)
{
    const area a{10, 10, 60, 30};
    const int n = static_cast<int>(game().current_waves->size());
    game().wave_index = n - 1;
    EXPECT_TRUE(GameForm::paint_next_level_button(game(), a, false, false));
    game().wave_index = n;
    screen().clear(agg::rgba8(0, 0, 0, 255));
    EXPECT_FALSE(GameForm::paint_next_level_button(game(), a, false, false));
    EXPECT_EQ(at(screen(), 40, 25), (pixel{0, 0, 0, 255}));
}

TEST_F(panels, message_window_fades_out_over_its_40_paints)
{
    GameForm::block_label_model m;
    GameForm::set_message(m, u"", GameForm::bonus_colour);
    const area a{100, 300, 200, 40};
    int paints = 0;
    bool showing = true;
    while (showing && paints < 100) {
        screen().clear(agg::rgba8(0, 0, 0, 255));
        showing = GameForm::paint_block_label(m, a);
        ++paints;
        if (paints == 1) {
            // Alpha 120: (128, 255, 255) premultiplied to (60, 119, 119),
            // which the pixel format adds over black as it stands.
            const pixel p = at(screen(), 200, 320);
            EXPECT_EQ(p, (pixel{119, 119, 60, 255}));
        }
    }
    EXPECT_EQ(paints, 40);
}

TEST_F(panels, blocked_notice_colour_is_the_games)
{
    GameForm::block_label_model m;
    GameForm::set_message(m, u"blocked", GameForm::blocked_colour);
    EXPECT_EQ(m.r, 128);
    EXPECT_EQ(m.g, 0);
    EXPECT_EQ(m.b, 20);
    EXPECT_EQ(m.remaining, 40);
}

TEST_F(panels, start_label_reveals_from_the_middle_in_eleven_frames)
{
    common_controls_types::under_buttons_model m;
    const area a{0, 0, 480, 480};
    EXPECT_TRUE(GameForm::paint_start_label(m, a));
    // 48 pixels revealed: the clip spans the middle less the 3-pixel edges.
    EXPECT_EQ(paint_clip_rect.x1, 216 + 3);
    EXPECT_EQ(paint_clip_rect.x2, 480 - 216 - 3);
    int frames = 1;
    while (GameForm::paint_start_label(m, a))
        ++frames;
    EXPECT_EQ(frames, 11);
    EXPECT_FALSE(GameForm::paint_start_label(m, a));
}

TEST_F(panels, creature_info_asks_to_go_without_a_living_creature)
{
    const area a{300, 50, 120, 60};
    EXPECT_FALSE(GameForm::paint_creature_info(game(), a));
    auto c = add_creature({5, 5});
    game().cursor.select_creature(c);
    EXPECT_TRUE(GameForm::paint_creature_info(game(), a));
    c->life = -1;
    EXPECT_FALSE(GameForm::paint_creature_info(game(), a));
}

TEST_F(panels, a_selected_tab_gets_the_white_face_behind_its_glyph)
{
    load_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));
    const area a{20, 400, 40, 40};
    GameForm::paint_tower_tab(a, 150, false, false);
    std::vector<pixel> plain;
    for (int y = a.top; y < a.bottom(); ++y)
        for (int x = a.left; x < a.right(); ++x)
            plain.push_back(at(screen(), x, y));
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_tower_tab(a, 150, true, false);
    // Where the glyph leaves the tab black, the selected face is white.
    int black_before = 0, white_now = 0;
    std::size_t i = 0;
    for (int y = a.top; y < a.bottom(); ++y)
        for (int x = a.left; x < a.right(); ++x, ++i) {
            if (plain[i] == pixel{0, 0, 0, 255}) {
                ++black_before;
                if (at(screen(), x, y) == pixel{255, 255, 255, 255})
                    ++white_now;
            }
        }
    ASSERT_GT(black_before, 200);
    // (the outline, the one-pixel margin and the glyph's soft edges take the rest)
    EXPECT_GT(white_now, black_before * 2 / 3);
    // Nothing outside the tab.
    EXPECT_EQ(at(screen(), a.left - 1, a.top + 20), (pixel{0, 0, 0, 255}));
    EXPECT_EQ(at(screen(), a.right(), a.top + 20), (pixel{0, 0, 0, 255}));
}

} // namespace
