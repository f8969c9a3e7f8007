#pragma once
// A headless game at a chosen board geometry, with hooks that record what
// the game asks of the program around it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"
#include "game/game.hpp"
#include "tests/support/layer_state.hpp"

namespace game_test {

struct recording_hooks : game_object::game_hooks {
    void play_effect(int s) override { sounds.push_back(s); }
    void post_code(int c) override { codes.push_back(c); }
    void show_blocked_notice() override { ++notices; }
    void hide_upgrade_button() override { ++upgrade_hidden; }
    void mark_window_dirty() override { ++dirty; }
    void record_next_wave() override { ++next_waves; }
    void record_build(int r, int c, int k) override { builds.push_back({r, c, k}); }
    void game_over(game_object::game& g) override
    {
        ++overs;
        lives_at_end = g.lives;
    }
    std::vector<int> sounds, codes;
    std::vector<std::vector<int>> builds;
    int notices = 0, upgrade_hidden = 0, dirty = 0, next_waves = 0, overs = 0, lives_at_end = 0;
};

// Cell size 16 on the default 26 x 22 board, origin (0, 0), unless a test
// asks for another area.
class game_fixture : public ::testing::Test {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    void SetUp() override { make_game(16); }
    void TearDown() override
    {
        g.reset();
        list.reset();
        game_object::reset_game_statics();
    }

    // A fixed board at origin (0, 0) (the start-up rule would grow a board
    // with cells above 14 pixels) and a fresh game.
    void make_game(int cell, int rows = 26, int columns = 22, int margin = 0)
    {
        set_up_fixed_board({.rows = rows, .columns = columns, .cell_size = cell, .margin = margin});
        make_game_on_the_board();
    }

    // A fresh game on the board as it is set up.
    void make_game_on_the_board()
    {
        g.reset();
        list.reset();
        game_object::reset_game_statics();
        list = std::make_unique<draw::scoped_draw_list>();
        g = std::make_unique<game_object::game>();
        g->build_waves();
        g->build_tower_models();
        g->set_hooks(&hooks);
        game_random::srand(1);
    }

    game_object::game& game() { return *g; }

    // A creature on a cell with a route, registered as a wave would register it.
    game_object::creature_ptr add_creature(game_object::matrix_coord_type cell, int life = 100, bool flying = false,
                                           double speed = 1.0, int gate = 0)
    {
        auto c = game_object::take_creature();
        c->init(cell, {cell.row, board_state().columns - 1}, gate, life, 3, 1, flying, false, true, false, speed, 0.0,
                0.0);
        c->route = std::make_shared<path_algorithm::route_type>();
        game().creatures.add_creature(cell, c);
        return c;
    }

    recording_hooks hooks;
    std::unique_ptr<draw::scoped_draw_list> list;
    std::unique_ptr<game_object::game> g;
};

} // namespace game_test
