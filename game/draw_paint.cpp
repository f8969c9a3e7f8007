// How every drawable puts itself on the screen device, and the frame clock's
// step of those that animate (the spinning slow-down shot and mark, the
// fading spot and popup). Paints only read: they change no drawable, so a
// repaint shows the same. Without a screen device, or before the skin is
// loaded, a paint draws nothing: the game also runs headless.
#include <cstdint>
#include <utility>

#include "game/board_geometry.hpp"
#include "game/draw_list.hpp"
#include "game/draw_paint.hpp"
#include "game/skin.hpp"
#include "graphics/devices.hpp"
#include "graphics/digit_images.hpp"
#include "graphics/fonts.hpp"

namespace draw {

namespace {

using screen_type = notus::impl::details::GDIBuffer;

// Hands out a bare pointer that is null when the game runs without a screen device, so callers
// test it before drawing. The device keeps ownership; fetch it anew in each paint rather than
// storing it.
screen_type* screen()
{
    return notus::impl::details::screen_device().get();
}

// Drops the fraction toward zero, so 12.9 becomes 12 and -0.5 becomes 0. Paints convert the
// position first and do the rest in whole pixels, which keeps the parts of one drawable aligned
// with each other.
int p(double v)
{
    return static_cast<int>(v);
}

void bar(screen_type& s, int x1, int y1, int x2, int y2, agg::rgba8 c)
{
    s.ren_prim.fill_color(c);
    s.ren_prim.solid_rectangle(x1, y1, x2, y2);
}

void disc(screen_type& s, int x, int y, int r, agg::rgba8 c)
{
    s.ren_prim.fill_color(c);
    s.ren_prim.solid_ellipse(x, y, r, r);
}

// Frame i of a strip of square frames, its top-left corner at (left, top).
void frame_at(screen_type& s, const skin::image& strip, int i, int left, int top, int cover = 255)
{
    // Frames are square, so the strip's height is also the width of one frame. A zero height or a
    // negative index draws nothing.
    const int h = strip.height();
    if (h <= 0 || i < 0) {
        return;
    }
    // The rectangle includes its last column and row, hence the -1. With h = 16, frame 3 covers
    // columns 48 to 63.
    const agg::rect_i src(i * h, 0, (i + 1) * h - 1, h - 1);
    // The offsets are added to source coordinates, so the frame's own position in the strip is
    // taken off again. For h = 16, frame 3 and left = 100 the offset is 52, and column 48 lands on
    // 100.
    s.blend_from(strip, &src, left - i * h, top, static_cast<agg::cover_type>(cover));
}

void frame_centred(screen_type& s, const skin::image& strip, int i, int cx, int cy, int cover = 255)
{
    const int h = strip.height();
    frame_at(s, strip, i, cx - h / 2, cy - h / 2, cover);
}

// Turns an index outside the table into null, as it does an empty slot. This is what makes paints
// harmless before the skin is loaded, when the tables may still be empty.
const skin::image* entry(const std::vector<skin::image_ptr>& v, int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= v.size()) {
        return nullptr;
    }
    return v[static_cast<std::size_t>(i)].get();
}

// Drawn after the tower's own picture so that both stay on top of it. A tower reaches one cell to
// each side of its centre, so (x - c, y - c) is its top-left corner.
void cage_and_marks(screen_type& s, const place& at, const tower_drawn& t)
{
    const int c = board_state().cell_size;
    if (t.disabled && skin::tables().tower_cage) {
        s.blend_from(*skin::tables().tower_cage, nullptr, p(at.x) - c, p(at.y) - c, 255);
    }
    // Each level adds one small square along the top edge, 4 pixels further on. Level 3 gives
    // squares starting 2, 6 and 10 pixels from the left corner; level 0 gives none.
    for (int i = 0; i < t.level; ++i) {
        bar(s, p(at.x) - c + 2 + 4 * i, p(at.y) - c, p(at.x) - c + 4 + 4 * i, p(at.y) - c + 2,
            agg::rgba8(0, 0, 0, 255));
    }
}

void paint_targetless(screen_type& s, const place& at, const tower_drawn& t, const skin::image* strip)
{
    if (strip) {
        frame_centred(s, *strip, t.frame, p(at.x), p(at.y));
    }
    cage_and_marks(s, at, t);
}

// Shared by the bullet kinds whose picture depends on their heading. The index is a position in
// bullet_strips, not the bullet's kind: kinds 1, 2 and 4 use strips 0, 1 and 2.
void paint_turning_bullet(const place& at, int strip_index)
{
    screen_type* s = screen();
    const int frame = direction_frame(at.angle, 72);
    const skin::image* strip = entry(skin::tables().bullet_strips, strip_index);
    if (s && strip) {
        frame_centred(*s, *strip, frame, p(at.x), p(at.y));
    }
}

} // namespace

