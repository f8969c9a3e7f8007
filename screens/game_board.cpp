/*
 * Draws the game board with its counters, keyboard cursor and preview of coming waves, and turns
 * keys and mouse events into cursor moves and board clicks. Painting and change detection share
 * one snapshot, the overlay: paint_board() draws it over the draw list, while board_look() digests
 * it together with the look of that list. Clicks from keyboard and mouse take the same path,
 * recorded for the replay first and then given to the game. Positions come from the shared
 * board_state().
 */
#include "screens/game_board.hpp"

#include "game/board_geometry.hpp"
#include "game/draw_list.hpp"
#include "game/game.hpp"
#include "game/replay.hpp"
#include "game/skin.hpp"
#include "graphics/devices.hpp"
#include "graphics/digit_images.hpp"
#include "graphics/primitives.hpp"
#include "gui/controls/input_codes.hpp"
#include "gui/events.hpp"

#include <algorithm>
#include <array>

namespace GameForm {

namespace {

// Frames between two volume steps of the music fade.
constexpr int fade_frames = 35;

using notus::ownerdraw::key_down;
using notus::ownerdraw::key_left;
using notus::ownerdraw::key_return;
using notus::ownerdraw::key_right;
using notus::ownerdraw::key_space;
using notus::ownerdraw::key_up;
using notus::ownerdraw::mouse_down;
using notus::ownerdraw::mouse_move;
using notus::ownerdraw::mouse_up;

// What the board shows over the draw list: the four counters and the
// keyboard cursor. paint_board draws from it and board_look takes it whole, so
// nothing shows there that the look does not see.
struct board_overlay {
    struct counter {
        // Borrowed from the shared digit sets, so an overlay is meant to be used at once and not
        // kept.
        const digit_images* digits;
        hud_counter corner;
        int value;
    };
    // In the order they are painted.
    std::array<counter, 4> counters;
    // The keyboard cursor's frame; all zero while the cursor is hidden, so a
    // cursor following the mouse unseen repaints nothing.
    struct cursor_frame {
        bool shown;
        game_object::cell_rect_type cell;
    } cursor;
};

// A counter whose digit images are not loaded is left out.
void draw_counter(const board_overlay::counter& c)
{
    if (!c.digits)
        return;
    const auto& corner = board_state().hud_corner(c.corner);
    const int x = board_state().origin_x + corner.first;
    // Centres the digits in the cell's height: a cell of 40 with digits of 30 starts them 5 pixels
    // down.
    const int y =
        board_state().origin_y + corner.second + (board_state().cell_size - board_state().digit_cell_size) / 2;
    draw_number(x, *c.digits, y, c.value, 0);
}

// The sprite a wave shows: its creature's, or the invisible creature's when
// the wave's creatures cannot be seen.
const skin::image* wave_sprite(const game_object::wave_data& w)
{
    // A type outside the loaded strips falls through to the invisible creature's sprite too, which
    // may itself be null; the caller checks for that.
    if (w.visible && w.type >= 0 && static_cast<std::size_t>(w.type) < skin::tables().creature_strips.size())
        return skin::tables().creature_strips[static_cast<std::size_t>(w.type)].get();
    return skin::tables().unvisible_creature_strip.get();
}

// The seconds the clock shows. A replay waits for its recorded call of the
// next wave, so the countdown runs on below zero for as long as the player
// waited: the clock stops at 0.
int clock_seconds(const game_object::game& g)
{
    return std::max(0, g.wave_countdown / 20);
}

board_overlay overlay_of(const game_object::game& g)
{
    const int seconds = clock_seconds(g);
    const digit_images* black = game_object::black_digits.get();
    // The clock turns orange below 6 whole seconds: a countdown of 120 gives 6 and stays black,
    // 119 gives 5 and is orange.
    const digit_images* clock = seconds < 6 ? game_object::orange_digits.get() : black;
    board_overlay o{{{{clock, hud_counter::time, seconds},
                      {black, hud_counter::lives, g.lives},
                      {black, hud_counter::money, g.money},
                      {black, hud_counter::score, g.points.total}}},
                    {}};
    if (g.cursor.focused)
        o.cursor = {true, g.cursor.cell_rect()};
    return o;
}

} // namespace

// Draws up to four coming waves, the nearest first, as a column going up from the panel's bottom
// if the panel is taller than wide, else as a row going left from its left edge. The first
// creature strip must be there, because its height sets the size of every picture.
void paint_coming_waves(const game_object::game& g)
{
    auto& device = notus::impl::details::screen_device();
    if (!device)
        return;
    graphics::surface& screen = *device;
    if (!g.current_waves || skin::tables().creature_strips.empty() || !skin::tables().creature_strips.front())
        return;
    const auto& waves = *g.current_waves;
    const int s = skin::tables().creature_strips.front()->height();
    int dx = board_state().panel_taller_than_wide ? 0 : -s;
    int dy = board_state().panel_taller_than_wide ? -s : 0;
    for (int i = 0; i < 4; ++i) {
        // Counting starts after the current wave: with wave_index 3 and six waves, 4 and 5 are
        // drawn and 6 ends the loop. A negative wave_index wraps in this cast, so the next line
        // tests the original value before the index is used.
        const std::size_t index = static_cast<std::size_t>(g.wave_index) + 1 + static_cast<std::size_t>(i);
        if (g.wave_index < 0 || index >= waves.size())
            break;
        if (const skin::image* sprite = wave_sprite(waves[index])) {
            // The rectangle's edges are inclusive, hence s - 1; it picks the first square frame of
            // the strip.
            const agg::rect_i frame(0, 0, s - 1, s - 1);
            screen.blend_from(*sprite, &frame, board_state().panel_left + dx, board_state().panel_bottom + dy,
                              static_cast<agg::cover_type>(coming_wave_cover(i)));
        }
        // The step is taken even when a wave has no sprite, which leaves a gap and keeps the later
        // waves in their places.
        if (board_state().panel_taller_than_wide)
            dy -= s;
        else
            dx -= s;
    }
}

// Gives -1 whenever no wave is to come, under the same limits as the painting loop. Otherwise the
// wave index is enough, since it decides which four waves of a given list are shown.
int coming_waves_key(const game_object::game& g)
{
    if (!g.current_waves || g.wave_index < 0 || static_cast<std::size_t>(g.wave_index) + 1 >= g.current_waves->size())
        return -1;
    return g.wave_index;
}

// Lowers the volume by one on every 35th call and returns an empty step on the others. From volume
// 2 and a counter of 0, call 35 sets 1 and call 70 sets 0 and asks for the music to stop. Later
// calls return at the first test, so the stop is reported once.
music_fade::step music_fade::on_frame()
{
    step s;
    if (volume_ <= 0)
        return s;
    counter_ = (counter_ + 1) % fade_frames;
    if (counter_ != 0)
        return s;
    volume_ -= 1;
    s.set_volume = true;
    s.volume = volume_;
    s.stop_music = volume_ == 0;
    return s;
}

void paint_board(const game_object::game& g)
{
    auto& screen = notus::impl::details::screen_device();
    if (!screen)
        return;
    // The draw list goes first, as the counters and the cursor frame have to lie on top of it.
    draw::paint_all();

    const board_overlay o = overlay_of(g);
    for (const auto& c : o.counters)
        draw_counter(c);
    if (o.cursor.shown) {
        const auto& r = o.cursor.cell;
        frame_rect({}, r.left, r.top, r.right, r.bottom, agg::rgba8(255, 155, 0), 255);
    }
}

// A digest of what paint_board() would draw, to be compared with an earlier one. Anything new
// painted there must be added here or to the overlay, or a change in it goes unnoticed.
std::uint64_t board_look(const game_object::game& g)
{
    draw::look_digest d;
    d.add(draw::look_of_all());
    d.add(overlay_of(g));
    return d.value();
}

void board_frame(game_object::game& g)
{
    // The animations keep the game's pace: a paused replay stands still.
    if (!g.paused)
        draw::advance_all();
    // Runs during a pause too; just the animations above are held.
    replay_tick();
}

// Arrow keys move the cursor by one cell and, at the edge, tell the caller to pass the focus on
// instead. With 10 rows they keep the row between 1 and 9: Up on row 1 asks for the previous
// group, Down on row 9 for the next.
board_key_result board_key(game_object::game& g, int key_code)
{
    auto& c = g.cursor;
    switch (key_code) {
    case key_up:
        if (c.row > 1) {
            c.set_cell({c.row - 1, c.column});
            return board_key_result::moved;
        }
        return board_key_result::focus_previous_group;
    case key_down:
        if (c.row < board_state().rows - 1) {
            c.set_cell({c.row + 1, c.column});
            return board_key_result::moved;
        }
        return board_key_result::focus_next_group;
    case key_left:
        if (c.column > 1) {
            c.set_cell({c.row, c.column - 1});
            return board_key_result::moved;
        }
        return board_key_result::focus_previous_group;
    case key_right:
        if (c.column < board_state().columns - 1) {
            c.set_cell({c.row, c.column + 1});
            return board_key_result::moved;
        }
        return board_key_result::focus_next_group;
    case key_return:
    case key_space: {
        const game_object::matrix_coord_type cell{c.row, c.column};
        // Without room in the record the click is dropped altogether, so the game never takes a
        // click the replay lacks. The key still counts as clicked.
        if (record_has_room()) {
            record_board_click(cell.row, cell.column);
            g.board_click(cell);
        }
        return board_key_result::clicked;
    }
    default:
        return board_key_result::none;
    }
}

// Returns true for the right button, which does nothing to the board here, and false for
// everything else. Moving and pressing just lead the cursor; the click happens on release.
bool board_mouse(game_object::game& g, int action, int button, int x, int y)
{
    if (button == notus::impl::mouse_button::right)
        return true;
    // The point arrives relative to the board, while the cursor and the cell lookup work with the
    // origin added.
    const int wx = x + board_state().origin_x;
    const int wy = y + board_state().origin_y;
    if (action == mouse_move || action == mouse_down) {
        g.cursor.follow_point(wx, wy);
    } else if (action == mouse_up && record_has_room()) {
        // The cell comes from the point of release, so a press on one cell let go over another
        // clicks the second.
        const auto cell = game_object::selection::cell_from_point(wx, wy);
        record_board_click(cell.row, cell.column);
        g.board_click(cell);
    }
    return false;
}

} // namespace GameForm
