/*
 * Draws the game screen's panels, strips, buttons and labels onto the shared screen surface, from
 * the game state, small view models and the skin's pictures. The info panels start with a common
 * frame and then pick a wide or a tall layout by the area's shape; the tower and creature panels
 * share the row layouts. Some functions also keep an animation going: the start label's painter
 * widens its own band, and the message's counter is set by one function, run down by another and
 * read by its painter.
 */
#include "screens/game_panels.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/game.hpp"
#include "game/skin.hpp"
#include "game/towers.hpp"
#include "screens/game_board.hpp"
#include "graphics/devices.hpp"
#include "graphics/digit_images.hpp"
#include "graphics/fonts.hpp"
#include "graphics/image_cache.hpp"
#include "graphics/primitives.hpp"
#include "gui/theme.hpp"

#include <algorithm>
#include <array>

namespace GameForm {

namespace {

const agg::rgba8 frame_green(112, 123, 93);
const agg::rgba8 focus_orange(255, 155, 0);
constexpr int tab_face = 8;
constexpr int name_inset = 2;
constexpr int glyph_inset = 4;

// The pointer is borrowed from the device holder and is null while there is no device, so callers
// test it before drawing.
graphics::surface* screen()
{
    return notus::impl::details::screen_device().get();
}

notus::gdi::paint_origin at_window()
{
    return {};
}

void blend_icon(const skin::image_ptr& icon, int x, int y)
{
    if (icon && screen())
        screen()->blend_from(*icon, nullptr, x, y, agg::cover_full);
}

void number(const std::shared_ptr<digit_images>& digits, int x, int y, int value)
{
    if (digits)
        draw_number(x, *digits, y, value, 0);
}

void number_right(const std::shared_ptr<digit_images>& digits, int x, int y, int value)
{
    if (digits)
        draw_number_right_aligned(x, *digits, y, value);
}

// The next level's figure, 0 at the top level.
int next_level_value(const game_object::tower_base& t, int game_object::tower_data::*field)
{
    // With three levels, a tower at level 1 reads index 2; at level 2 the next index is 3, past
    // the end, and the result is 0. A missing table or an empty entry gives 0 too.
    const std::size_t next = static_cast<std::size_t>(t.level) + 1;
    if (!t.levels || next >= t.levels->size() || !(*t.levels)[next])
        return 0;
    return (*(*t.levels)[next]).*field;
}

const skin::image* creature_sprite(int type, bool visible)
{
    // An unseen creature, or a type outside the table, falls back to the common strip. The pointer
    // stays owned by the skin tables and can be null.
    if (visible && type >= 0 && static_cast<std::size_t>(type) < skin::tables().creature_strips.size())
        return skin::tables().creature_strips[static_cast<std::size_t>(type)].get();
    return skin::tables().unvisible_creature_strip.get();
}

void fill_colour(const area& a, const agg::rgba8& c)
{
    // The far corner is the last pixel inside the area: left 10 and width 20 end at column 29.
    fill_rect(at_window(), a.left, a.top, a.right() - 1, a.bottom() - 1, c, 255);
}

// The start-up background where the area lies, so rounded corners and
// translucent fills show the screen's own background.
void copy_background_under(graphics::surface& s, const area& a)
{
    if (const auto& bg = background_surface()) {
        // With offsets of 0 the pixels keep the place they have in the background picture.
        const agg::rect_i under(a.left, a.top, a.right() - 1, a.bottom() - 1);
        s.copy_from(*bg, &under, 0, 0);
    }
}

// The pressed look moves the button's numbers one pixel right and down.
area pressed_shift(area a, bool pressed)
{
    if (pressed) {
        // Only the corner moves; the width and height stay, so the far edges move along with it.
        a.left += 1;
        a.top += 1;
    }
    return a;
}

} // namespace

void paint_panel_frame(const area& a)
{
    graphics::surface* s = screen();
    if (!s)
        return;
    // Without a fresh background, old pixels would stay in the rounded corners and show through a
    // translucent fill.
    copy_background_under(*s, a);
    // The theme colour's alpha is passed on separately, so the colour itself is rebuilt without
    // it.
    const agg::rgba8 panel = notus::theme_colours()[0];
    fill_rounded_rect(at_window(), a.left + 1, a.top + 1, a.right() - 1, a.bottom() - 1,
                      agg::rgba8(panel.r, panel.g, panel.b), panel.a, 5.0);
    stroke_rounded_rect(at_window(), a.left + 1, a.top + 1, a.right() - 1, a.bottom() - 1, frame_green, 255, 5.0, 2.0);
}

namespace {

// Wide panel: two rows. Tall panel: six rows, icons centred, numbers ending
// at the same column. `row` gives icon or number per row; numbers in `red`
// rows are drawn red and left out when 0.
struct six_rows {
    skin::image_ptr icons[3];
    int values[3] = {0, 0, 0};
    int extra[3] = {0, 0, 0}; // rows 2, 5 in tall panels; after the number in wide ones
    // The caller decides this: paint_rows does not look at the value, so a 0 is drawn when its
    // flag is set.
    bool extra_shown[3] = {false, false, false};
    bool extra_red = false;
    skin::image_ptr extra_icon; // wide panels: the icon before extra[0]
};

// One row of a tall panel: an icon centred, or a number ending at the
// panel's number column, or nothing.
struct tall_row {
    skin::image_ptr icon;
    // Null means the row has no number; if an icon is set as well, the icon wins.
    const std::shared_ptr<digit_images>* digits = nullptr;
    int value = 0;
};

tall_row icon_row(const skin::image_ptr& icon)
{
    return {icon, nullptr, 0};
}
// The row keeps the address of the digit set, so pass one that outlives the row and not a
// temporary.
tall_row number_row(int value, const std::shared_ptr<digit_images>& digits = game_object::black_digits)
{
    return {nullptr, &digits, value};
}

// Tall panel: six rows spread evenly over the height.
void paint_tall_column(const std::array<tall_row, 6>& rows, const area& a)
{
    const int c = board_state().cell_size;
    // Six cells leave seven equal gaps. With a height of 200 and cells of 20, s is 80 / 7 = 11,
    // and the rows start 13, 44, 75, 106, 137 and 168 pixels below the top.
    const int s = (a.height - 6 * c) / 7;
    const int icon_x = a.left + (a.width - c) / 2;
    // The number column is four digit cells wide and centred: with a width of 60 and digit cells
    // of 10, numbers end 10 pixels before the right edge.
    const int xr = a.right() - (a.width - 4 * board_state().digit_cell_size) / 2;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int y = a.top + 2 + s + static_cast<int>(k) * (c + s);
        // A row with neither icon nor digits draws nothing but keeps its place.
        if (rows[k].icon)
            blend_icon(rows[k].icon, icon_x, y);
        else if (rows[k].digits)
            number_right(*rows[k].digits, xr, y, rows[k].value);
    }
}

void paint_rows(const six_rows& r, const area& a)
{
    const int c = board_state().cell_size;
    const auto& black = game_object::black_digits;
    const auto& second = r.extra_red ? game_object::orange_digits : game_object::black_digits;
    if (a.landscape()) {
        // Two rows leave three gaps: a height of 60 with cells of 20 gives a gap of 6, so the rows
        // start 7 and 33 pixels below the top.
        const int gap = (a.height - 2 * c) / 3;
        const int y1 = a.top + 1 + gap;
        const int y2 = y1 + gap + c;
        const int x = a.left + c / 2;
        blend_icon(r.icons[0], x, y1);
        number(black, x + c, y1, r.values[0]);
        if (r.extra_icon)
            blend_icon(r.extra_icon, x + 4 * c, y1);
        // An icon takes the fourth cell after x and pushes the number to the fifth; without one
        // the number takes the fourth cell itself.
        if (r.extra_shown[0])
            number(second, x + (r.extra_icon ? 5 * c : 4 * c), y1, r.extra[0]);
        blend_icon(r.icons[1], x, y2);
        number(black, x + c, y2, r.values[1]);
        if (r.extra_shown[1])
            number(second, x + 4 * c, y2, r.extra[1]);
        return;
    }
    // Stands in for a hidden extra so that the rows below it do not move up. This layout leaves
    // out extra_icon, so callers that use one build their tall column themselves.
    const tall_row none;
    paint_tall_column({icon_row(r.icons[0]), number_row(r.values[0]),
                       r.extra_shown[0] ? number_row(r.extra[0], second) : none, icon_row(r.icons[1]),
                       number_row(r.values[1]), r.extra_shown[1] ? number_row(r.extra[1], second) : none},
                      a);
}

} // namespace

