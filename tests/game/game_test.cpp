/*
 * Drives a whole game through its ticks and checks the wave countdown, the choice of difficulty,
 * the ways a game ends, explosion playback and the limits on constructing a game. The fixture
 * makes a fresh, paused game for each test, so a test that needs time to pass clears the pause
 * first. Results are read from the game's own fields and from the recording hooks, which keep the
 * lives as they were at game over.
 */
#include "game/towers.hpp"
#include "game_fixture.hpp"

using game_test::game_fixture;

class game_tick : public game_fixture {};

TEST_F(game_tick, fresh_game_and_first_wave_after_800_ticks)
{
    auto& g = game();
    EXPECT_EQ(g.lives, 50);
    EXPECT_EQ(g.money, 100);
    EXPECT_EQ(g.wave_countdown, 800);
    EXPECT_EQ(g.countdown_step, 1);
    EXPECT_EQ(g.wave_index, 0);
    EXPECT_TRUE(g.paused);
    g.paused = false;
    // 800 ticks bring the countdown exactly to 0, which starts nothing yet; the wave comes on tick
    // 801, when it drops below.
    for (int i = 0; i < 800; ++i)
        g.tick();
    EXPECT_EQ(g.wave_countdown, 0);
    EXPECT_EQ(g.wave_index, 0);
    EXPECT_EQ(hooks.next_waves, 0);
    g.tick();
    EXPECT_EQ(hooks.next_waves, 1);
    EXPECT_EQ(g.wave_index, 1);
    EXPECT_EQ(g.creatures.live_count, 20);
    EXPECT_EQ(g.bonus, 0); // the countdown was already below 0
    EXPECT_EQ(g.wave_countdown, 20 * 16 + 19);
    EXPECT_EQ(hooks.sounds.back(), game_object::sound::next_level);
    EXPECT_EQ(hooks.dirty, 1);
}

TEST_F(game_tick, paused_and_replaying_games_start_no_wave)
{
    auto& g = game();
    for (int i = 0; i < 900; ++i)
        g.tick();
    EXPECT_EQ(g.wave_countdown, 800);

    g.paused = false;
    g.replay_playing = true;
    for (int i = 0; i < 900; ++i)
        g.tick();
    // A replay still counts down, 800 - 900 = -100, but passing 0 starts no wave.
    EXPECT_EQ(g.wave_countdown, -100);
    EXPECT_EQ(g.wave_index, 0);
    EXPECT_EQ(hooks.next_waves, 0);
}

TEST_F(game_tick, difficulties_choose_walls_tables_and_money)
{
    auto& g = game();
    struct row {
        int difficulty, entrances, waves, money;
    };
    // The order matters, as each row starts from the state the last one left: 1 and 0 change the
    // entrance count and so reset, while 2, 3 and 5 keep it.
    const row table[] = {{1, 2, 80, 100}, {2, 2, 80, 100}, {3, 2, 80, 8000}, {0, 1, 30, 100}, {5, 1, 20, 100}};
    for (const row& t : table) {
        g.money = 555; // a reset puts 100 back
        g.select_wave_block(t.difficulty);
        EXPECT_EQ(g.layout.entrances, t.entrances) << t.difficulty;
        EXPECT_EQ(g.current_waves->size(), static_cast<std::size_t>(t.waves)) << t.difficulty;
        if (t.difficulty == 2 || t.difficulty == 5)
            EXPECT_EQ(g.money, 555) << "no reset when the entrance count stays";
        else
            EXPECT_EQ(g.money, t.money) << t.difficulty;
    }
    // 4 changes nothing at all.
    g.money = 7;
    // The table chosen by 5, the last row above, must still be in place.
    g.select_wave_block(4);
    EXPECT_EQ(g.money, 7);
    EXPECT_EQ(g.current_waves, &g.tutorial_waves);
    // 3 from one entrance: the reset runs first, the 8000 stays.
    g.select_wave_block(3);
    EXPECT_EQ(g.layout.entrances, 2);
    EXPECT_EQ(g.money, 8000);
}

TEST_F(game_tick, lives_running_out_end_the_game_in_that_tick)
{
    auto& g = game();
    g.paused = false;
    // Puts creatures on the board, so the zero live count below shows that the reset removed them.
    g.start_next_wave();
    g.lives = 0;
    g.tick();
    EXPECT_EQ(hooks.overs, 1);
    EXPECT_EQ(hooks.lives_at_end, 0);
    // The game was reset and the tick ends there: the next game starts from
    // the reset state, as a replay of it does.
    EXPECT_EQ(g.lives, 50);
    EXPECT_EQ(g.creatures.live_count, 0);
    EXPECT_EQ(g.wave_countdown, 800);
}

TEST_F(game_tick, last_creature_leaving_after_the_last_wave_ends_the_game)
{
    auto& g = game();
    g.paused = false;
    g.wave_index = static_cast<int>(g.current_waves->size());
    // Gates leave flyers alone, so its route stays empty and it can leave at once. That costs one
    // life of 50, so the end comes from the empty board and not from the lives.
    auto c = add_creature({13, 21}, 5, true);
    g.tick(); // arrives at its cell centre with an empty route and leaves
    EXPECT_EQ(hooks.overs, 1);
    EXPECT_EQ(hooks.lives_at_end, 49);
}

TEST_F(game_tick, explosion_shows_frames_up_to_count_minus_two)
{
    auto& g = game();
    g.paused = false;
    // With 8 frames, ticks 1 to 6 show frames 1 to 6 and the seventh removes the effect.
    game_object::sprites().explosion_frames = 8;
    auto e = game_object::take_effect<game_object::explosion_effect>();
    g.explosions.push_back(e);
    e->place(10, 10);
    for (int tick = 1; tick <= 6; ++tick) {
        g.tick();
        EXPECT_EQ(e->picture->frame, tick);
        EXPECT_EQ(g.explosions.size(), 1u);
    }
    g.tick();
    EXPECT_TRUE(g.explosions.empty());
    EXPECT_FALSE(draw::contains(e->picture));
}

TEST_F(game_tick, only_one_game_and_no_cells_under_two_pixels)
{
    EXPECT_THROW(game_object::game second, std::invalid_argument);
    EXPECT_EQ(&game_object::game::current(), &game());
    // The first game must go, or the next throw could come from the one-game rule instead of the
    // cell size.
    g.reset();
    set_up_fixed_board({.cell_size = 1});
    EXPECT_THROW(game_object::game small, std::invalid_argument);
    set_up_fixed_board({.cell_size = 16});
    // A constructor that throws must leave no game registered.
    EXPECT_EQ(game_object::game::registered(), nullptr);
}