// The offset is a whole number of turns, so it leaves the direction unchanged while making the
// remainder non-negative. An angle of -1 radian becomes 302 whole degrees: frame 151 of 180, or
// frame 60 of 72. A frame count other than 180 gets 5-degree steps.
int direction_frame(double angle, int frames)
{
    // 20000 pi keeps every angle the game produces positive.
    const auto d = static_cast<std::int64_t>((angle + 62831.853071795864) * 180.0 / 3.141592653589793);
    const int degrees = static_cast<int>(d % 360);
    return frames == 180 ? degrees / 2 : degrees / 5;
}

agg::rgba8 radar_wave_colour(int alpha)
{
    // Only the low eight bits count, so a negative alpha would wrap to a bright one; paint_radar
    // clamps it before calling.
    const unsigned a = static_cast<unsigned>(alpha) & 0xFF;
    // Dividing by 256 would darken even the opaque colour, turning 153 into 152, so full alpha is
    // answered directly. Half alpha, 128, gives 76, 102, 0.
    if (a == 255) {
        return agg::rgba8(153, 204, 0, 255);
    }
    return agg::rgba8(153 * a / 256, 204 * a / 256, 0, a);
}

// ---- towers ----

namespace {

void paint_rotating(screen_type& s, const place& at, const tower_drawn& t)
{
    const int frame = direction_frame(at.angle, 180);
    if (const skin::image* strip = entry(skin::tables().rotating_tower_strips, t.strip)) {
        frame_at(s, *strip, frame, p(at.x) - board_state().cell_size, p(at.y) - board_state().cell_size);
    }
    cage_and_marks(s, at, t);
}

// Draws the expanding rings first and the tower over them. The last frame and a disabled tower
// show no rings, and n > 2 keeps the division by n - 2 valid.
void paint_radar(screen_type& s, const place& at, const tower_drawn& t)
{
    const int n = t.frame_count;
    const int f = t.frame;
    if (f != n - 1 && !t.disabled && n > 2) {
        const int big = (t.range_radius - 1) * board_state().cell_size;
        const double step = big / (n - 2.0);
        // k is a ring's place on the way out, and only multiples of 4 are drawn. With n = 16 and f
        // = 5 the rings are k = 0, 4 and 8. As f grows, the lower bound 2f - n drops the inner
        // rings and k < n stops the outer ones at the range.
        for (int k = 0; k < 2 * f; ++k) {
            if (k % 4 == 0 && k < n && k > 2 * f - n) {
                // The innermost ring has a radius of one cell and the others add their share of
                // the range. With cells of 10, a range of 4 and n = 16, ring 4 has radius 8 + 10 =
                // 18.
                const int r = static_cast<int>(k * step) + board_state().cell_size;
                // Rings fade as f advances, and outer rings are stronger than inner ones. At f =
                // 5, rings 0, 4 and 8 get 120, 144 and 168. Since k stays below 2f the result
                // stays below 180, so it cannot overflow eight bits; it can turn negative only
                // with more than 32 frames.
                int alpha = 6 * (k + 2 * (15 - f));
                if (alpha < 0) {
                    alpha = 0;
                }
                s.ren_prim.line_color(radar_wave_colour(alpha));
                s.ren_prim.ellipse(p(at.x), p(at.y), r, r);
            }
        }
    }
    paint_targetless(s, at, t, skin::tables().radar_strip.get());
}

void paint_earthquake(screen_type& s, const place& at, const tower_drawn& t)
{
    const auto& frames = skin::tables().earthquake_frames;
    if (!frames.empty()) {
        const int last = static_cast<int>(frames.size()) - 1;
        // The last picture stands for the disabled state, whatever frame the tower had reached.
        const int i = t.disabled ? last : t.frame;
        if (const skin::image* picture = entry(frames, i)) {
            // The width centres the picture on both axes, so the pictures are expected to be
            // square.
            const int w = picture->width();
            s.blend_from(*picture, nullptr, p(at.x) - w / 2, p(at.y) - w / 2, 255);
        }
    }
    cage_and_marks(s, at, t);
}

} // namespace

