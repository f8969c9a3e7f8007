/*
 * Runs the single game in progress: its construction, its return to a starting state, its clock
 * tick and the marking of walls and routes. The constructor prepares both wall layouts and
 * registers the object, then reset() brings everything to the start. Blocked cells go into
 * board_matrix first; the routes then copy those cells and are flooded from their targets, so a
 * change to the board reaches the routes only through another flood. Each tick moves towers and
 * creatures before shots and effects, then checks for the end of the game and counts down to the
 * next wave.
 */
#include "game/game.hpp"

#include <stdexcept>

#include "game/board_geometry.hpp"
#include "game/draw_paint.hpp"
#include "game/towers.hpp"

namespace game_object {

namespace {
// Not an owner: the constructor sets it and the destructor clears it.
game* registered_game = nullptr;

std::shared_ptr<digit_images> make_digit_strip(const char* colour)
{
    auto strip = std::make_shared<digit_images>();
    load_digit_images(*strip, colour, board_state().digit_cell_size);
    return strip;
}
} // namespace

std::shared_ptr<digit_images> orange_digits;
std::shared_ptr<digit_images> yellow_digits;
std::shared_ptr<digit_images> black_digits;

// One shared set, made at the first call, so the order in which source files are initialised does
// not matter.
sprite_metrics& sprites()
{
    static sprite_metrics m;
    return m;
}

game* game::registered()
{
    return registered_game;
}

// For code that cannot work without a game; registered() returns null instead of throwing.
game& game::current()
{
    if (!registered_game)
        throw std::logic_error("There is no game object!");
    return *registered_game;
}

namespace {
// Checked before any member is made, so a refused game leaves nothing behind
// (no board drawable in the draw list).
int checked_rows()
{
    if (registered_game)
        throw std::invalid_argument("Game object already exist!");
    // A creature's jitter divides by half the cell size.
    if (board_state().cell_size < 2)
        throw std::invalid_argument("The board cells are too small.");
    return board_state().rows;
}
} // namespace

game::game()
    : board_matrix(checked_rows(), board_state().columns, true)
    , towers(board_state().rows, board_state().columns)
    , creatures(board_state().rows, board_state().columns)
    , current_waves(&easy_waves)
{
    // The drawable keeps the address of wall_segments, so later strokes see whatever the member
    // holds at that time.
    board_drawable = std::make_shared<draw::board>(&wall_segments);
    draw::insert(board_drawable);

    // build_walls works from the entrance count set just before it. The count ends at 1, so the
    // first reset picks the one-entrance walls.
    layout.entrances = 1;
    layout.build_walls(one_entrance_walls, one_entrance_segments);
    layout.entrances = 2;
    layout.build_walls(two_entrance_walls, two_entrance_segments);
    layout.entrances = 1;

    registered_game = this;
    orange_digits = make_digit_strip("#e15520");
    yellow_digits = make_digit_strip("yellow");
    black_digits = make_digit_strip("black");
    // Must follow the new strip: the painter holds a plain pointer, and the assignment above let
    // go of the previous game's strip.
    draw::use_escape_digits(orange_digits.get());
    reset();
}

game::~game()
{
    // Creatures and towers hold no pointer back to the game, but the pooled
    // objects' drawables are in the draw list of this game: take them out.
    bullets.clear();
    range_effects.clear();
    slowdown_effects.clear();
    explosions.clear();
    draw::remove(board_drawable);
    if (registered_game == this)
        registered_game = nullptr;
}

// Leaves the entrance count, the chosen waves, the difficulty and the pause as they are. The order
// matters: the board is emptied, walls are set, then routes are built and flooded, and gates are
// marked once the creatures have been reset.
void game::reset()
{
    replay_playing = false;
    started_as_playback = false;
    bonus = 0;
    game_started = false;
    lives = 50;
    money = 100;
    empty_bullet_pools();
    cursor.reset();
    bullets.clear();
    reset_board();
    towers.clear();
    sale_count() = 0;
    creatures.reset();
    points.clear();
    wave_countdown = 800;
    wave_index = 0;
    countdown_step = 1;
    all_waves_launched = false;
    first_wave_started = false;
    range_effects.clear();
    slowdown_effects.clear();
    explosions.clear();
    if (layout.entrances == 2)
        apply_walls(two_entrance_walls, two_entrance_segments);
    else
        apply_walls(one_entrance_walls, one_entrance_segments);
    cell_list ends;
    layout.exit_endpoints(ends);
    build_routes(ends);
    flood_routes();
    cell_list gates;
    for (int i = 0; i < layout.entrances; ++i) {
        layout.in_gate_cells(i, gates);
        for (const auto& p : gates)
            creatures.set_in_gate(p, i);
        layout.out_gate_cells(i, gates);
        for (const auto& p : gates)
            creatures.set_out_gate(p, i);
    }
}

void game::set_entrance_count(int n)
{
    // An unchanged count skips the reset, so the running state is kept.
    if (layout.entrances != n) {
        layout.entrances = n;
        reset();
    }
}

void game::select_wave_block(int d)
{
    switch (d) {
    case 0:
        set_entrance_count(1);
        current_waves = &easy_waves;
        break;
    case 1:
        set_entrance_count(2);
        current_waves = &normal_waves;
        break;
    case 2:
        set_entrance_count(2);
        current_waves = &hard_waves;
        break;
    case 3:
        set_entrance_count(2);
        current_waves = &hard_waves;
        // Set after set_entrance_count, whose reset would put the money back to 100.
        money = 8000;
        break;
    case 5:
        difficulty = 0;
        set_entrance_count(1);
        current_waves = &tutorial_waves;
        break;
    // Other numbers, 4 among them, change nothing.
    default:
        break;
    }
}

void game::tick()
{
    if (paused)
        return;
    towers.tick();
    creatures.tick();
    cursor.update_validity();
    points.update();

    for (auto it = bullets.begin(); it != bullets.end();) {
        // The successor is taken before the erase makes this iterator invalid, and the copied
        // pointer b keeps the bullet alive through finish().
        auto next = std::next(it);
        bullet_ptr b = *it;
        if (b->update()) {
            b->finish(b);
            bullets.erase(it);
        }
        it = next;
    }
    for (auto it = range_effects.begin(); it != range_effects.end();) {
        if ((*it)->tick()) {
            draw::remove((*it)->picture);
            // The effect is handed to the pool before the erase drops the list's reference, so the
            // object survives for reuse.
            effect_pool<range_bullet_effect>().push_back(*it);
            it = range_effects.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = slowdown_effects.begin(); it != slowdown_effects.end();) {
        auto& e = *it;
        // The mark follows its creature and ends with the slow-down or once the creature's life is
        // below zero.
        e->picture->x = e->creature->picture->x;
        e->picture->y = e->creature->picture->y;
        if (e->creature->life < 0 || e->creature->slow_countdown <= 0) {
            draw::remove(e->picture);
            effect_pool<slowdown_bullet_effect>().push_back(e);
            it = slowdown_effects.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = explosions.begin(); it != explosions.end();) {
        auto& e = *it;
        e->picture->frame += 1;
        // With 8 frames the effect leaves on reaching index 7. Its frame goes back to 0 so that it
        // starts afresh when taken from the pool.
        if (e->picture->frame == sprites().explosion_frames - 1) {
            e->picture->frame = 0;
            draw::remove(e->picture);
            effect_pool<explosion_effect>().push_back(e);
            it = explosions.erase(it);
        } else {
            ++it;
        }
    }

    if ((creatures.live_count == 0 && wave_index >= static_cast<int>(current_waves->size())) || lives < 1) {
        // Called before the reset, while the final counters can still be read.
        hooks().game_over(*this);
        reset();
        // The next game starts from the reset state itself: counting this
        // tick into it would start it a tick off, and a game begun here would
        // then not replay the same from its file.
        return;
    }

    wave_countdown -= countdown_step;
    // From 800 in steps of 1, the 801st tick brings the count to -1 and launches the wave. During
    // playback the countdown launches nothing.
    if (wave_countdown < 0 && !replay_playing) {
        hooks().record_next_wave();
        start_next_wave();
    }
}

void game::build_tower_models()
{
    tower_models builder;
    builder.table = &models;
    builder.build();
}

// ---- board part ----

void game::reset_board()
{
    std::fill(board_matrix.cells.begin(), board_matrix.cells.end(), 0);
    routes.clear();
    wall_cells.clear();
    wall_segments.clear();
    board_drawable->render();
}

void game::apply_walls(const cell_list& cells, const segment_list& segments)
{
    // Old walls are freed before the new ones are set, so a cell in both lists ends up blocked.
    // Strokes already on the picture stay until the next render.
    for (const auto& p : wall_cells)
        board_matrix.at(p.row, p.column) = 0;
    wall_cells = cells;
    wall_segments = segments;
    for (const auto& p : wall_cells)
        board_matrix.at(p.row, p.column) = -1;
    board_drawable->stroke();
}

void game::build_routes(const cell_list& ends)
{
    routes.clear();
    // Endpoints come in pairs, one pair for each route, and a leftover single one is ignored. The
    // target is the middle cell: rows 10 and 14 give row 12.
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        const auto& lo = ends[i];
        const auto& hi = ends[i + 1];
        path_algorithm::wave_matrix m(board_matrix.rows, board_matrix.columns, true);
        m.target_row = lo.row + (hi.row - lo.row) / 2;
        m.target_column = lo.column + (hi.column - lo.column) / 2;
        routes.push_back(std::move(m));
    }
}

void game::flood_routes()
{
    for (auto& r : routes) {
        // Only the cells are replaced, so each route keeps its target. The fresh copy also clears
        // the marks of the previous flood.
        r.cells = board_matrix.cells;
        path_algorithm::flood(r);
    }
}

void block_cells(path_algorithm::wave_matrix& m, const cell_list& cells)
{
    for (const auto& p : cells)
        m.at(p.row, p.column) = -1;
}

// Writes 0 whatever the cell held before, so pass only cells that are meant to become open.
void free_cells(path_algorithm::wave_matrix& m, const cell_list& cells)
{
    for (const auto& p : cells)
        m.at(p.row, p.column) = 0;
}

void reset_game_statics()
{
    empty_all_pools();
}

} // namespace game_object