void paint_tower_info(const game_object::game& g, const area& a)
{
    paint_panel_frame(a);
    const auto& t = g.cursor.selected_tower();
    const int c = board_state().cell_size;
    if (t) {
        six_rows r;
        r.icons[0] = skin::tables().demage_icon;
        r.icons[1] = skin::tables().demage_area_icon;
        r.values[0] = t->model().damage;
        r.values[1] = t->model().range;
        r.extra[0] = next_level_value(*t, &game_object::tower_data::damage);
        r.extra[1] = next_level_value(*t, &game_object::tower_data::range);
        // At the top level the next figure is 0, and hiding it keeps a misleading 0 off the panel.
        r.extra_shown[0] = r.extra[0] != 0;
        r.extra_shown[1] = r.extra[1] != 0;
        r.extra_red = true;
        paint_rows(r, a);
    } else if (g.cursor.shown) {
        six_rows r;
        r.icons[0] = skin::tables().demage_icon;
        r.icons[1] = skin::tables().demage_area_icon;
        r.values[0] = g.cursor.damage;
        // The radius is turned into cells and doubled: 40 with cells of 20 shows 4. The tests
        // avoid a division by zero and a null picture, and show 0 instead.
        r.values[1] = c > 0 && g.cursor.picture ? g.cursor.picture->range_radius / c * 2 : 0;
        if (a.landscape()) {
            r.extra_icon = skin::tables().money_icon;
            r.extra[0] = g.cursor.price;
            r.extra_shown[0] = true;
            paint_rows(r, a);
        } else {
            // Tall: damage, price, range, each under its icon.
            paint_tall_column({icon_row(skin::tables().demage_icon), number_row(r.values[0]),
                               icon_row(skin::tables().money_icon), number_row(g.cursor.price),
                               icon_row(skin::tables().demage_area_icon), number_row(r.values[1])},
                              a);
        }
    }
}

