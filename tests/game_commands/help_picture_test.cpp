// The help page's board picture shows the board in the colours the game
// paints it in: a tool that draws the board must set it up as the game does.
#include <gtest/gtest.h>

#include "game/board_geometry.hpp"
#include "game/board_layout.hpp"
#include "game/draw_list.hpp"
#include "game/draw_paint.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "platform/folders.hpp"
#include "resource_manager/resource_manager.hpp"
#include "tests/support/test_support.hpp"
#include "tools/board_frames/board_paint.hpp"
#include "tests/support/layer_state.hpp"

#include <cstdint>
#include <map>

namespace {

struct colour {
    int r, g, b;
};

colour pixel_at(const graphics::surface& s, int x, int y)
{
    const std::uint8_t* p = s.pixels() + (static_cast<std::size_t>(y) * s.width() + x) * 4;
    return {p[2], p[1], p[0]};
}

// The picture is mostly empty board, so its most common pixel is the wash.
colour most_common(const graphics::surface& s)
{
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const colour c = pixel_at(s, x, y);
            ++counts[static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b)];
        }
    std::uint32_t best = 0;
    int most = 0;
    for (const auto& [key, n] : counts)
        if (n > most) {
            best = key;
            most = n;
        }
    return {static_cast<int>(best >> 16), static_cast<int>(best >> 8 & 0xff), static_cast<int>(best & 0xff)};
}

} // namespace

TEST(help_pictures, the_board_picture_has_the_colour_of_the_games_board)
{
    test_support::layer_state_guard layers;
    const auto picture =
        read_bitmap_file(platform::from_path(test_support::resources_dir() / "help_board.bmp"), [](int, int) {
            return true;
        }).picture;
    ASSERT_TRUE(picture);
    const colour shown = most_common(*picture);

    // The game's board from the shipped layout, set up as start-up does, over
    // the backdrop the pictures give it in place of the logo.
    test_support::scoped_data_home home;
    ASSERT_TRUE(ResourceManager::Load(u"en", 480, 480,
                                      platform::from_path(test_support::resources_dir() / "resources.dat"),
                                      platform::from_path(home.path() / "cache.dat")))
        << ResourceManager::LoadError();
    set_up_board();
    const int h = board_state().rows * board_state().cell_size + 1;
    background_surface() = std::make_shared<notus::traits::device::offscreen>(480, 480);
    background_surface()->clear(board_paint::backdrop);
    game_object::segment_list segments;
    draw::board board(&segments);
    board.render();
    // A spot of bare board: no icon, away from the centre cross.
    const colour game = pixel_at(*board.image, board_state().cell_size / 2, h - board_state().cell_size / 2);

    background_surface().reset();
    ResourceManager::Unload();

    EXPECT_EQ(shown.r, game.r);
    EXPECT_EQ(shown.g, game.g);
    EXPECT_EQ(shown.b, game.b);
}
