// The game screen's board paint on a headless game: the draw list, the
// counters, the keyboard cursor, and the strip of coming waves beside it,
// probed pixel by pixel.
#include <gtest/gtest.h>

#include "game/skin.hpp"
#include "game/towers.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "platform/folders.hpp"
#include "resource_manager/resource_manager.hpp"
#include "screens/game_panels.hpp"
#include "tests/support/test_support.hpp"
#include "screens/game_board.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/game/game_fixture.hpp"

#include <limits>
#include <vector>

namespace {

using paint_test::at;
using paint_test::pixel;

class board_paint : public game_test::game_fixture {
protected:
    void SetUp() override
    {
        game_fixture::SetUp();
        notus::impl::details::replace_screen_device(480, 480);
        screen().clear(agg::rgba8(0, 0, 0, 255));
        skin::tables().rotating_tower_strips = {paint_test::strip(180, 32, 10), paint_test::strip(180, 32, 11),
                                                paint_test::strip(180, 32, 12), paint_test::strip(180, 32, 13)};
        // Every creature sprite its own blue; the invisible one 99.
        skin::tables().creature_strips.clear();
        for (int type = 0; type < 8; ++type)
            skin::tables().creature_strips.push_back(paint_test::strip(24, 16, 60 + type));
        skin::tables().unvisible_creature_strip = paint_test::strip(24, 16, 99);
        set_up_fixed_board({.cell_size = 16,
                            .hud_corners = {{{48, 4}, {128, 4}, {224, 4}, {304, 4}}},
                            .panel_left = 400,
                            .panel_top = 100,
                            .panel_right = 416,
                            .panel_bottom = 300});
        game().select_wave_block(0);
    }
    void TearDown() override
    {
        skin::tables().rotating_tower_strips.clear();
        skin::tables().creature_strips.clear();
        skin::tables().unvisible_creature_strip.reset();
        game_fixture::TearDown();
    }
    graphics::surface& screen() { return *notus::impl::details::screen_device(); }
};

TEST_F(board_paint, a_built_tower_is_drawn_on_its_block)
{
    GameForm::paint_board(game());
    const pixel before = at(screen(), 16 * 9, 16 * 7);
    game().build_tower(6, 8, 2);
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_board(game());
    // The block's shared corner lies in the middle of the tower's picture.
    const pixel p = at(screen(), 16 * 9, 16 * 7);
    EXPECT_NE(p, before);
    EXPECT_EQ(p.b, 12) << p;
}

TEST_F(board_paint, the_keyboard_cursor_shows_only_while_the_board_has_the_focus)
{
    const pixel orange{0, 155, 255, 255};
    game().cursor.set_cell({5, 7});
    GameForm::paint_board(game());
    EXPECT_NE(at(screen(), 16 * 7, 16 * 5), orange);
    game().cursor.focused = true;
    GameForm::paint_board(game());
    // The outline of the 2 x 2 block: top-left, top-right and bottom-left corners.
    EXPECT_EQ(at(screen(), 16 * 7, 16 * 5), orange);
    EXPECT_EQ(at(screen(), 16 * 9, 16 * 5), orange);
    EXPECT_EQ(at(screen(), 16 * 7, 16 * 7), orange);
    EXPECT_NE(at(screen(), 16 * 8, 16 * 6), orange);
}

TEST_F(board_paint, the_coming_waves_stack_up_from_the_panel_bottom_and_fade)
{
    const auto& waves = *game().current_waves;
    ASSERT_GE(waves.size(), 6u);
    game().wave_index = 0;
    GameForm::paint_coming_waves(game());
    // Waves 1 to 4 after the next one, each one sprite higher, fading by 30
    // a step: 255, 225, 195, 165.
    const int covers[] = {255, 225, 195, 165};
    for (int i = 0; i < 4; ++i) {
        const auto& w = waves[static_cast<std::size_t>(1 + i)];
        const int blue = w.visible ? 60 + w.type : 99;
        const pixel p = at(screen(), 400 + 8, 300 - 16 * (i + 1) + 8);
        // Blended over opaque black: the sprite's blue scaled by the cover.
        EXPECT_NEAR(p.b, blue * (covers[i] + 1) / 256, 1) << "wave " << i + 1;
    }
    // Nothing above the fourth.
    EXPECT_EQ(at(screen(), 408, 300 - 16 * 5 + 8), (pixel{0, 0, 0, 255}));
}

TEST_F(board_paint, no_coming_waves_past_the_end_of_the_list)
{
    const int count = static_cast<int>(game().current_waves->size());
    game().wave_index = count - 2;
    GameForm::paint_coming_waves(game());
    EXPECT_NE(at(screen(), 408, 300 - 8), (pixel{0, 0, 0, 255}));
    EXPECT_EQ(at(screen(), 408, 300 - 16 - 8), (pixel{0, 0, 0, 255}));
    game().wave_index = count - 1;
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_coming_waves(game());
    EXPECT_EQ(at(screen(), 408, 300 - 8), (pixel{0, 0, 0, 255}));
}

// The counters' digits are red while under six seconds are left: the colour
// of the first digit cell tells which strip drew it.
TEST_F(board_paint, the_time_to_the_next_wave_turns_red_under_six_seconds)
{
    ASSERT_TRUE(game_object::black_digits && game_object::black_digits->strip);
    // Red above green: the board's pale wash has little, the black digits none.
    auto reddest = [&] {
        int best = 0;
        const auto [x0, y0] = board_state().hud_corner(hud_counter::time);
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 12; ++x)
                best = std::max(best, at(screen(), x, y).r - at(screen(), x, y).g);
        return best;
    };
    game().wave_countdown = 120; // 6 s: black
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_board(game());
    EXPECT_LT(reddest(), 40);
    game().wave_countdown = 119; // 5 s: red
    screen().clear(agg::rgba8(0, 0, 0, 255));
    GameForm::paint_board(game());
    EXPECT_GT(reddest(), 100);
}

