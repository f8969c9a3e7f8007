// The paints of the drawable kinds on synthetic strips: each frame has its own
// colour, so a pixel shows which frame was drawn and where.
#include <cmath>

#include "game/draw_list.hpp"
#include "game/draw_paint.hpp"
#include "paint_support.hpp"

using namespace paint_test;

namespace {

constexpr double pi = 3.141592653589793;

// Each test fills just the skin tables its drawables need. Some tests count on the others being
// empty, so tables should not be filled here for all of them.
class paints : public screen_fixture {};

// Pixels painted outside a square (the sprite of a drawable).
int painted_outside(graphics::surface& s, int x1, int y1, int x2, int y2)
{
    int n = 0;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            // The corners are inclusive, and the faintest alpha counts as painted. A 32 pixel
            // block centred on 100 is therefore 84 to 115. Passing 0, 0, -1, -1 makes an empty
            // square, so the whole screen is counted.
            if ((x < x1 || x > x2 || y < y1 || y > y2) && at(s, x, y).a != 0) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace

TEST(direction_frames, follow_the_angle_in_two_and_five_degree_steps)
{
    // The rows cover the edges of the wrap. Just under a full turn must stay at 179, as 180 would
    // lie past the strip; two and a half turns count as a half turn, frame 90; and -3/2 pi is the
    // same direction as pi / 2, frame 18 of 72.
    struct row {
        double angle;
        int frames;
        int expected;
    } rows[] = {
        {0.0, 180, 0},  {pi / 2, 180, 45},         {pi / 2, 72, 18},       {-0.1, 180, 177},
        {-0.1, 72, 70}, {2 * pi - 1e-9, 180, 179}, {4 * pi + pi, 180, 90}, {-3 * pi / 2, 72, 18},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(draw::direction_frame(r.angle, r.frames), r.expected) << r.angle << " " << r.frames;
    }
}

// Each colour channel is multiplied by alpha / 255 and cut to a whole number: at 128, 153 becomes
// 76 (76.8) and 204 becomes 102 (102.4). Alpha itself wraps like a byte, so 300 acts as 44 and
// gives 26 and 35.
TEST(radar_waves, are_premultiplied_except_at_full_alpha)
{
    struct row {
        int alpha;
        agg::rgba8 expected;
    } rows[] = {
        {255, {153, 204, 0, 255}},
        {0, {0, 0, 0, 0}},
        {128, {76, 102, 0, 128}},
        {300, {26, 35, 0, 44}},
    };
    for (const auto& r : rows) {
        const agg::rgba8 c = draw::radar_wave_colour(r.alpha);
        EXPECT_EQ(c.r, r.expected.r) << r.alpha;
        EXPECT_EQ(c.g, r.expected.g) << r.alpha;
        EXPECT_EQ(c.b, r.expected.b) << r.alpha;
        EXPECT_EQ(c.a, r.expected.a) << r.alpha;
    }
}

TEST_F(paints, a_tower_shows_its_direction_frame_on_its_block)
{
    skin::tables().rotating_tower_strips = {strip(180, 32, 10), strip(180, 32, 11)};
    // The constructor argument picks the strip, so the blue must be the 11 of the second one.
    draw::tower t(1);
    // The fractions are dropped, not rounded: 100.9 counts as 100, and the 32 pixel block starts
    // at 100 - 16 = 84. Rounding would start it at 85 and fail the corner checks.
    t.x = 100.9;
    t.y = 100.2;
    t.angle = pi / 2;
    t.paint();
    // A quarter turn is 90 degrees, and 90 / 2 is frame 45. Reading both the first and the last
    // corner shows that one whole frame fills the block.
    EXPECT_EQ(frame_of(px(84, 84)), 45);
    EXPECT_EQ(px(84, 84).b, 11) << "strip of tower kind 1";
    EXPECT_EQ(frame_of(px(115, 115)), 45);
    EXPECT_EQ(painted_outside(screen(), 84, 84, 115, 115), 0);
}

TEST_F(paints, tower_marks_are_squares_along_the_top_edge)
{
    skin::tables().rotating_tower_strips = {strip(180, 32)};
    for (int level : {0, 4}) {
        screen().clear(agg::rgba8(0, 0, 0, 0));
        draw::tower t(0);
        t.x = 100;
        t.y = 100;
        t.level = level;
        t.paint();
        // The block starts at x 84; marks cover 2-4, 6-8, 10-12, 14-16 of it, rows 84-86.
        for (int dx = 0; dx < 20; ++dx) {
            // Each mark is three pixels wide with a gap of one: dx 5 gives (5 - 2) % 4 = 3, a gap.
            // The lower bound is needed because % of a negative number is negative in C++, so dx 0
            // would otherwise pass as a mark.
            const bool mark = level > 0 && dx >= 2 && dx <= 16 && (dx - 2) % 4 <= 2;
            const pixel p = px(84 + dx, 85);
            // Opaque black cannot be confused with the strip, whose pixels have green 50.
            EXPECT_EQ(p == (pixel{0, 0, 0, 255}), mark) << "level " << level << " dx " << dx;
        }
        EXPECT_EQ(frame_of(px(86, 87)), 0) << "below the marks";
    }
}

TEST_F(paints, a_disabled_tower_is_caged_and_an_earthquake_tower_shows_its_last_picture)
{
    skin::tables().tower_cage = solid(32, 32, agg::rgba8(9, 9, 9, 255));
    // The three pictures differ in size as well as in red, so the painted extent alone tells which
    // one was used: centred on 100 they start at 76, 80 and 84.
    skin::tables().earthquake_frames = {solid(48, 48, agg::rgba8(1, 0, 0, 255)),
                                        solid(40, 40, agg::rgba8(2, 0, 0, 255)),
                                        solid(32, 32, agg::rgba8(3, 0, 0, 255))};
    draw::earthquake_tower t;
    t.x = 100;
    t.y = 100;
    t.frame = 1;
    t.paint();
    EXPECT_EQ(px(80, 80).r, 2) << "picture 1, 40 wide, from 80";
    EXPECT_EQ(px(79, 79).a, 0);

    screen().clear(agg::rgba8(0, 0, 0, 0));
    // Frame 0 stands for the last picture, not the first. Picture 0 is 48 wide and would cover 83,
    // so an empty pixel there rules it out.
    t.frame = 0;
    t.disabled = true;
    t.paint();
    EXPECT_EQ(px(83, 83).a, 0) << "the last picture is only 32 wide";
    EXPECT_EQ(px(100, 100), (pixel{9, 9, 9, 255})) << "the cage on top";
}

TEST_F(paints, targetless_and_radar_towers_draw_their_frame_centred)
{
    skin::tables().air_tower_strip = strip(8, 32, 20);
    skin::tables().radar_strip = strip(30, 32, 21);
    draw::targetless_tower air;
    air.x = 100;
    air.y = 100;
    air.frame = 3;
    air.paint();
    EXPECT_EQ(frame_of(px(84, 84)), 3);
    EXPECT_EQ(px(84, 84).b, 20);

    // Rings while the radar turns; none on its last frame or when jammed.
    struct row {
        // Frames 0 and 29 are the two ends of the turn and both go without rings. The last row
        // repeats frame 5 with the tower disabled, so only that flag can be what removes them.
        int frame;
        bool disabled;
        bool rings;
    } rows[] = {{5, false, true}, {0, false, false}, {29, false, false}, {5, true, false}};
    for (const auto& r : rows) {
        screen().clear(agg::rgba8(0, 0, 0, 0));
        draw::radar_tower radar;
        radar.x = 100;
        radar.y = 100;
        radar.frame_count = 30;
        radar.range_radius = 3;
        radar.frame = r.frame;
        radar.disabled = r.disabled;
        radar.paint();
        // No tower_cage is set in this test, so the middle of the disabled radar still shows its
        // own frame.
        EXPECT_EQ(frame_of(px(100, 100)), r.frame);
        EXPECT_EQ(px(100, 100).b, 21);
        // The sprite ends at 115, so paint beyond the block can come only from the rings.
        EXPECT_EQ(painted_outside(screen(), 84, 84, 115, 115) > 0, r.rings) << "frame " << r.frame;
    }
}

TEST_F(paints, the_radar_rings_lie_at_their_radii)
{
    // frame 5 of 30, range 3 cells: rings k = 0, 4, 8 of radius 16, 20, 25.
    draw::radar_tower radar;
    // The radar strip is left unset here, so the alpha read below belongs to the rings and not to
    // a sprite.
    radar.x = 100;
    radar.y = 100;
    radar.frame_count = 30;
    radar.range_radius = 3;
    radar.frame = 5;
    radar.paint();
    for (int r : {16, 20, 25}) {
        EXPECT_GT(px(100 + r, 100).a, 0) << r;
        EXPECT_GT(px(100, 100 - r).a, 0) << r;
    }
    // 22 lies in the gap between the rings at 20 and 25, and 27 just past the one at 25. Both must
    // be empty, which shows thin rings and not filled discs.
    EXPECT_EQ(px(100 + 22, 100).a, 0);
    EXPECT_EQ(px(100 + 27, 100).a, 0);
}

TEST_F(paints, a_progress_bar_grows_green_over_red)
{
    // The bar is 32 pixels long from 84, and green reaches 84 + 32 * value / 10: value 5 ends at
    // 100. At value 0 the column at 84 is still green, because the end of a bar is included.
    struct row {
        int value;
        int green_until;
    } rows[] = {{0, 84}, {5, 100}, {10, 116}};
    for (const auto& r : rows) {
        screen().clear(agg::rgba8(0, 0, 0, 0));
        draw::tower_progress bar;
        bar.x = 100;
        bar.y = 100;
        bar.maximum = 10;
        bar.value = r.value;
        bar.paint();
        for (int x = 84; x <= 116; ++x) {
            const pixel p = px(x, 96);
            // The pixel fields run blue, green, red, alpha, so the second value here is opaque
            // red.
            EXPECT_EQ(p, x <= r.green_until ? (pixel{0, 255, 0, 255}) : (pixel{0, 0, 255, 255}))
                << "value " << r.value << " x " << x;
        }
        EXPECT_EQ(px(100, 94).r, 11) << "the veil";
        EXPECT_NEAR(px(100, 94).a, 70, 1) << "the veil";
        EXPECT_EQ(px(117, 96).a, 0);
    }
}

TEST_F(paints, bullets_take_their_strip_and_frame)
{
    skin::tables().bullet_strips = {strip(72, 8, 30), strip(72, 8, 31), strip(72, 8, 32), strip(72, 8, 33)};
    // Paints one bullet at a quarter turn and checks strip, frame and extent. The same angle goes
    // to every kind, so a bullet that ignores it shows up by its frame: 18 (90 / 5) for those that
    // point, its own count for the slowdown shot.
    auto check = [&](draw::base& b, int tag, int frame) {
        screen().clear(agg::rgba8(0, 0, 0, 0));
        b.x = 100;
        b.y = 100;
        b.angle = pi / 2;
        b.paint();
        EXPECT_EQ(px(96, 96).b, tag);
        EXPECT_EQ(frame_of(px(96, 96)), frame);
        EXPECT_EQ(painted_outside(screen(), 96, 96, 103, 103), 0);
    };
    draw::bullet<1> rocket;
    draw::bullet<2> shell;
    draw::bullet<4> air;
    // The strips do not follow the order of the kinds: kind 4 takes the third strip, tag 32, and
    // kind 3 the fourth, tag 33.
    check(rocket, 30, 18);
    check(shell, 31, 18);
    check(air, 32, 18);
    // The slowdown shot spins one frame per frame of the clock, whatever its
    // angle and however often it is painted.
    draw::bullet<3> frost;
    check(frost, 33, 0);
    check(frost, 33, 0);
    frost.advance();
    check(frost, 33, 1);
    // 71 is the last of 72 frames, so one more step must come back to 0 and not run off the strip.
    frost.frame = 71;
    frost.advance();
    check(frost, 33, 0);
    // A rocket's frame comes from its angle, so advancing it must leave the picture as it was.
    rocket.advance();
    check(rocket, 30, 18);

    screen().clear(agg::rgba8(0, 0, 0, 0));
    // This kind is a drawn dot. Red 0 tells it from a strip, where red starts at 1, and with 16
    // pixel cells its radius is 4, hence 96 to 104.
    draw::bullet<0> shot;
    shot.x = 100;
    shot.y = 100;
    shot.paint();
    EXPECT_GT(px(100, 100).a, 100);
    EXPECT_EQ(px(100, 100).r, 0);
    EXPECT_EQ(painted_outside(screen(), 96, 96, 104, 104), 0) << "radius cell / 4";
}

TEST_F(paints, a_creature_shows_its_facing_shifted_by_its_jitter)
{
    skin::tables().creature_strips = {strip(24, 16, 40), strip(24, 16, 41)};
    skin::tables().unvisible_creature_strip = strip(24, 16, 42);
    draw::creature c;
    c.strip = 1;
    c.frame_size = 16;
    c.half_frame_x = 8;
    c.half_frame_y = 8;
    // The jitter is subtracted, not added: x is 100 - 8 - 2 = 90 and y is 100 - 8 + 3 = 95. The
    // fractions of the position are dropped first.
    c.jitter_x = 2;
    c.jitter_y = -3;
    c.facing = 5;
    c.x = 100.7;
    c.y = 100.2;
    c.paint();
    EXPECT_EQ(frame_of(px(90, 95)), 5);
    EXPECT_EQ(px(90, 95).b, 41);
    EXPECT_EQ(painted_outside(screen(), 90, 95, 105, 110), 0);

    screen().clear(agg::rgba8(0, 0, 0, 0));
    // invisible_strip picks a table of its own and not an entry of creature_strips; place and
    // facing stay the same.
    c.strip = draw::creature::invisible_strip;
    c.paint();
    EXPECT_EQ(px(90, 95).b, 42);
}

TEST_F(paints, a_life_bar_sits_over_the_sprite_in_its_gate_colours)
{
    // The front colour reaches 90 + 16 * life / 10, so life 5 ends at 98 and life 10 at 106. Even
    // at life 0 one column of it remains. Colours are given as blue, green, red, alpha.
    struct row {
        int gate;
        int life;
        pixel back;
        pixel front;
        int front_until;
    } rows[] = {
        {0, 0, {160, 0, 230, 255}, {0, 255, 0, 255}, 90},
        {0, 5, {160, 0, 230, 255}, {0, 255, 0, 255}, 98},
        {1, 10, {0, 0, 255, 255}, {160, 230, 0, 255}, 106},
    };
    for (const auto& r : rows) {
        screen().clear(agg::rgba8(0, 0, 0, 0));
        draw::creature_life bar;
        bar.x = 100;
        bar.y = 100;
        bar.x_offset = 2;
        bar.y_offset = 11;
        bar.gate = r.gate;
        bar.max_life = 10;
        bar.life = r.life;
        bar.paint();
        for (int x = 90; x <= 106; ++x) {
            for (int y : {86, 87}) {
                EXPECT_EQ(px(x, y), x <= r.front_until ? r.front : r.back) << "life " << r.life << " x " << x;
            }
        }
        EXPECT_EQ(painted_outside(screen(), 90, 86, 106, 87), 0);
    }
}

TEST_F(paints, effects_draw_their_frames_centred)
{
    skin::tables().explosion_strip = strip(6, 48);
    draw::explosion_effect boom;
    boom.x = 100;
    boom.y = 100;
    boom.frame = 2;
    boom.paint();
    EXPECT_NEAR(px(76, 76).a, 200, 2) << "cover 200";
    EXPECT_EQ(painted_outside(screen(), 76, 76, 123, 123), 0);

    screen().clear(agg::rgba8(0, 0, 0, 0));
    skin::tables().slowdown_effect_strip = strip(30, 32);
    // The count is kept apart from the strip, so it is set to match the 30 frames; the step from
    // 29 back to 0 below depends on it.
    skin::tables().slowdown_effect_frame_count = 30;
    draw::slowdown_bullet_effect mark;
    mark.x = 100;
    mark.y = 100;
    mark.jitter_x = 3;
    mark.jitter_y = 4;
    // One advance and two paints must show frame 1: the clock moves the mark, painting does not.
    // As with a creature, the jitter is subtracted: 100 - 16 - 3 = 81 and 100 - 16 - 4 = 80.
    mark.advance();
    mark.paint();
    mark.paint();
    EXPECT_EQ(frame_of(px(81, 80)), 1) << "one frame on per frame, around the creature's sprite centre";
    EXPECT_EQ(painted_outside(screen(), 81, 80, 112, 111), 0);
    mark.frame = 29;
    mark.advance();
    mark.paint();
    EXPECT_EQ(frame_of(px(81, 80)), 0);
}

TEST_F(paints, a_range_spot_fades_and_steps_to_its_last_frame_by_frames_not_paints)
{
    skin::tables().spot_strip = row_strip(4, 32);
    skin::tables().spot_frame_count = 4;
    draw::range_bullet_effect spot;
    spot.x = 100;
    spot.y = 100;
    // Above the highest alpha a byte can hold, so the first paint passes the "no brighter than
    // before" check.
    int last_alpha = 256;
    for (int paint = 1; paint <= 70; ++paint) {
        screen().clear(agg::rgba8(0, 0, 0, 0));
        spot.paint();
        // A second paint in the same frame (a dialog closing over the board)
        // shows the same and does not age the spot.
        screen().clear(agg::rgba8(0, 0, 0, 0));
        spot.paint();
        spot.advance();
        // Each frame lasts two paints and the last one stays: paints 1 and 2 show frame 0, 3 and 4
        // frame 1, and from 7 on frame 3. Since frame i is lit only in its row i, a wrong frame
        // would read as alpha 0 at the next line.
        const int frame = std::min((paint - 1) / 2, 3);
        const int alpha = px(90, 84 + frame).a;
        EXPECT_LE(alpha, last_alpha) << "paint " << paint;
        last_alpha = alpha;
        // The count falls by one per advance from 60 and stops at 0. Paint 60 still sees 1, which
        // is cover 2 and just visible; the ten paints after it check that the count does not go
        // below 0.
        EXPECT_EQ(spot.count, std::max(60 - paint, 0)) << "paint " << paint;
        if (paint == 1) {
            EXPECT_NEAR(alpha, 120, 2) << "cover 2 x 60";
        }
        if (paint <= 60) {
            EXPECT_GT(alpha, 0) << "paint " << paint;
        }
    }
    EXPECT_LE(last_alpha, 1) << "the spot rests at cover 0";
}

TEST_F(paints, the_selection_shows_range_and_block_and_an_area_its_disc)
{
    for (bool valid : {true, false}) {
        screen().clear(agg::rgba8(0, 0, 0, 0));
        draw::selection s;
        s.x = 100;
        s.y = 100;
        s.range_radius = 40;
        s.valid = valid;
        s.paint();
        const pixel block = px(100, 100);
        EXPECT_EQ(block.g > block.b, valid) << "yellowish where a tower can stand, purple where not";
        EXPECT_GT(px(100, 135).a, 0) << "the range";
        EXPECT_EQ(px(100, 141).a, 0);
        // The block ends before 117, so this pixel must match one deep in the range disc, with
        // nothing of the block's colour mixed in.
        EXPECT_EQ(px(117, 100) == px(100, 135), true) << "outside the block only the range";
    }
    screen().clear(agg::rgba8(0, 0, 0, 0));
    draw::demage_area area;
    area.x = 100;
    area.y = 100;
    // The radius is left at its default, and the edge checks below depend on it: the disc ends 30
    // pixels from the centre.
    area.paint();
    EXPECT_GT(px(100, 130).a, 0);
    EXPECT_EQ(px(100, 131).a, 0);
}

// With the tables empty, each paint must return without drawing and without touching a missing
// strip.
TEST_F(paints, nothing_is_drawn_without_a_skin_or_a_screen)
{
    draw::tower t(0);
    draw::creature c;
    c.frame_size = 16;
    draw::bullet<1> b;
    draw::range_bullet_effect spot;
    for (draw::base* d : std::initializer_list<draw::base*>{&t, &c, &b, &spot}) {
        d->x = 100;
        d->y = 100;
        d->paint();
    }
    EXPECT_EQ(painted_outside(screen(), 0, 0, -1, -1), 0);
    // From here on screen() must not be called, since it dereferences the device. The last paint
    // has no pixels to check: the test passes if it returns.
    notus::impl::details::screen_device().reset();
    draw::selection s;
    s.paint();
}
