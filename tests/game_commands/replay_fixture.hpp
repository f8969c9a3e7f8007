#pragma once
// A headless game with recording hooks, in a settings folder of its own.
#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"
#include "game/commands.hpp"
#include "game/game.hpp"
#include "game/game_over.hpp"
#include "game/replay.hpp"
#include "game/state_hash.hpp"
#include "platform/folders.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/layer_state.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace replay_test {

// Keeps the last result and the state hash the game had when it ended.
class result_catcher : public game_over_poster {
public:
    void post(const game_over_result& r) override
    {
        result = r;
        hash = game_object::state_hash(game_object::game::current());
        ++posts;
    }
    std::optional<game_over_result> result;
    std::uint64_t hash = 0;
    int posts = 0;
};

class sound_hooks : public recording_hooks {
public:
    using recording_hooks::recording_hooks;
    void play_effect(int s) override { last_sound = s; }
    int last_sound = -1;
};

class replay_fixture : public ::testing::Test {
    // Made before and ended after everything the fixture sets up.
    test_support::layer_state_guard layers_;

protected:
    replay_fixture()
    {
        platform::reset_folders();
        // The default board: 22 x 26 cells of 14 pixels.
        set_up_board_for_area(308, 364);
        list_ = std::make_unique<draw::scoped_draw_list>();
        g_ = std::make_unique<game_object::game>();
        g_->build_waves();
        g_->build_tower_models();
        g_->set_hooks(&hooks_);
        processor::reset();
    }
    ~replay_fixture() override
    {
        g_->reset();
        g_.reset();
        list_.reset();
        game_object::reset_game_statics();
        platform::reset_folders();
    }

    game_object::game& game() { return *g_; }

    // A fresh game of the difficulty, running and not playing anything back.
    void new_game(int difficulty = 0)
    {
        game().reset();
        game().select_wave_block(difficulty);
        game().difficulty = difficulty;
        game().paused = false;
    }

    test_support::scoped_data_home home_;
    result_catcher catcher_;
    sound_hooks hooks_{&catcher_};
    std::unique_ptr<draw::scoped_draw_list> list_;
    std::unique_ptr<game_object::game> g_;
};

} // namespace replay_test