// A replay waits for its recorded call of the next wave while the countdown
// runs on below zero: the clock shows 0 however long the wait, and no minus
// sign or extra digit reaches towards the lives beside it.
TEST_F(board_paint, the_time_to_the_next_wave_stops_at_zero_while_a_replay_waits)
{
    auto window = [&](int countdown) {
        game().wave_countdown = countdown;
        screen().clear(agg::rgba8(0, 0, 0, 255));
        GameForm::paint_board(game());
        return std::vector<std::uint8_t>(screen().pixels(), screen().pixels() + screen().stride() * 480);
    };
    const auto zero = window(0);
    for (int countdown : {-1, -20, -21, -401, -1000000, std::numeric_limits<int>::min()})
        EXPECT_TRUE(window(countdown) == zero) << "countdown " << countdown;
}

} // namespace

namespace {

// The strip of coming waves as the shipped game paints it: the real skin's
// creatures at the shipped cell size, on the shipped layout's strip over the
// start-up picture.
class coming_waves_readable : public game_test::game_fixture {
protected:
    void SetUp() override
    {
        platform::reset_folders();
        const std::u16string source = platform::from_path(test_support::resources_dir() / "resources.dat");
        const std::u16string cache = platform::from_path(home.path() / "cache.dat");
        ASSERT_TRUE(ResourceManager::Load(u"en", 480, 480, source, cache)) << ResourceManager::LoadError();
        set_up_board();
        make_game_on_the_board();
        const std::u16string skin_file = u"game_skin.xml";
        ASSERT_EQ(skin::loader_thread(&skin_file), 1u);
        create_background_surface(480, 480);
        notus::impl::details::replace_screen_device(480, 480);
    }
    void TearDown() override
    {
        background_surface().reset();
        ResourceManager::Unload();
        game_fixture::TearDown();
    }
    graphics::surface& screen() { return *notus::impl::details::screen_device(); }
    test_support::scoped_data_home home;
};

// Each creature, seen or not, stands out from what lies under it in every
// place of the strip, the farthest wave too: on average over the creature's
// own opaque pixels, their painted colour against the strip's bare face is at
// least 1.5:1. Faded to a quarter on the dark start-up picture, as they once
// were, the far waves came to 1.05 to 1.1, next to nothing; the unseen
// creature, a pale shape, reaches 2:1 at full cover.
TEST_F(coming_waves_readable, every_wave_shown_reads_against_the_strip)
{
    const ItemConfig& item = ResourceManager::GetItemConfig(res::item::game_coming_waves);
    const GameForm::area a{item.left, item.top, item.right - item.left, item.bottom - item.top};
    ASSERT_TRUE(board_state().panel_taller_than_wide);
    const int s = skin::tables().creature_strips.front()->height();
    std::vector<game_object::wave_data> waves(game().easy_waves.begin(), game().easy_waves.begin() + 6);
    game().current_waves = &waves;

    game().wave_index = 5; // nothing is coming: the bare strip
    GameForm::paint_coming_waves_strip(a);
    std::vector<pixel> bare;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x)
            bare.push_back(at(screen(), x, y));

    for (int type = 0; type <= static_cast<int>(skin::tables().creature_strips.size()); ++type) {
        const bool seen = type < static_cast<int>(skin::tables().creature_strips.size());
        const skin::image& sprite = seen ? *skin::tables().creature_strips[static_cast<std::size_t>(type)]
                                         : *skin::tables().unvisible_creature_strip;
        for (auto& w : waves) {
            w.type = seen ? type : 0;
            w.visible = seen;
        }
        game().wave_index = 0;
        GameForm::paint_coming_waves_strip(a);
        for (int i = 0; i < 4; ++i) {
            const int top = item.bottom - (i + 1) * s;
            double sum = 0;
            int counted = 0;
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) {
                    if (at(sprite, x, y).a < 128)
                        continue;
                    const int wx = item.left + x, wy = top + y;
                    sum += paint_test::contrast(at(screen(), wx, wy), bare[static_cast<std::size_t>(wy * 480 + wx)]);
                    ++counted;
                }
            ASSERT_GT(counted, 0);
            EXPECT_GE(sum / counted, 1.5)
                << "creature " << type << (seen ? "" : " (unseen)") << ", wave " << i + 1 << " after the next";
        }
    }
}

} // namespace