void paint_at(const place& at, const tower_drawn& t)
{
    screen_type* s = screen();
    if (!s) {
        return;
    }
    switch (t.style) {
    case tower_style::rotating:
        paint_rotating(*s, at, t);
        break;
    case tower_style::targetless:
        paint_targetless(*s, at, t, skin::tables().air_tower_strip.get());
        break;
    case tower_style::earthquake:
        paint_earthquake(*s, at, t);
        break;
    case tower_style::radar:
        paint_radar(*s, at, t);
        break;
    }
}

// Shades the tower's square and lays a green bar over a red one. A maximum of zero is refused
// because the bar's length is divided by it.
void paint_at(const place& at, const tower_progress_drawn& t)
{
    screen_type* s = screen();
    if (!s || t.maximum == 0) {
        return;
    }
    const int c = board_state().cell_size;
    const int x = p(at.x), y = p(at.y);
    bar(*s, x - c, y - c, x + c, y + c, agg::rgba8(11, 11, 11, 70));
    bar(*s, x - c, y - 5, x + c, y - 2, agg::rgba8(255, 0, 0, 255));
    // Multiplying before dividing keeps the integer result from collapsing to zero. With c = 10,
    // value 3 of 12 gives 20 * 3 / 12 = 5 green pixels out of 20.
    bar(*s, x - c, y - 5, x - c + 2 * c * t.value / t.maximum, y - 2, agg::rgba8(0, 255, 0, 255));
}

// ---- bullets ----

void paint_at(const place& at, const bullet_drawn<0>&)
{
    if (screen_type* s = screen()) {
        disc(*s, p(at.x), p(at.y), board_state().cell_size / 4, agg::rgba8(0, 0, 0, 128));
    }
}

void paint_at(const place& at, const bullet_drawn<1>&)
{
    paint_turning_bullet(at, 0);
}

void paint_at(const place& at, const bullet_drawn<2>&)
{
    paint_turning_bullet(at, 1);
}

// This kind shows the frame that advance() steps through and ignores the angle.
void paint_at(const place& at, const bullet_drawn<3>& b)
{
    const skin::image* strip = entry(skin::tables().bullet_strips, 3);
    if (!strip) {
        return;
    }
    if (screen_type* s = screen()) {
        frame_centred(*s, *strip, b.frame, p(at.x), p(at.y));
    }
}

template <int Kind>
void bullet<Kind>::advance()
{
    // Other kinds compile to an empty step. Without the strip the frame goes back to 0, which also
    // avoids a remainder by zero.
    if constexpr (Kind == 3) {
        const int n = skin::tables().bullet_strips.size() > 3 ? skin::frame_count(skin::tables().bullet_strips[3]) : 0;
        this->frame = n > 0 ? (this->frame + 1) % n : 0;
    }
}
// The template's body is in this source file, so each kind used elsewhere needs its instantiation
// here; a new kind would fail to link without one.
template void bullet<0>::advance();
template void bullet<1>::advance();
template void bullet<2>::advance();
template void bullet<3>::advance();
template void bullet<4>::advance();

void paint_at(const place& at, const bullet_drawn<4>&)
{
    paint_turning_bullet(at, 2);
}

// ---- creatures ----

void paint_at(const place& at, const creature_drawn& c)
{
    screen_type* s = screen();
    const skin::image* picture = c.strip == creature_drawn::invisible_strip
                                     ? skin::tables().unvisible_creature_strip.get()
                                     : entry(skin::tables().creature_strips, c.strip);
    if (!s || !picture) {
        return;
    }
    // The frame size is the game's (the strip's height when the skin is
    // loaded); the strip is cut by it.
    const int h = c.frame_size;
    if (h <= 0) {
        return;
    }
    // The strip holds one frame per facing. The blend offset below takes facing * h off again, as
    // frame_at does; this paint cuts by the creature's own frame size, so it does not go through
    // frame_at.
    const agg::rect_i src(c.facing * h, 0, (c.facing + 1) * h - 1, h - 1);
    const int left = p(at.x) - c.jitter_x - c.half_frame_x;
    const int top = p(at.y) - c.jitter_y - c.half_frame_y;
    s->blend_from(*picture, &src, left - c.facing * h, top, 255);
}

