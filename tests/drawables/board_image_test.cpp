// The board image: the background it covers, the wash, the counter icons, the
// centre cross and the walls, and its copy onto the screen.
#include "game/draw_list.hpp"
#include "game/draw_paint.hpp"
#include "paint_support.hpp"

using namespace paint_test;

namespace {

// Cells are 16 pixels, so the 353 by 417 image is 22 * 16 + 1 by 26 * 16 + 1. Placed at (10, 20)
// on a 400 by 460 screen it leaves a margin on every side, where the copy test can look for stray
// pixels.
class board_image : public screen_fixture {
protected:
    void SetUp() override
    {
        screen_fixture::SetUp();
        set_up_fixed_board({.cell_size = 16,
                            .origin_x = 10,
                            .origin_y = 20,
                            .hud_corners = {{{48, 0}, {120, 0}, {200, 16}, {300, 400}}}});
        notus::impl::details::replace_screen_device(400, 460);
    }
    // Takes image coordinates, which are screen coordinates less the origin (10, 20). It
    // dereferences b.image unchecked, so call render() first.
    pixel image_px(const draw::board& b, int x, int y) { return at(*b.image, x, y); }

    game_object::segment_list segments;
};

} // namespace

TEST_F(board_image, has_one_pixel_more_than_its_cells_and_a_cross_of_four_cells_at_the_centre)
{
    draw::board b(&segments);
    b.render();
    ASSERT_TRUE(b.image);
    EXPECT_EQ(b.image->width(), 353);
    EXPECT_EQ(b.image->height(), 417);
    EXPECT_EQ(b.layer, 11);

    const pixel wash = image_px(b, 5, 300);
    EXPECT_EQ(wash, (pixel{162, 190, 202, 230})) << "the wash over an empty background";
    EXPECT_NE(image_px(b, 176, 208), wash);
    // Each arm is two cells long, 2 * 16 = 32 pixels, so 32 is the last crossed pixel and 33 is
    // wash again.
    for (int d : {-32, -1, 1, 32}) {
        EXPECT_NE(image_px(b, 176 + d, 208), wash) << d;
        EXPECT_NE(image_px(b, 176, 208 + d), wash) << d;
    }
    for (int d : {-33, 33}) {
        EXPECT_EQ(image_px(b, 176 + d, 208), wash) << d;
        EXPECT_EQ(image_px(b, 176, 208 + d), wash) << d;
    }
    EXPECT_EQ(image_px(b, 177, 209), wash) << "one pixel thin";
    EXPECT_EQ(image_px(b, 352, 416), wash) << "the wash reaches the last row and column";
}

TEST_F(board_image, starts_from_the_background_it_covers_and_puts_the_icons_left_of_the_counters)
{
    // The background has to be in place before render(), which takes it from the board's origin:
    // image pixel (0, 0) covers surface pixel (10, 20), the one blue pixel.
    background_surface() = std::make_shared<notus::traits::device::offscreen>(400, 460);
    background_surface()->clear(agg::rgba8(255, 0, 0, 255));
    background_surface()->ren_base.copy_pixel(10, 20, agg::rgba8(0, 0, 255, 255));
    skin::tables().money_icon = solid(16, 16, agg::rgba8(1, 2, 3, 255));
    skin::tables().score_icon = solid(16, 16, agg::rgba8(4, 5, 6, 255));
    skin::tables().time_icon = solid(16, 16, agg::rgba8(7, 8, 9, 255));
    skin::tables().life_icon = solid(20, 20, agg::rgba8(10, 11, 12, 255));

    draw::board b(&segments);
    b.render();
    EXPECT_GT(image_px(b, 0, 300 + 0).r - image_px(b, 0, 300).b, 0) << "red background under the wash";
    EXPECT_GT(image_px(b, 0, 0).b, image_px(b, 1, 300).b) << "the board's corner pixel comes from the origin";

    struct row {
        int x, y;
        pixel colour;
    } rows[] = {
        {32, 0, {3, 2, 1, 255}},   {47, 15, {3, 2, 1, 255}},      {104, 0, {6, 5, 4, 255}},
        {184, 16, {9, 8, 7, 255}}, {284, 400, {12, 11, 10, 255}}, {299, 415, {12, 11, 10, 255}},
    };
    // An icon's left edge is its counter's corner less one cell, such as 48 - 16 = 32, with the
    // top unchanged. The expected colours list blue first: rgba8(1, 2, 3) reads back as {3, 2, 1,
    // 255}.
    for (const auto& r : rows) {
        EXPECT_EQ(image_px(b, r.x, r.y), r.colour) << r.x << ", " << r.y;
    }
    // The source rectangle (0, 0)-(cell, cell) includes both corners, so a
    // larger icon shows one column and row more than a cell.
    EXPECT_EQ(image_px(b, 300, 416), (pixel{12, 11, 10, 255}));
    EXPECT_NE(image_px(b, 301, 400), (pixel{12, 11, 10, 255}));
    EXPECT_NE(image_px(b, 31, 0), (pixel{3, 2, 1, 255}));
}

TEST_F(board_image, walls_fill_their_segments_and_the_paint_copies_the_image_to_the_origin)
{
    segments = {{17, 95, 31, 96}, {0, 0, 0, 10}};
    draw::board b(&segments);
    b.render();
    b.stroke();
    const pixel wall{126, 152, 161, 255};
    // The scan goes one pixel beyond the wall on each side, so a wall too wide by one fails too.
    // Both corners of a segment are filled, here 15 * 2 pixels.
    for (int y = 94; y <= 97; ++y) {
        for (int x = 16; x <= 32; ++x) {
            const bool inside = x >= 17 && x <= 31 && y >= 95 && y <= 96;
            EXPECT_EQ(image_px(b, x, y) == wall, inside) << x << ", " << y;
        }
    }
    EXPECT_EQ(image_px(b, 0, 10), wall);

    screen().clear(agg::rgba8(0, 255, 0, 255));
    b.paint();
    EXPECT_EQ(px(10 + 17, 20 + 95), wall);
    // The last image pixel must arrive unchanged, alpha included; blending the translucent wash
    // over the green would alter it.
    EXPECT_EQ(px(10 + 352, 20 + 416), image_px(b, 352, 416));
    EXPECT_EQ(px(9, 20), (pixel{0, 255, 0, 255}));
    EXPECT_EQ(px(10 + 353, 20), (pixel{0, 255, 0, 255}));

    // The hiscore map draws a stored game's walls straight onto the screen.
    draw::board::stroke_segments(screen().ren_prim, {{1, 1, 1, 3}}, board_state().origin_x, board_state().origin_y);
    EXPECT_EQ(px(11, 23), wall);
}