bool paint_creature_info(const game_object::game& g, const area& a)
{
    paint_panel_frame(a);
    const auto& cr = g.cursor.selected_creature();
    // The frame is already drawn, so a lost creature leaves an empty panel, and false makes the
    // paint strategy raise creature_gone. A life of exactly 0 is still drawn.
    if (!cr || cr->life < 0)
        return false;
    // While the slowing countdown runs, the slowed speed is the one shown.
    const int speed = static_cast<int>(cr->slow_countdown > 0 ? cr->slowed_speed : cr->speed);
    if (a.landscape()) {
        six_rows r;
        r.icons[0] = skin::tables().speed_icon;
        r.icons[1] = skin::tables().life_icon;
        r.values[0] = speed;
        r.values[1] = cr->life;
        r.extra_icon = skin::tables().money_icon;
        r.extra[0] = cr->reward;
        r.extra_shown[0] = true;
        paint_rows(r, a);
    } else {
        paint_tall_column({icon_row(skin::tables().speed_icon), number_row(speed), icon_row(skin::tables().money_icon),
                           number_row(cr->reward), icon_row(skin::tables().life_icon), number_row(cr->life)},
                          a);
    }
    return true;
}

void paint_under_object_info(const game_object::game& g, const area& a)
{
    paint_panel_frame(a);
    graphics::surface* s = screen();
    const std::u16string& name = ResourceManager::GetString(
        res::text::nth(res::text::difficulty_easy, res::text::difficulty_expert, g.difficulty));
    if (!s || name.empty())
        return;
    if (a.landscape()) {
        if (font_state().label_font)
            font_state().label_font->draw_aligned(name, *s, a.left, a.right(), a.top, a.bottom(), 255,
                                                  text_renderer::align_centre);
    } else if (font_state().label_font_rotated) {
        // For turned text the character height counts across the area and the measured length
        // along it. With a length of 100 in a height of 200, the drawing point lies (100 + 200) /
        // 2 = 150 pixels plus one character height above the bottom.
        const int h = font_state().label_font_rotated->character_height();
        const int w = font_state().label_font_rotated->measure(name);
        font_state().label_font_rotated->draw(name, *s, 255, a.right() - (a.width - h) / 2,
                                              a.bottom() - h - (w + a.height) / 2);
    }
}

