// One game world, whoever drives it: a game played on the game screen with
// the real layout replays headless to the same end, and a headless recording
// replays on the replay screen to the same end. Both sides build the board
// from the layout in resources.dat, as start-up does.
#include <gtest/gtest.h>

#include "game/state_hash.hpp"
#include "platform/safe_file.hpp"
#include "screens/game_form.hpp"
#include "screens/game_over_form.hpp"
#include "screens/menu_form.hpp"
#include "screens/replay_form.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tools/sim/replay_runner.hpp"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// How a game stood when it ended, taken just before the reset.
struct final_state {
    int lives = 0;
    int money = 0;
    int score = 0;
    int bonus = 0;
    int waves = 0;
    std::uint64_t hash = 0;
    bool operator==(const final_state&) const = default;
};

std::ostream& operator<<(std::ostream& out, const final_state& s)
{
    return out << "lives " << s.lives << " money " << s.money << " score " << s.score << " bonus " << s.bonus
               << " waves " << s.waves << " hash " << std::hex << s.hash << std::dec;
}

final_state of_result(const sim::result& r)
{
    return {r.lives, r.money, r.score, r.bonus, r.wave_index, r.last_hash};
}

class watching_hooks : public screens::game_hooks {
public:
    void game_over(game_object::game& g) override
    {
        ends.push_back({g.lives, g.money, g.points.total, g.bonus, g.wave_index, game_object::state_hash(g)});
        screens::game_hooks::game_over(g);
    }
    std::vector<final_state> ends;
};

class replay_agreement : public screens_test::screen_flow {
protected:
    void SetUp() override
    {
        screen_flow::SetUp();
        // The game's own layout and texts, the board fixed from them and the
        // skin's explosion frames, as start-up leaves them; then a game built
        // for that board.
        ASSERT_TRUE(ResourceManager::Load(u"en", 480, 480, get_resources_dat_path(), get_cached_resources_dat_path()))
            << ResourceManager::LoadError();
        set_up_board();
        std::string skin_bytes;
        ASSERT_TRUE(platform::load_file(platform::to_path(get_resources_folder() + u"game_skin.xml"), skin_bytes,
                                        skin::max_skin_file));
        game_object::sprites().explosion_frames = skin::explosion_frames_of_document(skin_bytes);
        ASSERT_GT(game_object::sprites().explosion_frames, 0);
        new_game_for_board();
        game->set_hooks(&watching);

        std::string error;
        ASSERT_TRUE(sim::use_game_layout(sim_options, error)) << error;
    }

    fs::path settings() const { return platform::to_path(get_settings_folder()); }

    // The window pixel at the middle of a board cell, in the main window.
    static std::pair<int, int> cell_point(int row, int column)
    {
        return {board_state().origin_x + column * board_state().cell_size + board_state().cell_size / 2,
                board_state().origin_y + row * board_state().cell_size + board_state().cell_size / 2};
    }
    // Click where a tower of the kind on the number key gets its top-left
    // cell at (row, column): the cursor reads the point a quarter of the rows
    // up and left, as the player's pointer sits on the block's middle.
    void build_by_mouse(char kind_key, int row, int column)
    {
        key(kind_key);
        const int q = board_state().rows / 4;
        click(board_state().origin_x + column * board_state().cell_size + q + board_state().cell_size / 2,
              board_state().origin_y + row * board_state().cell_size + q + board_state().cell_size / 2);
    }
    // Frames of the current screen until it posts the next (the game over).
    long frames_to_the_end(long limit)
    {
        long frames = 0;
        while (!host.pending && frames < limit) {
            frame();
            ++frames;
        }
        EXPECT_TRUE(host.pending) << "waited " << limit << " frames for the game to end and post the game over screen";
        return frames;
    }
    // Leaves no game singleton behind, so the headless game can make its own.
    void drop_the_screens_game()
    {
        host.current.reset();
        host.pending = nullptr;
        game.reset();
        draw_list.reset();
        game_object::reset_game_statics();
    }

    watching_hooks watching;
    sim::options sim_options;
};

