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

// Each test paints a panel into a 480 x 480 screen device in memory and reads single pixels back.
// SetUp runs the game fixture first, since the wave block is chosen on its game, then puts up a
// fresh black screen and plain creature strips. The skin tables and the clip rectangle are
// globals, so what SetUp and the painters leave in them has to be undone after each test.
class panels : public game_test::game_fixture {
protected:
    void SetUp() override
    {
        game_fixture::SetUp();
        notus::impl::details::replace_screen_device(480, 480);
        // Painting goes to the current target, while screen() reads the screen device. Both must
        // be the same surface, or the probes would miss what was painted.
        notus::impl::details::current_target() = notus::impl::details::screen_device();
        screen().clear(agg::rgba8(0, 0, 0, 255));
        skin::tables().creature_strips = {paint_test::strip(24, 16, 60)};
        skin::tables().unvisible_creature_strip = paint_test::strip(24, 16, 99);
        game().select_wave_block(0);
    }
    void TearDown() override
    {
        // These globals outlive the fixture. The clip is reset as well because the start label
        // leaves it narrowed to the part revealed so far.
        skin::tables().creature_strips.clear();
        skin::tables().unvisible_creature_strip.reset();
        paint_clip_rect = agg::rect_i(0, 0, 0, 0);
        game_fixture::TearDown();
    }
    graphics::surface& screen() { return *notus::impl::details::screen_device(); }

    // Builds a tower at cell (6, 6) and selects it through the cursor. The painters get only the
    // game, so the selection is how they learn which tower to describe.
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
        // The two rows sit on either side of the limit: one coin short gives the light face (180),
        // exactly the price already gives the normal one (128).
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
    // A pixel lists blue first, so this is red 255, green 85, blue 32.
    EXPECT_EQ(at(screen(), 200, 200), (pixel{32, 85, 255, 255}));
    // Without this clear the orange of the first paint would still stand at (200, 200) and hide
    // the shift.
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_sell_button(game(), a, true, false);
    EXPECT_EQ(at(screen(), 200, 200), (pixel{0, 0, 0, 255}));
    EXPECT_EQ(at(screen(), 201, 201), (pixel{32, 85, 255, 255}));
}

TEST_F(panels, next_wave_button_hides_once_every_wave_is_out)
{
    const area a{10, 10, 60, 30};
    const int n = static_cast<int>(game().current_waves->size());
    // wave_index counts the waves already out: at n - 1 one is left to call, at n none.
    game().wave_index = n - 1;
    EXPECT_TRUE(GameForm::paint_next_level_button(game(), a, false, false));
    game().wave_index = n;
    screen().clear(agg::rgba8(0, 0, 0, 255));
    EXPECT_FALSE(GameForm::paint_next_level_button(game(), a, false, false));
    // (40, 25) is the middle of the 60 x 30 button at (10, 10). The clear above makes black mean
    // that nothing was painted there.
    EXPECT_EQ(at(screen(), 40, 25), (pixel{0, 0, 0, 255}));
}

TEST_F(panels, message_window_fades_out_over_its_40_frames)
{
    GameForm::block_label_model m;
    GameForm::set_message(m, u"", GameForm::bonus_colour);
    const area a{100, 300, 200, 40};
    int frames = 0;
    bool showing = true;
    // The limit of 100 turns a message that never fades into a failed count instead of a hang.
    while (showing && frames < 100) {
        screen().clear(agg::rgba8(0, 0, 0, 255));
        GameForm::paint_block_label(m, a);
        // Fading follows painting, so the first frame shows the full starting alpha, and the frame
        // whose fade returns false has still been painted and is counted.
        showing = GameForm::fade_block_label(m);
        ++frames;
        if (frames == 1) {
            // Alpha 240: (128, 255, 255) premultiplied to (120, 239, 239),
            // which the pixel format adds over black as it stands.
            const pixel p = at(screen(), 200, 320);
            EXPECT_EQ(p, (pixel{239, 239, 120, 255}));
        }
    }
    EXPECT_EQ(frames, 40);
}

