#pragma once
// The one game in progress: board, routes, towers, creatures, waves, shots and
// effects, and the counters of the game. One tick is one 40 ms frame.
#include <list>
#include <memory>
#include <vector>

#include "game/board_layout.hpp"
#include "graphics/digit_images.hpp"
#include "game/bullets.hpp"
#include "game/creatures.hpp"
#include "game/draw_list.hpp"
#include "game/game_hooks.hpp"
#include "game/path_algorithm.hpp"
#include "game/score.hpp"
#include "game/selection.hpp"
#include "game/tower_data.hpp"
#include "game/tower_grid.hpp"
#include "game/waves.hpp"

namespace game_object {

class game {
public:
    game();
    ~game();
    game(const game&) = delete;
    game& operator=(const game&) = delete;

    // The registered game; there is exactly one while a game object lives.
    static game& current();
    static game* registered();

    void reset();
    void select_wave_block(int difficulty_);
    void tick();
    bool build_waves();
    bool start_next_wave();
    // How many waves went out, for the player to read: the call after the
    // last wave moves wave_index one past the table (the state and the
    // replays keep that step), which is no wave.
    int waves_launched() const;
    void build_tower_models();

    // Board part.
    void reset_board();
    void apply_walls(const cell_list& cells, const segment_list& segments);
    void build_routes(const cell_list& exit_endpoints);
    void flood_routes();
    path_algorithm::wave_matrix& route_of_entrance(int i) { return routes.at(static_cast<std::size_t>(i)); }

    // Board actions of the player (and of a replay).
    void select_tower_type(int kind);
    void board_click(const matrix_coord_type& cell);
    void build_tower(int row, int column, int kind);
    void upgrade_tower(const matrix_coord_type& cell);
    void start_sell_tower(const matrix_coord_type& cell);

    game_hooks& hooks() { return *hooks_; }
    // The program's hooks; the game keeps a pointer and never owns them.
    void set_hooks(game_hooks* h) { hooks_ = h ? h : &no_hooks_; }

    std::shared_ptr<draw::board> board_drawable;
    path_algorithm::wave_matrix board_matrix;
    std::vector<path_algorithm::wave_matrix> routes;
    cell_list wall_cells;
    segment_list wall_segments;
    tower_grid towers;
    creatures_container creatures;
    score points;
    int wave_countdown = 400;
    int countdown_step = 0;
    int wave_index = 0;
    bool all_waves_launched = false;
    bool first_wave_started = false;
    board_layout layout;
    std::list<bullet_ptr> bullets;
    std::list<std::shared_ptr<range_bullet_effect>> range_effects;
    std::list<std::shared_ptr<slowdown_bullet_effect>> slowdown_effects;
    std::list<std::shared_ptr<explosion_effect>> explosions;
    const std::vector<wave_data>* current_waves;
    std::vector<wave_data> easy_waves, normal_waves, hard_waves, tutorial_waves;
    tower_table models;
    selection cursor;
    cell_list one_entrance_walls;
    segment_list one_entrance_segments;
    cell_list two_entrance_walls;
    segment_list two_entrance_segments;
    int lives = 50;
    int money = 100;
    bool paused = true;
    bool game_started = false;
    int difficulty = 0;
    int bonus = 0;
    bool replay_playing = false;
    // Set when the game began as playback (a stored replay or the tutorial)
    // and kept until the reset: such a game never scores, even when its
    // playback runs out and it goes on live.
    bool started_as_playback = false;
    bool fast_replay = true;

private:
    void set_entrance_count(int n);

    game_hooks no_hooks_;
    game_hooks* hooks_ = &no_hooks_;
};

void block_cells(path_algorithm::wave_matrix& m, const cell_list& cells);
void free_cells(path_algorithm::wave_matrix& m, const cell_list& cells);

// Empties every object pool; called once at shut-down.
void reset_game_statics();

// The game's three digit strips, rendered when the game is constructed at the
// digit cell size of the board: the score popups draw with the orange one, the
// game screen its counters and prices with all three.
extern std::shared_ptr<digit_images> orange_digits;
extern std::shared_ptr<digit_images> yellow_digits;
extern std::shared_ptr<digit_images> black_digits;

} // namespace game_object