TEST_F(replay_agreement, a_game_played_by_mouse_on_the_game_screen_replays_headless_to_the_same_end)
{
    // The board is the game screen's own, drawn away from the window's corner.
    ASSERT_EQ(sim_options.origin_x, board_state().origin_x);
    ASSERT_EQ(sim_options.origin_y, board_state().origin_y);
    ASSERT_NE(board_state().origin_x, 0);

    // Play from the menu, three towers set by mouse, then every wave called
    // by key a few frames apart until the game is over.
    commands::ShowMenuFormCommand().execute();
    key(platform::vk::return_key);
    run_pending();
    ASSERT_NO_THROW(current<GameForm::screen>());
    build_by_mouse('1', 13, 4);
    build_by_mouse('2', 7, 9);
    build_by_mouse('4', 16, 16);
    ASSERT_EQ(game->towers.towers.size(), 3u);
    for (int i = 0; i < 120; ++i)
        frame();
    for (int wave = 0; wave < 40 && !host.pending; ++wave) {
        key('N');
        for (int i = 0; i < 15 && !host.pending; ++i)
            frame();
    }
    frames_to_the_end(20000);
    ASSERT_EQ(watching.ends.size(), 1u);
    run_pending();
    const game_over_result played = current<gameOverForm::screen>().result;
    ASSERT_GE(played.file_index, 0) << "a ranked game writes its replay";
    const final_state on_screen = watching.ends[0];
    EXPECT_GT(on_screen.waves, 5);

    drop_the_screens_game();
    const std::string file = (settings() / ("replay_0_" + std::to_string(played.file_index) + ".txt")).string();
    for (bool fast : {false, true}) {
        sim::result r;
        std::string error;
        ASSERT_TRUE(sim::run_replay(sim_options, file, fast, r, error)) << error;
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(of_result(r), on_screen) << (fast ? "fast" : "normal");
    }
    make_game();
}

TEST_F(replay_agreement, a_headless_recording_replays_on_the_replay_screen_to_the_same_end)
{
    // A lost easy game with towers of three kinds, one upgraded and one sold.
    std::istringstream script_text(R"(0 build 13 4 0
0 build 7 9 1
0 wave
60 build 16 16 3
80 upgrade 13 4
100 wave
200 wave
300 wave
340 sell 7 9
400 wave
500 wave
600 wave
700 wave
800 wave
)");
    const auto script = sim::parse_script(script_text);
    const std::string file = (settings() / "replay_0_7.txt").string();
    drop_the_screens_game();
    sim::result recorded;
    std::string error;
    sim_options.seed = 4242;
    ASSERT_TRUE(sim::run_recorded(sim_options, script, file, recorded, error)) << error;
    ASSERT_TRUE(recorded.ended);
    make_game();
    game->set_hooks(&watching);

    for (bool fast : {true, false}) {
        // The headless replay's state after each frame, at this pace.
        drop_the_screens_game();
        std::vector<std::uint64_t> headless;
        sim::result replayed;
        ASSERT_TRUE(sim::run_replay(sim_options, file, fast, replayed, error, [&](long, std::uint64_t h) {
            headless.push_back(h);
        })) << error;
        make_game();
        game->set_hooks(&watching);

        screens::post_show_replay(0, 7, fast);
        run_pending();
        ASSERT_NO_THROW(current<replay_game_form::screen>());
        std::vector<std::uint64_t> on_screen;
        while (!host.pending && on_screen.size() < 20000) {
            frame();
            on_screen.push_back(game_object::state_hash(*game));
        }
        ASSERT_FALSE(watching.ends.empty()) << (fast ? "fast" : "normal");
        EXPECT_EQ(watching.ends.back(), of_result(recorded)) << (fast ? "fast" : "normal");
        // Frame for frame the same game; the last frame ended it and reset
        // the screen's game, so its state is the one taken at the end above.
        ASSERT_EQ(on_screen.size(), headless.size());
        on_screen.pop_back();
        headless.pop_back();
        EXPECT_EQ(on_screen, headless) << (fast ? "fast" : "normal");
        run_pending();
    }
    EXPECT_EQ(watching.ends.size(), 2u);
}

// An easy game played by mouse in the real window (a sniper, a cannon and a
// frost tower, the next wave called 25 times): its hiscore row and the replay
// screen said 617 over 25 waves with an early-wave bonus of 587. The headless
// game once put the board at the window's corner and made 594 of it.
TEST_F(replay_agreement, a_game_recorded_in_the_window_replays_to_its_figures_headless_and_on_the_replay_screen)
{
    const fs::path fixture = test_support::source_dir() / "tests/screens/data/window_game_easy.txt";
    drop_the_screens_game();
    sim::result headless;
    std::string error;
    ASSERT_TRUE(sim::run_replay(sim_options, fixture.string(), true, headless, error)) << error;
    EXPECT_EQ(headless.score, 617);
    EXPECT_EQ(headless.bonus, 587);
    EXPECT_EQ(headless.wave_index, 25);
    EXPECT_EQ(headless.towers, 3);
    make_game();
    game->set_hooks(&watching);

    fs::copy_file(fixture, settings() / "replay_0_3.txt");
    screens::post_show_replay(0, 3, true);
    run_pending();
    frames_to_the_end(20000);
    ASSERT_EQ(watching.ends.size(), 1u);
    EXPECT_EQ(watching.ends[0], of_result(headless));
}

} // namespace