TEST_F(panels, start_label_reveals_from_the_middle_in_eleven_frames)
{
    // The model carries the reveal from one call to the next, so the same one must be passed
    // throughout.
    common_controls_types::under_buttons_model m;
    const area a{0, 0, 480, 480};
    EXPECT_TRUE(GameForm::paint_start_label(m, a));
    // 48 pixels revealed: the clip spans the middle less the 3-pixel edges.
    EXPECT_EQ(paint_clip_rect.x1, 216 + 3);
    // Half of the 48 pixels lies on each side of the middle: 240 - 24 = 216 and 240 + 24 = 264,
    // less the edges 219 and 261.
    EXPECT_EQ(paint_clip_rect.x2, 480 - 216 - 3);
    int frames = 1;
    while (GameForm::paint_start_label(m, a))
        ++frames;
    // The first call and ten more return true. The call that ends the loop is the twelfth, and the
    // one below shows that the label does not start over.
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
    // The dead creature is still the cursor's selection, so the panel has to look at its life and
    // not just at whether something is selected.
    c->life = -1;
    EXPECT_FALSE(GameForm::paint_creature_info(game(), a));
}

// A tall info panel stacks six rows: icons centred, numbers ending at one
// column, a missing next level leaving its row empty.
TEST_F(panels, tall_info_panels_stack_icons_and_numbers_in_six_rows)
{
    // The icons share red 1 and green 50 as a mark and differ in blue, 71 to 75, so one pixel
    // tells which icon a row holds.
    skin::tables().demage_icon = paint_test::solid(16, 16, agg::rgba8(1, 50, 71, 255));
    skin::tables().demage_area_icon = paint_test::solid(16, 16, agg::rgba8(1, 50, 72, 255));
    skin::tables().money_icon = paint_test::solid(16, 16, agg::rgba8(1, 50, 73, 255));
    skin::tables().speed_icon = paint_test::solid(16, 16, agg::rgba8(1, 50, 74, 255));
    skin::tables().life_icon = paint_test::solid(16, 16, agg::rgba8(1, 50, 75, 255));
    // 148 x 228 at (8, 8), cells of 16, digits of 10: the gap between rows is
    // (228 - 6 * 16) / 7 = 18, so rows start at y 28, 62, 96, 130, 164, 198;
    // icons stand at x 74, numbers end at x 102.
    const area a{8, 8, 148, 228};
    const int row_top[6] = {28, 62, 96, 130, 164, 198};
    // Per row: an icon's blue tag, 'n' a number, '.' nothing.
    auto rows_painted = [&] {
        std::string rows;
        for (int top : row_top) {
            // Icons are 16 wide from x 74, so (82, top + 8) is the middle of one.
            const pixel icon = at(screen(), 82, top + 8);
            if (icon.r == 1 && icon.g == 50) {
                // Blue 73, for example, gives '0' + 3, the tag '3'.
                rows += static_cast<char>('0' + icon.b - 70);
                continue;
            }
            // The bare panel colour is taken from the same row, left of icons and numbers. Any
            // pixel from x 62 to 101 that differs from it counts as part of a number.
            const pixel panel = at(screen(), 20, top + 8);
            int marked = 0;
            for (int y = top; y < top + 16; ++y)
                for (int x = 62; x < 102; ++x)
                    marked += at(screen(), x, y) != panel;
            rows += marked > 0 ? 'n' : '.';
        }
        return rows;
    };

    // 1 damage, 2 range, 3 money, 4 speed, 5 life. The panel's fill is
    // translucent: each paint starts on a cleared screen.
    game().select_tower_type(0);
    game().cursor.show(true);
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_tower_info(game(), a);
    EXPECT_EQ(rows_painted(), "1n3n2n") << "a kind chosen to build: damage, price, range";

    // With the build cursor hidden the panel describes the selected tower instead of the kind to
    // build.
    game().cursor.show(false);
    auto t = selected_tower(0);
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_tower_info(game(), a);
    // Each icon is followed by the present value and the next level's. At the top level the second
    // number goes, which gives "1n.2n." further down.
    EXPECT_EQ(rows_painted(), "1nn2nn") << "a tower with a next level";
    // Enough money that no upgrade in the loop fails for its price.
    game().money = 1000000;
    game().paused = false;
    // Each upgrade takes its build time before the next can start.
    for (int i = 0; i < 10 && t->upgrade_price() != 0; ++i) {
        game().upgrade_tower({6, 6});
        // A state other than 0 means the tower is still building. Both loops are bounded, and the
        // assertion after them catches a tower that never reached its top level.
        for (int k = 0; k < 1000 && t->state != 0; ++k)
            game().tick();
    }
    ASSERT_EQ(t->upgrade_price(), 0);
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_tower_info(game(), a);
    EXPECT_EQ(rows_painted(), "1n.2n.") << "a tower at its top level";

    game().cursor.select_creature(add_creature({5, 5}));
    screen().clear(agg::rgba8(0, 0, 0, 255));
    EXPECT_TRUE(GameForm::paint_creature_info(game(), a));
    EXPECT_EQ(rows_painted(), "4n3n5n") << "a creature: speed, reward, life";

    // TearDown resets only the strips, so the icons set in this test are taken out here.
    for (auto* icon : {&skin::tables().demage_icon, &skin::tables().demage_area_icon, &skin::tables().money_icon,
                       &skin::tables().speed_icon, &skin::tables().life_icon})
        icon->reset();
}