void paint_coming_waves_strip(const area& a)
{
    graphics::surface* s = screen();
    if (!s)
        return;
    copy_background_under(*s, a);
    // The waves fade with distance; on the dark start-up picture the far
    // ones would vanish, so they stand on the light face of the next-wave
    // button beside them.
    fill_rounded_rect(at_window(), a.left, a.top, a.right() - 1, a.bottom() - 1, coming_waves_face, 255, 3.0);
    // The face is drawn even when no game is registered; only the waves need one.
    if (auto* g = game_object::game::registered())
        paint_coming_waves(*g);
}

void paint_name_strip(const towers_creatures_model& m, const area& a)
{
    graphics::surface* s = screen();
    if (!s)
        return;
    copy_background_under(*s, a);
    // The background has just been restored, so leaving here wipes the previous name.
    if (m.mode == name_mode::none)
        return;
    if (a.landscape()) {
        // Some capitals reach left of the pen (the J): the name starts a
        // little way in, so no glyph leaves the strip.
        if (font_state().name_font)
            font_state().name_font->draw(m.name, *s, 255, a.left + name_inset, a.top);
    } else if (font_state().name_font_rotated) {
        const int h = font_state().name_font_rotated->character_height();
        font_state().name_font_rotated->draw(m.name, *s, 255, a.right() - (a.width - h) / 2, a.bottom() - h - 2);
    }
}

bool paint_next_level_button(const game_object::game& g, const area& a, bool pressed, bool focused)
{
    // wave_index is used as an index below, so a missing list or an index past the last wave
    // returns false with nothing drawn.
    if (!g.current_waves || g.wave_index < 0 || g.wave_index >= static_cast<int>(g.current_waves->size()))
        return false;
    const auto d = at_window();
    fill_rounded_rect(d, a.left + 1, a.top + 1, a.right() - 1, a.bottom() - 1,
                      pressed ? agg::rgba8(255, 255, 255) : agg::rgba8(202, 211, 192), 255, 5.0);
    // A focused button gets its outline last instead, one pixel further in and on top of the
    // sprite and number.
    if (!focused)
        stroke_rounded_rect(d, a.left + 1, a.top + 1, a.right() - 1, a.bottom() - 1, agg::rgba8(59, 69, 32), 255, 5.0,
                            2.0);
    const auto& w = (*g.current_waves)[static_cast<std::size_t>(g.wave_index)];
    const auto& black = game_object::black_digits;
    const skin::image* sprite = creature_sprite(w.type, w.visible);
    // The first strip's height serves as the side of a square frame for every type. Without that
    // strip it is 0, and no sprite is drawn.
    const int s = skin::tables().creature_strips.empty() || !skin::tables().creature_strips.front()
                      ? 0
                      : skin::tables().creature_strips.front()->height();
    const int dw = black ? black->cell_width : 0;
    const int dh = black ? black->cell_height : 0;
    // Sprite and number are centred as one block with room for two digits: width 60, s 32 and dw 8
    // give (60 - 48) / 2 = 6 pixels on the left.
    const int x = a.left + (a.width - (s + 2 * dw)) / 2;
    const int y = a.top + (a.height - s) / 2;
    if (sprite && screen() && s > 0) {
        // Only the strip's first frame is drawn, so the creature on the button stands still.
        const agg::rect_i frame(0, 0, s - 1, s - 1);
        screen()->blend_from(*sprite, &frame, x, y, agg::cover_full);
    }
    // The index counts from 0, the number on the button from 1.
    const int shown = g.wave_index + 1;
    if (black)
        draw_number(x + s, *black, a.top + (a.height - dh) / 2, shown, shown <= 9 ? 1 : 0);
    if (focused)
        stroke_rounded_rect(d, a.left + 2, a.top + 2, a.right() - 2, a.bottom() - 2, focus_orange, 255, 5.0, 2.0);
    return true;
}