// Lays the remaining life over a full-width bar centred above the creature. The gate selects the
// colour pair, so creatures of gate 0 can be told from the rest. A zero max_life is refused as a
// divisor.
void paint_at(const place& at, const creature_life_drawn& l)
{
    screen_type* s = screen();
    if (!s || l.max_life == 0) {
        return;
    }
    const int c = board_state().cell_size / 2;
    const int left = p(at.x) - l.x_offset - c;
    const int top = p(at.y) - l.y_offset - 3;
    bar(*s, left, top, p(at.x) - l.x_offset + c, top + 1,
        l.gate == 0 ? agg::rgba8(230, 0, 160, 255) : agg::rgba8(255, 0, 0, 255));
    // With cells of 20, a life of 30 out of 120 gives a bar 5 pixels long.
    bar(*s, left, top, left + l.life * board_state().cell_size / l.max_life, top + 1,
        l.gate == 0 ? agg::rgba8(0, 255, 0, 255) : agg::rgba8(0, 230, 160, 255));
}

// ---- effects ----

void paint_at(const place& at, const explosion_effect_drawn& e)
{
    screen_type* s = screen();
    if (s && skin::tables().explosion_strip) {
        frame_centred(*s, *skin::tables().explosion_strip, e.frame, p(at.x), p(at.y), 200);
    }
}

void paint_at(const place& at, const slowdown_bullet_effect_drawn& e)
{
    screen_type* s = screen();
    if (s && skin::tables().slowdown_effect_strip) {
        frame_centred(*s, *skin::tables().slowdown_effect_strip, e.frame, p(at.x) - e.jitter_x, p(at.y) - e.jitter_y);
    }
}

void slowdown_bullet_effect::advance()
{
    const int n = skin::tables().slowdown_effect_frame_count;
    frame = n > 0 ? (frame + 1) % n : 0;
}

// The cover is twice the remaining count, so the spot fades by 2 a step and is invisible at 0. The
// mask wraps a count of 128 to 0, so 127 is the largest that shows at its full strength.
void paint_at(const place& at, const range_bullet_effect_drawn& e)
{
    const int i = static_cast<int>(e.phase);
    screen_type* s = screen();
    if (s && skin::tables().spot_strip) {
        frame_centred(*s, *skin::tables().spot_strip, i, p(at.x), p(at.y), (2 * e.count) & 0xFF);
    }
}

void range_bullet_effect::advance()
{
    const int i = static_cast<int>(phase);
    // A spot that outlives its fade rests invisible instead of wrapping back
    // to a bright cover.
    if (count > 0) {
        --count;
    }
    // Half steps hold each picture for two advances. With 8 frames the phase climbs to 7.0 and
    // stays there, so the index remains within the strip.
    if (i < skin::tables().spot_frame_count - 1) {
        phase += 0.5;
    }
}

void paint_at(const place& at, const selection_drawn& sel)
{
    screen_type* s = screen();
    if (!s) {
        return;
    }
    const int c = board_state().cell_size;
    const int x = p(at.x), y = p(at.y);
    disc(*s, x, y, sel.range_radius, agg::rgba8(40, 40, 30, 65));
    bar(*s, x - c, y - c, x + c, y + c, sel.valid ? agg::rgba8(128, 128, 30, 128) : agg::rgba8(128, 30, 128, 128));
}

void paint_at(const place& at, const demage_area_drawn& a)
{
    if (screen_type* s = screen()) {
        disc(*s, p(at.x), p(at.y), a.radius, agg::rgba8(40, 50, 30, 65));
    }
}

// ---- score popups ----

namespace {
// Empty until use_escape_digits installs a painter, and tested before each call.
escape_number_painter_type escape_painter;
}

escape_number_painter_type& escape_number_painter()
{
    return escape_painter;
}

void use_escape_digits(const digit_images* orange)
{
    if (!orange) {
        escape_painter = nullptr;
        return;
    }
    // The lambda keeps only the pointer, so replacing the digit strip means installing the painter
    // again.
    escape_painter = [orange](graphics::surface&, int value, int x, int y) { draw_number(x, *orange, y, value, 0); };
}