// Every kind's glyph on a tab of the shipped strip's size leaves the outer
// three pixels, where the strip's frame runs, as they were.
TEST_F(panels, tab_glyphs_stay_inside_the_strip_frame)
{
    load_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));
    const area a{20, 400, 44, 44};
    for (int glyph : {150, 170, 180, 190, 200, 210, 220}) {
        screen().clear(agg::rgba8(0, 0, 0, 255));
        GameForm::paint_tower_tab(a, glyph, false, false);
        int inked = 0, on_frame = 0;
        for (int y = a.top; y < a.bottom(); ++y)
            for (int x = a.left; x < a.right(); ++x) {
                if (at(screen(), x, y) == pixel{0, 0, 0, 255})
                    continue;
                ++inked;
                // For the tab at x 20 to 63 the band is x 20 to 22 and 61 to 63, likewise in y,
                // leaving 38 x 38 pixels for the glyph.
                const bool band = x < a.left + 3 || x >= a.right() - 3 || y < a.top + 3 || y >= a.bottom() - 3;
                on_frame += band ? 1 : 0;
            }
        // A glyph that painted nothing would pass the frame check, so a fair amount of ink is
        // required too.
        EXPECT_GT(inked, 100) << "glyph " << glyph;
        EXPECT_EQ(on_frame, 0) << "glyph " << glyph;
    }
}

TEST_F(panels, a_selected_tab_gets_the_white_face_behind_its_glyph)
{
    load_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));
    const area a{20, 400, 40, 40};
    GameForm::paint_tower_tab(a, 150, false, false);
    // The unselected tab is kept row by row. The second pass must walk in the same order, as i
    // alone pairs the pixels.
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
    // Guards the ratio below against too small a sample. With 201 black pixels, for instance, more
    // than 134 must have turned white.
    ASSERT_GT(black_before, 200);
    // (the outline, the one-pixel margin and the glyph's soft edges take the rest)
    EXPECT_GT(white_now, black_before * 2 / 3);
    // Nothing outside the tab.
    EXPECT_EQ(at(screen(), a.left - 1, a.top + 20), (pixel{0, 0, 0, 255}));
    // right() is the first column past the tab, here x 60.
    EXPECT_EQ(at(screen(), a.right(), a.top + 20), (pixel{0, 0, 0, 255}));
}

} // namespace
