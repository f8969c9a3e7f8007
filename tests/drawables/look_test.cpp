// The look of every drawable kind. The board repaints only when the looks
// change, so each field a paint reads must change the look: a field it missed
// would leave the board frozen over a change until something else moved.
// Each row sets one field, and both the picture and the look must change.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/draw_list.hpp"
#include "game/draw_paint.hpp"
#include "graphics/fonts.hpp"
#include "paint_support.hpp"

using namespace paint_test;

namespace {

// Feeds a fresh digest on each call, so the number depends on what the drawable holds now and not
// on earlier calls. That lets the test compare a look taken before a change with one taken after
// it.
std::uint64_t look_of(const draw::base& d)
{
    draw::look_digest digest;
    d.look(digest);
    return digest.value();
}

// Fills the skin tables with synthetic strips, so that each kind has something to paint. Strips
// that a row may swap carry different blue tags or reds: a change of strip then shows in the
// pixels even when the frame number stays the same.
class looks : public screen_fixture {
protected:
    void SetUp() override
    {
        // The base must come first: it sets up the board with 16 pixel cells and the 200 x 200
        // screen. The font sizes below read that cell size, and painted() needs that screen.
        screen_fixture::SetUp();
        skin::tables().rotating_tower_strips = {strip(180, 32, 10), strip(180, 32, 11)};
        skin::tables().air_tower_strip = strip(8, 32, 20);
        skin::tables().radar_strip = strip(30, 32, 21);
        skin::tables().earthquake_frames = {solid(32, 32, agg::rgba8(1, 0, 0, 255)),
                                            solid(32, 32, agg::rgba8(2, 0, 0, 255)),
                                            solid(32, 32, agg::rgba8(3, 0, 0, 255))};
        skin::tables().tower_cage = solid(32, 32, agg::rgba8(9, 9, 9, 255));
        // Four strips of 72 frames, one frame per five degrees. The tags 30 to 33 keep the strips
        // apart.
        skin::tables().bullet_strips = {strip(72, 8, 30), strip(72, 8, 31), strip(72, 8, 32), strip(72, 8, 33)};
        skin::tables().creature_strips = {strip(24, 16, 40), strip(24, 16, 41)};
        // Tag 42 differs from the 40 and 41 of the ordinary strips, so the "creature invisible"
        // row changes the blue of the sprite though its frame and place stay the same.
        skin::tables().unvisible_creature_strip = strip(24, 16, 42);
        skin::tables().explosion_strip = strip(6, 48);
        skin::tables().slowdown_effect_strip = strip(30, 32);
        // A spot is painted faded, which would blur a frame's colour. Here the row of the lit line
        // tells the frame instead.
        skin::tables().spot_strip = row_strip(4, 32);
        const auto font = test_support_font();
        // A failed ASSERT leaves SetUp at once, so a missing font is never handed to the loader.
        // googletest then skips the test body but still runs TearDown, which must therefore cope
        // with a half-done set-up.
        ASSERT_TRUE(std::filesystem::exists(font)) << font;
        load_fonts_from(font, {60, 100, 20, board_state().cell_size});
        // An escape draws a bar as wide as its number.
        draw::escape_number_painter() = [](graphics::surface& s, int value, int x, int y) {
            s.ren_base.copy_bar(x, y, x + value, y + 4, agg::rgba8(255, 128, 0, 255));
        };
    }
    void TearDown() override
    {
        // The painter is global state, so it is taken back here; otherwise it would stay in place
        // for tests that run later in the same process.
        draw::escape_number_painter() = nullptr;
        unload_fonts();
        screen_fixture::TearDown();
    }