void paint_upgrade_button(const game_object::game& g, const area& a, bool pressed, bool focused)
{
    const area at = pressed_shift(a, pressed);
    const int c = board_state().cell_size;
    const int dc = board_state().digit_cell_size;
    if (const auto& t = g.cursor.selected_tower()) {
        const int price = t->upgrade_price();
        // Prices up to 99 are centred as two digits: width 40 with digit cells of 10 starts them
        // 10 pixels in. Longer ones start at the left edge to have more room.
        const int x = price <= 99 ? at.left + (at.width - 2 * dc) / 2 : at.left;
        // Money equal to the price is enough: 50 against a price of 50 is not short.
        const bool short_of_money = g.money < price;
        fill_colour(at, short_of_money ? agg::rgba8(180, 180, 180) : agg::rgba8(128, 128, 128));
        number(short_of_money ? game_object::orange_digits : game_object::yellow_digits, x, at.top + (c - dc) / 2,
               price);
    }
    if (focused)
        frame_rect(at_window(), at.left + 1, at.top + 1, at.right() - 2, at.bottom() - 2, focus_orange, 255);
}

void paint_sell_button(const game_object::game& g, const area& a, bool pressed, bool focused)
{
    const area at = pressed_shift(a, pressed);
    const int c = board_state().cell_size;
    const int dc = board_state().digit_cell_size;
    fill_colour(at, agg::rgba8(255, 85, 32));
    if (const auto& t = g.cursor.selected_tower()) {
        // Until the first wave has started, the button shows the tower's price in place of its
        // sell value.
        const int v = g.first_wave_started ? t->model().sell_value : t->model().price;
        // Centred by digit count: with width 40 and digit cells of 10, 125 starts at the left
        // edge, 75 starts 10 pixels in and 5 starts 15 pixels in.
        const int x = v > 99 ? at.left : v > 9 ? at.left + (at.width - 2 * dc) / 2 : at.left + (at.width - dc) / 2;
        number(game_object::yellow_digits, x, at.top + (c - dc) / 2, v);
    }
    if (focused)
        frame_rect(at_window(), at.left + 1, at.top + 1, at.right() - 2, at.bottom() - 2, agg::rgba8(120, 128, 95),
                   255);
}

void paint_tower_tab(const area& a, int glyph, bool selected, bool focused)
{
    // The tabs lie on the tab strip, whose frame is a two-pixel line one
    // pixel in: the glyph keeps inside it.
    const notus::size inner{a.width - 2 * glyph_inset, a.height - 2 * glyph_inset};
    const auto d = at_window();
    if (selected) {
        const notus::size whole{a.width, a.height};
        // The white face depends only on its size, so it is rendered once and then drawn from the
        // cache. When it is not there yet, it is drawn into a new entry in coordinates starting
        // from 0 and then copied to the tab.
        if (!image_cache::draw({a.left, a.top}, d, tab_face, whole)) {
            if (auto entry = image_cache::begin_entry(tab_face, a.width, a.height)) {
                fill_rounded_rect({}, 1, 1, a.width - 1, a.height - 1, agg::rgba8(255, 255, 255), 255, 2.0);
                stroke_rounded_rect({}, 1, 1, a.width - 1, a.height - 1, agg::rgba8(57, 74, 99), 255, 2.0, 1.0);
                // Drawing must return to the screen before the copy, or the face and the glyph
                // after it would not land there.
                notus::impl::details::current_target() = notus::impl::details::screen_device();
                image_cache::draw({a.left, a.top}, d, tab_face, whole);
            }
        }
    }
    // Drawn after the face, which would otherwise cover it.
    draw_svg_glyph(d, glyph, {a.left + glyph_inset, a.top + glyph_inset}, inner);
    if (focused)
        stroke_rounded_rect(d, a.left + 1, a.top + 1, a.right() - 1, a.bottom() - 1, focus_orange, 255, 5.0, 2.0);
}