void paint_at(const place& at, const points_drawn& pt)
{
    screen_type* s = screen();
    const int c = board_state().cell_size / 2;
    if (s) {
        // A positive value is a reward, drawn from its text with the fading alpha. Zero and
        // negative values go to the digit painter with the sign turned; it is given no alpha, so
        // those digits do not fade.
        if (pt.value > 0) {
            if (font_state().popup_font) {
                font_state().popup_font->draw_outlined(pt.text, *s, pt.alpha & 0xFF, static_cast<double>(p(at.x) - c),
                                                       static_cast<double>(p(at.y) - c));
            }
        } else if (escape_painter) {
            escape_painter(*s, -pt.value, p(at.x) - c, p(at.y) - c);
        }
    }
}

void points::advance()
{
    // A popup that outlives its fade stays faded out.
    alpha = alpha >= 8 ? alpha - 8 : 0;
}

// ---- the board ----

void board::render()
{
    // Counts calls, whether or not the picture had to be made anew.
    ++renders;
    const int w = board_state().columns * board_state().cell_size;
    const int h = board_state().rows * board_state().cell_size;
    // The extra pixel makes room for the rectangles below, whose right and bottom edges at w and h
    // are included. The picture is allocated again only when the board's size changes.
    if (!image || image->width() != w + 1 || image->height() != h + 1) {
        image = std::make_shared<notus::traits::device::offscreen>(w + 1, h + 1);
    }
    image->reset_clipping();
    image->clear(agg::rgba8(0, 0, 0, 0));
    if (const auto& bg = background_surface()) {
        // The background is in window coordinates; the negative offsets move the board's part of
        // it to (0, 0).
        const agg::rect_i src(board_state().origin_x, board_state().origin_y, board_state().origin_x + w,
                              board_state().origin_y + h);
        image->copy_from(*bg, &src, -board_state().origin_x, -board_state().origin_y);
    }
    image->ren_prim.fill_color(board_state().wash);
    image->ren_prim.solid_rectangle(0, 0, w, h);

    // Each counter's icon stands one cell left of its digits.
    const std::pair<const skin::image_ptr*, hud_counter> icons[] = {{&skin::tables().money_icon, hud_counter::money},
                                                                    {&skin::tables().score_icon, hud_counter::score},
                                                                    {&skin::tables().time_icon, hud_counter::time},
                                                                    {&skin::tables().life_icon, hud_counter::lives}};
    for (const auto& [icon_ptr, counter] : icons) {
        const auto& icon = *icon_ptr;
        if (!icon) {
            continue;
        }
        const auto& corner = board_state().hud_corner(counter);
        const agg::rect_i src(0, 0, board_state().cell_size, board_state().cell_size);
        image->blend_from(*icon, &src, corner.first - board_state().cell_size, corner.second, 255);
    }

    // Equal start and end coordinates still give a line one pixel wide, so these two calls draw a
    // cross four cells long at the middle of the board.
    image->ren_prim.fill_color(agg::rgba8(111, 95, 60, 160));
    image->ren_prim.solid_rectangle(w / 2, h / 2 - 2 * board_state().cell_size, w / 2,
                                    h / 2 + 2 * board_state().cell_size);
    image->ren_prim.solid_rectangle(w / 2 - 2 * board_state().cell_size, h / 2, w / 2 + 2 * board_state().cell_size,
                                    h / 2);
}

// Adds the walls to the rendered picture and erases nothing. Before the first render there is no
// picture, and only the counter moves.
void board::stroke()
{
    ++strokes;
    if (image && segments) {
        stroke_segments(image->ren_prim, *segments, 0, 0);
    }
}

void board::stroke_segments(graphics::renderer_primitives_type& ren, const game_object::segment_list& list, int dx,
                            int dy)
{
    const agg::rgba8 wall(161, 152, 126, 255);
    ren.fill_color(wall);
    ren.line_color(wall);
    for (const auto& seg : list) {
        ren.rectangle(seg.x1 + dx, seg.y1 + dy, seg.x2 + dx, seg.y2 + dy);
    }
}

// The board lies at its origin whatever the place says, and is copied rather than blended, so it
// replaces the pixels beneath.
void paint_at(const place&, const board_drawn& b)
{
    screen_type* s = screen();
    if (s && b.image) {
        s->copy_from(*b.image, nullptr, board_state().origin_x, board_state().origin_y);
    }
}

} // namespace draw