    // Returns the whole screen after one paint of d, as a copy of its bytes. The copy matters
    // because the next call paints over the same screen memory.
    std::vector<std::uint8_t> painted(const draw::base& d)
    {
        // Without this the previous picture would stay underneath, and two paints could differ or
        // agree because of what was there before.
        screen().clear(agg::rgba8(0, 0, 0, 0));
        d.paint();
        const std::uint8_t* p = screen().pixels();
        // Four bytes per pixel: 200 x 200 x 4 gives 160000 bytes. The cast comes first so that the
        // product is worked out in size_t.
        return {p, p + static_cast<std::size_t>(screen().width()) * screen().height() * 4};
    }
};

// One field of one kind: a drawable that shows something at (100, 100), and
// the change of the field. An angle turns by less than one radian (a look
// that took only whole numbers would not see a tower turn).
struct row {
    // Names the row in failure messages and plays no part in the comparison.
    std::string field;
    std::function<std::shared_ptr<draw::base>()> make;
    // Takes the base type so that rows of all kinds fit one table; field() wraps the typed change
    // behind it.
    std::function<void(draw::base&)> change;
};

// Builds a row from a typed maker and a typed change. The kind is read from the pointer type that
// make returns, so a change may take that kind or one of its bases: with a maker of tower_base
// pointers the lambda takes a tower_base.
template <class Make, class Change>
row field(std::string name, Make make, Change change)
{
    using kind = typename decltype(make())::element_type;
    // The cast below is unchecked. It holds because the test hands a row's change only the object
    // that the same row's make returned, so make and change must not be mixed between rows.
    return {std::move(name),
            [make] {
                std::shared_ptr<draw::base> d = make();
                // The makers leave the position alone; the middle of the 200 x 200 screen leaves
                // room on every side for sprites, rings and shifts.
                d->x = 100;
                d->y = 100;
                return d;
            },
            [change](draw::base& d) { change(static_cast<kind&>(d)); }};
}

// Boards are given the address of this list, so it stands at namespace scope and outlives every
// board the rows make.
game_object::segment_list one_wall{{10, 10, 60, 14}};

// Rendered beforehand, so that the stroke row starts from an image that is already there and shows
// the effect of stroke() alone. The "board image made" row starts without render() instead.
auto rendered_board = [] {
    auto b = std::make_shared<draw::board>(&one_wall);
    b->render();
    return b;
};
auto selection = [] { return std::make_shared<draw::selection>(); };
auto creature = [] {
    auto c = std::make_shared<draw::creature>();
    c->frame_size = 16;
    c->half_frame_x = 8;
    c->half_frame_y = 8;
    return c;
};
// Half full, so the border between the two colours lies inside the bar and moves when either life
// or max_life changes.
auto life_bar = [] {
    auto l = std::make_shared<draw::creature_life>();
    l->max_life = 10;
    l->life = 5;
    return l;
};
auto rotating = [] { return std::make_shared<draw::tower>(0); };
auto targetless = [] { return std::make_shared<draw::targetless_tower>(); };
auto earthquake = [] { return std::make_shared<draw::earthquake_tower>(); };
// Turning, its rings showing.
auto radar = [] {
    auto r = std::make_shared<draw::radar_tower>();
    r->frame_count = 30;
    r->frame = 5;
    r->range_radius = 3;
    return r;
};
auto progress = [] {
    auto p = std::make_shared<draw::tower_progress>();
    p->maximum = 10;
    p->value = 5;
    return p;
};
// The bullet kinds differ in what turns or moves them, so rows() gives 1, 2 and 4 an angle row, 3
// a frame row, and 0 nothing but its position.
auto shot = [] { return std::make_shared<draw::bullet<0>>(); };
auto rocket = [] { return std::make_shared<draw::bullet<1>>(); };
auto shell = [] { return std::make_shared<draw::bullet<2>>(); };
auto frost = [] { return std::make_shared<draw::bullet<3>>(); };
auto air_rocket = [] { return std::make_shared<draw::bullet<4>>(); };
auto spot = [] { return std::make_shared<draw::range_bullet_effect>(); };
auto mark = [] { return std::make_shared<draw::slowdown_bullet_effect>(); };
auto explosion = [] { return std::make_shared<draw::explosion_effect>(); };
auto area = [] { return std::make_shared<draw::demage_area>(); };
// Value and text are separate fields. The "popup value" row flips the sign to -25 and leaves the
// text at "25", which hands the drawing over to the escape painter.
auto popup = [] {
    auto p = std::make_shared<draw::points>();
    p->value = 25;
    p->text = u"25";
    return p;
};
// A creature that got through: drawn by the escape painter.
auto escape = [] {
    auto p = std::make_shared<draw::points>();
    p->value = -5;
    p->text = u"-5";
    return p;
};

// Builds the table in three parts: the fields particular to a kind, the fields that towers share,
// and the position. A new field read by a paint needs a row here, since nothing finds it by
// itself.
std::vector<row> rows()
{
    // The angle rows turn by 0.3 radian, about 17.2 degrees. That is frame 8 of a 180 frame strip
    // (17.2 / 2) and frame 3 of a 72 frame one (17.2 / 5), so the picture changes although the
    // whole part of the angle stays 0.
    std::vector<row> r = {
        field(
            "board image made", [] { return std::make_shared<draw::board>(&one_wall); },
            [](draw::board& b) { b.render(); }),
        field("board walls stroked", rendered_board, [](draw::board& b) { b.stroke(); }),
        field("selection valid", selection, [](draw::selection& s) { s.valid = true; }),
        field("selection range_radius", selection, [](draw::selection& s) { s.range_radius = 40; }),
        field("creature strip", creature, [](draw::creature& c) { c.strip = 1; }),
        field("creature invisible", creature, [](draw::creature& c) { c.strip = draw::creature::invisible_strip; }),
        field("creature frame_size", creature, [](draw::creature& c) { c.frame_size = 8; }),
        field("creature half_frame_x", creature, [](draw::creature& c) { c.half_frame_x = 4; }),
        field("creature half_frame_y", creature, [](draw::creature& c) { c.half_frame_y = 4; }),
        field("creature jitter_x", creature, [](draw::creature& c) { c.jitter_x = 2; }),
        field("creature jitter_y", creature, [](draw::creature& c) { c.jitter_y = -3; }),
        field("creature facing", creature, [](draw::creature& c) { c.facing = 5; }),
        field("life max_life", life_bar, [](draw::creature_life& l) { l.max_life = 20; }),
        field("life life", life_bar, [](draw::creature_life& l) { l.life = 7; }),
        field("life x_offset", life_bar, [](draw::creature_life& l) { l.x_offset = 3; }),
        field("life y_offset", life_bar, [](draw::creature_life& l) { l.y_offset = 3; }),
        field("life gate", life_bar, [](draw::creature_life& l) { l.gate = 1; }),
        field("rotating tower angle", rotating, [](draw::tower& t) { t.angle = 0.3; }),
        field("rotating tower strip", rotating, [](draw::tower& t) { t.strip = 1; }),
        field("tower_progress maximum", progress, [](draw::tower_progress& p) { p.maximum = 20; }),
        field("tower_progress value", progress, [](draw::tower_progress& p) { p.value = 7; }),
        field("rocket angle", rocket, [](draw::bullet<1>& b) { b.angle = 0.3; }),
        field("shell angle", shell, [](draw::bullet<2>& b) { b.angle = 0.3; }),
        field("frost frame", frost, [](draw::bullet<3>& b) { b.frame = 1; }),
        field("air rocket angle", air_rocket, [](draw::bullet<4>& b) { b.angle = 0.3; }),
        field("spot count", spot, [](draw::range_bullet_effect& e) { e.count = 30; }),
        field("spot phase", spot, [](draw::range_bullet_effect& e) { e.phase = 1.0; }),
        field("mark jitter_x", mark, [](draw::slowdown_bullet_effect& e) { e.jitter_x = 3; }),
        field("mark jitter_y", mark, [](draw::slowdown_bullet_effect& e) { e.jitter_y = 3; }),
        field("mark frame", mark, [](draw::slowdown_bullet_effect& e) { e.frame = 1; }),
        field("explosion frame", explosion, [](draw::explosion_effect& e) { e.frame = 1; }),
        field("area radius", area, [](draw::demage_area& a) { a.radius = 20; }),
        field("popup value", popup, [](draw::points& p) { p.value = -25; }),
        field("popup alpha", popup, [](draw::points& p) { p.alpha = 128; }),
        field("popup text", popup, [](draw::points& p) { p.text = u"28"; }),
        field("escape value", escape, [](draw::points& p) { p.value = -9; }),
    };
    // What every tower's paint reads; all but the rotating one, which turns
    // by its angle, show their frame.
    for (const auto& [name, make] :
         std::initializer_list<std::pair<std::string, std::function<std::shared_ptr<draw::tower_base>()>>>{
             {"rotating tower", rotating},
             {"targetless tower", targetless},
             {"earthquake tower", earthquake},
             {"radar tower", radar}}) {
        // field() takes the maker by value, so the row keeps its own copy after the temporary list
        // of this loop is gone.
        r.push_back(field(name + " level", make, [](draw::tower_base& t) { t.level = 2; }));
        r.push_back(field(name + " disabled", make, [](draw::tower_base& t) { t.disabled = true; }));
        // A frame row for the rotating tower would fail the picture check, because its paint does
        // not show that field.
        if (name != "rotating tower")
            r.push_back(field(name + " frame", make, [](draw::tower_base& t) { t.frame = 1; }));
    }
    // The frame stays at 5, which is a sixth of 30 but a quarter of 20, so the turn is further
    // along and the rings change.
    r.push_back(field("radar tower frame_count", radar, [](draw::tower_base& t) { t.frame_count = 20; }));
    r.push_back(field("radar tower range_radius", radar, [](draw::tower_base& t) { t.range_radius = 4; }));
    // Where every kind but the board (which covers the board area) stands.
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<draw::base>()>>> placed = {
        {"selection", selection},
        {"creature", creature},
        {"life", life_bar},
        {"rotating tower", rotating},
        {"targetless tower", targetless},
        {"earthquake tower", earthquake},
        {"radar tower", radar},
        {"tower_progress", progress},
        {"shot", shot},
        {"rocket", rocket},
        {"shell", shell},
        {"frost", frost},
        {"air rocket", air_rocket},
        {"spot", spot},
        {"mark", mark},
        {"explosion", explosion},
        {"area", area},
        {"popup", popup}};
    for (const auto& [name, make] : placed) {
        // Three whole pixels, because sprites are placed on whole pixels: a shift from 100 to
        // 100.9 would paint the same picture and fail the row.
        r.push_back(field(name + " x", make, [](draw::base& d) { d.x += 3; }));
        r.push_back(field(name + " y", make, [](draw::base& d) { d.y += 3; }));
    }
    return r;
}

} // namespace

// Checks each row in both directions. The picture check proves that the row touches something
// visible; without it a row that changes nothing on screen would say nothing about the look.
TEST_F(looks, every_field_a_paint_reads_changes_the_picture_and_the_look)
{
    for (const auto& r : rows()) {
        auto d = r.make();
        const auto picture = painted(*d);
        const std::uint64_t look = look_of(*d);
        // Two looks with no change between them must agree, or the board would repaint without
        // cause and the last check would pass for the wrong reason.
        EXPECT_EQ(look_of(*d), look) << r.field << ": a look is the same until something changes";
        r.change(*d);
        // Compared inside EXPECT_TRUE, so a failure prints the field's name and not the bytes of
        // two pictures.
        EXPECT_TRUE(painted(*d) != picture) << r.field << ": the row must change what is painted";
        EXPECT_NE(look_of(*d), look) << r.field << ": painted differently, but the look did not change";
    }
}