void paint_block_label(const block_label_model& m, const area& a)
{
    // Nearly opaque at first, so the message stands clearly in front of the
    // creatures and life bars under it, and gone by its last paint.
    const int alpha = std::min(255, 6 * m.remaining);
    // From the 40 frames that set_message gives, alpha starts at 240, is 120 with 20 left and ends
    // at 0. The text below uses the same alpha, so it fades together with its box.
    agg::rgba8 fill(m.r, m.g, m.b);
    // The channels are scaled by alpha before the fill: 200 at alpha 120 becomes 200 * 120 / 256 =
    // 93. Full and zero alpha need no scaling.
    if (alpha == 0)
        fill = agg::rgba8(0, 0, 0);
    else if (alpha != 255)
        fill = agg::rgba8(static_cast<std::uint8_t>(m.r * alpha / 256), static_cast<std::uint8_t>(m.g * alpha / 256),
                          static_cast<std::uint8_t>(m.b * alpha / 256));
    fill_rounded_rect(at_window(), a.left, a.top, a.right(), a.bottom(), fill, static_cast<std::uint8_t>(alpha), 5.0);
    if (font_state().label_font && screen())
        font_state().label_font->draw_aligned(m.text, *screen(), a.left + message_inset, a.right() - message_inset,
                                              a.top, a.bottom(), alpha, text_renderer::align_centre);
}

// Counts one frame down and stops at 0. From 40 it returns true 39 times and false on the 40th
// call, when the tick handler hides the label.
bool fade_block_label(block_label_model& m)
{
    if (m.remaining > 0)
        m.remaining -= 1;
    return m.remaining > 0;
}

bool paint_start_label(common_controls_types::under_buttons_model& m, const area& a)
{
    const int full = a.width;
    // Past this width the reveal is over; false stops the paint strategy from asking for another
    // paint.
    if (full <= m.band_width - 3)
        return false;
    // Each paint widens the band by a tenth of the area. For a width of 800 a band of 80 leaves d
    // = 360 on each side. From 800 one more paint takes it to 880 with d = -40, so the clip covers
    // the whole width and both edge lines fall outside the area.
    m.band_width += full / 10;
    const int d = (full - m.band_width) / 2;
    // The clip is set before the background is drawn and starts 3 pixels inside the band, leaving
    // room for the edge lines.
    paint_clip_rect = agg::rect_i(a.left + d + 3, a.top, a.right() - d - 3, a.bottom());
    draw_background_surface();
    const agg::rgba8 edge = notus::theme_colours()[3];
    const agg::rgba8 straight(edge.r, edge.g, edge.b);
    fill_rect(at_window(), a.left + d, a.top, a.left + d + 2, a.bottom() - 1, straight, edge.a);
    fill_rect(at_window(), a.right() - d - 3, a.top, a.right() - d - 1, a.bottom() - 1, straight, edge.a);
    return true;
}

void set_message(block_label_model& m, const std::u16string& text, std::uint32_t colour)
{
    m.text = text;
    // Red sits in the lowest byte: 0x203040 gives r 0x40, g 0x30 and b 0x20.
    m.r = static_cast<std::uint8_t>(colour & 0xFF);
    m.g = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    m.b = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
    // The count restarts with each message, so a new one gets its full time even if the last was
    // still fading.
    m.remaining = 40;
}

} // namespace GameForm
