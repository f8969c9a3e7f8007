// The guard every fixture holds: whatever a test leaves in any layer, the
// test after it, in whatever order they run, finds a fresh process's state.
#include "tests/support/layer_state.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "audio/engine.hpp"
#include "game/board_geometry.hpp"
#include "game/commands.hpp"
#include "game/game_hooks.hpp"
#include "game/skin.hpp"
#include "graphics/fonts.hpp"
#include "tests/support/test_support.hpp"

namespace {

// Something in every layer's state, as the tests set it.
void fill_every_layer()
{
    // The sizes and offsets are not zero, while expect_fresh asks for zero in cell size, margin,
    // origin and panel, so a board left as it is here would show.
    set_up_fixed_board({.rows = 30, .columns = 24, .cell_size = 17, .margin = 2, .origin_x = 10, .panel_right = 5});
    skin::tables().bullet_strips = {std::make_shared<skin::image>(8, 8)};
    skin::tables().tower_cage = std::make_shared<skin::image>(4, 4);
    skin::tables().spot_frame_count = 4;
    skin::tables().slowdown_effect_frame_count = 30;
    game_object::sprites().explosion_frames = 3;
    processor::state().record_list.emplace_back(commands::wait_command{1});
    processor::state().playback_list.emplace_back(commands::next_wave_command{});
    processor::state().file_header = 5;
    music::state().paused = true;
    music::state().menu_music.loaded = true;
    // Reads a real font file, so the font layer holds both fonts and the file's bytes;
    // expect_fresh looks at both.
    load_fonts_from(test_support::resources_dir() / "impact.ttf", {40, 30, 24, 20});
}

void expect_fresh()
{
    // A default-made context gives the expected rows and columns, so the check follows the
    // defaults instead of repeating them.
    const board_context board;
    EXPECT_EQ(board_state().rows, board.rows);
    EXPECT_EQ(board_state().columns, board.columns);
    EXPECT_EQ(board_state().cell_size, 0);
    EXPECT_EQ(board_state().margin, 0);
    EXPECT_EQ(board_state().origin_x, 0);
    EXPECT_EQ(board_state().panel_right, 0);
    EXPECT_EQ(board_state().wash.r, stored_board_wash_colour.r) << "the wash as stored, not premultiplied";
    EXPECT_TRUE(skin::tables().bullet_strips.empty());
    EXPECT_FALSE(skin::tables().tower_cage);
    EXPECT_EQ(skin::tables().spot_frame_count, 0);
    EXPECT_EQ(skin::tables().slowdown_effect_frame_count, 0);
    EXPECT_EQ(game_object::sprites().explosion_frames, game_object::sprite_metrics{}.explosion_frames);
    EXPECT_TRUE(processor::state().record_list.empty());
    EXPECT_TRUE(processor::state().playback_list.empty());
    EXPECT_EQ(processor::state().file_header, 0);
    EXPECT_FALSE(music::state().paused);
    EXPECT_FALSE(music::state().menu_music.loaded);
    EXPECT_EQ(font_state().label_font, nullptr);
    EXPECT_TRUE(font_state().file_bytes.empty());
}

// A test that stops half-way, as a failed ASSERT returns.
void stops_half_way()
{
    // Must stand before the filling: its destructor is what runs on every way out of this
    // function.
    test_support::layer_state_guard layers;
    fill_every_layer();
    // The value was set just above, so the return is taken and the freeing below is skipped,
    // leaving the reset to the guard.
    if (skin::tables().spot_frame_count == 4)
        return;
    skin::free_skin_images();
}

} // namespace

TEST(LayerStateGuard, ATestThatEndsEarlyLeavesNothingInAnyLayer)
{
    // The guard has already gone when this returns, so the check sees what its destructor left.
    stops_half_way();
    expect_fresh();
}

TEST(LayerStateGuard, ATestStartsFreshWhateverWasLeftBeforeIt)
{
    fill_every_layer();
    {
        // Nothing guarded the filling above, so here the constructor has to do the reset; the
        // check runs before the destructor could help.
        test_support::layer_state_guard layers;
        expect_fresh();
    }
}
