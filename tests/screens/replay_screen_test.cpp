// The replay screen played as a player meets it: a game played to its end
// and entered into the hiscores, then watched again from its replay file;
// replays that run out early or cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/game_random.hpp"
#include "game/state_hash.hpp"
#include "player_data/hiscore_table.hpp"
#include "screens/game_over_form.hpp"
#include "screens/game_start.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/replay_form.hpp"
#include "tests/drawables/paint_support.hpp"
#include "tests/screens/screen_fixture.hpp"
#include "tools/sim/sim_runner.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <type_traits>

namespace {

namespace fs = std::filesystem;

// How a game stood when it ended, taken just before the reset.
struct game_end {
    int lives = 0;
    int money = 0;
    int score = 0;
    std::uint64_t hash = 0;
    bool operator==(const game_end&) const = default;
};

class end_watching_hooks : public screens::game_hooks {
public:
    void game_over(game_object::game& g) override
    {
        ends.push_back({g.lives, g.money, g.points.total, game_object::state_hash(g)});
        screens::game_hooks::game_over(g);
    }
    std::vector<game_end> ends;
};

// An easy game lost quickly with some kills: a few snipers and every wave
// called at once.
constexpr const char* short_game = R"(0 build 9 5 0
0 build 9 9 0
0 build 13 7 0
0 wave
40 wave
80 wave
120 wave
160 build 17 5 0
200 wave
240 wave
280 wave
)";

using test_support::read_file;

using test_support::write_file;

class replay_screen : public screens_test::screen_flow {
protected:
    void SetUp() override
    {
        screen_flow::SetUp();
        game->set_hooks(&watching);
        ResourceManager::SetStrings({{200, u"Continue"},
                                     {201, u"Play"},
                                     {202, u"Game over"},
                                     {203, u"You won"},
                                     {204, u"Easy"},
                                     {406, u"Abandon the game?"},
                                     {407, u"Replay"},
                                     {408, u"The replay could not be read."}});
    }

    fs::path settings() const { return platform::to_path(get_settings_folder()); }

    // The short game played live as the game screen records it, tick by tick,
    // to its end; the game over screen it posts is then shown.
    game_over_result play_short_game()
    {
        game_random::srand(2026);
        NewGameForm::start_game(*game, 0, host.state.options);
        game->paused = false; // as the game screen leaves it
        std::istringstream in(short_game);
        const auto script = sim::parse_script(in);
        std::size_t next = 0;
        for (ticks_played = 0; !host.pending && ticks_played < 100000; ++ticks_played) {
            while (next < script.size() && script[next].tick <= ticks_played)
                sim::apply(*game, script[next++], true);
            replay_tick();
        }
        run_pending();
        return current<gameOverForm::screen>().result;
    }

    // Frames of the replay screen until the game over screen is posted.
    long watch_to_the_end(long limit)
    {
        long frames = 0;
        while (!host.pending && frames < limit) {
            frame();
            ++frames;
        }
        EXPECT_TRUE(host.pending) << "waited " << limit << " frames for the game to end and post the game over screen";
        return frames;
    }

    // The ticks the game has run since its recording began.
    static long recorded_ticks()
    {
        long n = 0;
        for (const auto& c : processor::state().record_list)
            c.visit([&](const auto& w) {
                if constexpr (std::is_same_v<std::decay_t<decltype(w)>, commands::wait_command>)
                    n += w.count + 1;
            });
        return n;
    }

    std::set<fs::path> settings_files() const
    {
        std::set<fs::path> files;
        for (const auto& e : fs::directory_iterator(settings()))
            files.insert(e.path().filename());
        return files;
    }

    // Posted now, taken by the next loop that reads the queue (a dialog's).
    void post_return()
    {
        platform::post_message(main, platform::msg::key_down, platform::vk::return_key, 1);
        platform::post_message(main, platform::msg::key_up, platform::vk::return_key,
                               platform::key_flags::previous_down | platform::key_flags::released | 1);
    }
    void post_click(int x, int y)
    {
        platform::post_message(main, platform::msg::lbutton_down, platform::mouse_flags::left,
                               platform::make_lparam(x, y));
        platform::post_message(main, platform::msg::lbutton_up, 0, platform::make_lparam(x, y));
    }
    static bool queue_is_empty()
    {
        platform::message m;
        return !platform::peek_message(m);
    }

    // A game of our own in progress, left for the menu, as when the player
    // went to look at the hiscores in the middle of it.
    void leave_a_game_in_progress()
    {
        game_random::srand(77);
        NewGameForm::start_game(*game, 0, host.state.options);
        game->paused = false;
        sim::apply(*game, {0, "build", {9, 5, 0}}, true);
        sim::apply(*game, {0, "wave", {}}, true);
        for (int i = 0; i < 50; ++i)
            replay_tick();
        game->paused = true;
        game->fast_replay = false;
        commands::ShowMenuFormCommand().execute();
    }

    end_watching_hooks watching;
    long ticks_played = 0;
};

TEST_F(replay_screen, a_ranked_game_replays_fast_to_the_same_end)
{
    const game_over_result played = play_short_game();
    ASSERT_EQ(watching.ends.size(), 1u);
    ASSERT_EQ(played.hiscore_row, 0);
    ASSERT_GT(played.points, 0);

    // The entry on top of the easy table names the replay file.
    hiscore_table table(0);
    table.load(board_state().margin);
    ASSERT_EQ(table.records.size(), 1u);
    const std::int32_t file_index = table.records.begin()->second.file_index;
    EXPECT_EQ(file_index, played.file_index);
    const std::string table_bytes = read_file(settings() / "hiscore_0.xml");

    screens::post_show_replay(0, file_index, true);
    run_pending();
    auto& s = current<replay_game_form::screen>();
    EXPECT_TRUE(s.exit_button->window_object().focused);
    EXPECT_TRUE(game->replay_playing);
    EXPECT_TRUE(game->fast_replay);
    EXPECT_FALSE(game->paused);

    // Six recorded ticks a frame from the first frame on, without a click.
    const long frames = watch_to_the_end(20000);
    ASSERT_EQ(watching.ends.size(), 2u);
    EXPECT_LE(frames, ticks_played / 6 + 2);
    EXPECT_EQ(watching.ends[1], watching.ends[0]);

    // The replayed end is shown but never scored.
    run_pending();
    const auto& again = current<gameOverForm::screen>().result;
    EXPECT_EQ(again.hiscore_row, -1);
    EXPECT_EQ(again.file_index, -1);
    EXPECT_EQ(read_file(settings() / "hiscore_0.xml"), table_bytes);
}

TEST_F(replay_screen, pause_play_and_fast_set_the_pace_and_exit_ends_the_replay)
{
    const game_over_result played = play_short_game();
    screens::post_show_replay(0, played.file_index, false);
    run_pending();
    EXPECT_FALSE(game->fast_replay);

    struct step {
        int x, y; // the button clicked
        long ticks_per_frame;
        bool fast_after;
    };
    // Pause, play, fast, pause (fast kept), fast again, play.
    const step steps[] = {{350, 400, 0, false}, {395, 400, 1, false}, {440, 400, 6, true},
                          {350, 400, 0, true},  {440, 400, 6, true},  {395, 400, 1, false}};
    for (const auto& st : steps) {
        click(st.x, st.y);
        const long before = recorded_ticks();
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_EQ(recorded_ticks() - before, 3 * st.ticks_per_frame) << st.x;
        EXPECT_EQ(game->fast_replay, st.fast_after) << st.x;
    }

    // Exit: the replayed game is abandoned and the hiscores come back.
    click(400, 450);
    EXPECT_FALSE(game->game_started);
    EXPECT_FALSE(game->replay_playing);
    ASSERT_TRUE(host.pending);
    run_pending();
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(watching.ends.size(), 1u);
    // The list of the replayed game's difficulty, its row highlighted.
    auto& list = current<hiscore_form::screen>();
    EXPECT_EQ(list.shown_difficulty, 0);
    ASSERT_FALSE(list.rows.empty());
    EXPECT_TRUE(list.rows[0]->model().highlight);
}

// The strip of coming waves stands beside the next wave's picture on the
// replay screen as on the game screen, and empties with the last wave.
TEST_F(replay_screen, the_coming_waves_show_beside_the_next_wave_as_on_the_game_screen)
{
    const game_over_result played = play_short_game();
    // The fixture's strip: right of the next wave, taller than wide.
    const ItemConfig& item = ResourceManager::GetItemConfig(res::item::game_coming_waves);
    background_surface() = std::make_shared<notus::traits::device::offscreen>(480, 480);
    background_surface()->clear(agg::rgba8(30, 140, 20, 255));

    screens::post_show_replay(0, played.file_index, false);
    run_pending();
    auto& s = current<replay_game_form::screen>();
    ASSERT_TRUE(s.coming_waves);
    const auto& w = s.coming_waves->window_object();
    EXPECT_EQ(std::vector<int>({w.left, w.top, w.right, w.bottom}),
              std::vector<int>({item.left, item.top, item.right, item.bottom}));
    // The opening reveal is over after a dozen frames.
    for (int i = 0; i < 14; ++i)
        frame();
    // Every sprite of the fixture is blue 60 (the invisible creature's 99),
    // at full cover for the first of the coming waves.
    const int x = item.left + 7, y = item.bottom - 7;
    const int blue = paint_test::at(screen(), x, y).b;
    EXPECT_TRUE(blue == 60 || blue == 99) << blue;

    game->wave_index = static_cast<int>(game->current_waves->size()) - 1;
    frame();
    frame();
    const agg::rgba8 face = GameForm::coming_waves_face;
    EXPECT_EQ(paint_test::at(screen(), x, y), (paint_test::pixel{face.b, face.g, face.r, 255}));
    background_surface().reset();
}

TEST_F(replay_screen, a_replay_that_runs_out_goes_on_live_but_never_scores)
{
    const game_over_result played = play_short_game();
    // The file without its last word, the long wait to the end: the playback
    // runs out a few waves in and the game goes on with nobody playing.
    const fs::path file = settings() / platform::to_path(replay_file_name(0, played.file_index));
    std::string text = read_file(file);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    text.erase(text.find_last_of('\n') + 1);
    write_file(settings() / platform::to_path(replay_file_name(0, 7)), text);
    const std::string table_bytes = read_file(settings() / "hiscore_0.xml");
    const auto files = settings_files();

    screens::post_show_replay(0, 7, true);
    run_pending();
    for (int i = 0; i < 200 && game->replay_playing; ++i)
        frame();
    EXPECT_FALSE(game->replay_playing);
    EXPECT_TRUE(game->game_started);
    watch_to_the_end(20000);
    ASSERT_EQ(watching.ends.size(), 2u);

    run_pending();
    const auto& result = current<gameOverForm::screen>().result;
    EXPECT_GT(result.points, 0);
    EXPECT_EQ(result.hiscore_row, -1);
    EXPECT_EQ(result.file_index, -1);
    EXPECT_EQ(read_file(settings() / "hiscore_0.xml"), table_bytes);
    EXPECT_EQ(settings_files(), files);
}

TEST_F(replay_screen, a_replay_file_that_cannot_be_played_is_refused_with_a_message)
{
    struct bad_file {
        const char* what;
        std::int32_t index;
        const char* text; // nullptr: what stands there is made below
    };
    const bad_file cases[] = {
        {"missing", 11, nullptr},
        {"a FIFO", 19, nullptr},
        {"a folder", 20, nullptr},
        {"cut to one digit", 21, "5"},
        {"empty", 12, ""},
        {"header only", 13, "5\n"},
        {"no header", 14, "seven 7,5 1,30\n"},
        {"damaged word", 15, "5\n7,5\n1,x\n2\n"},
        {"unknown command", 16, "5\n7,5\n9,1\n"},
        {"cell off the board", 17, "5\n7,5\n3,400,2,0\n"},
        {"binary", 18, "\x01\x02\xff\xfe"},
    };
    // Opened the ordinary way, a FIFO nobody writes to would hold the game.
    ASSERT_EQ(::mkfifo((settings() / platform::to_path(replay_file_name(0, 19))).c_str(), 0600), 0);
    fs::create_directory(settings() / platform::to_path(replay_file_name(0, 20)));
    leave_a_game_in_progress();
    auto* menu = host.current.get();
    const std::uint64_t hash = game_object::state_hash(*game);
    const auto recorded = processor::state().record_list.size();

    for (const auto& c : cases) {
        if (c.text)
            write_file(settings() / platform::to_path(replay_file_name(0, c.index)), c.text);
        post_return(); // the OK of the notice
        screens::post_show_replay(0, c.index, true);
        run_pending();
        EXPECT_TRUE(queue_is_empty()) << c.what << ": no notice took the OK";
        EXPECT_EQ(host.current.get(), menu) << c.what;
        EXPECT_FALSE(host.pending) << c.what;
        EXPECT_TRUE(game->game_started) << c.what;
        EXPECT_FALSE(game->replay_playing) << c.what;
        EXPECT_FALSE(game->fast_replay) << c.what;
        EXPECT_EQ(processor::state().record_list.size(), recorded) << c.what;
        EXPECT_EQ(game_object::state_hash(*game), hash) << c.what;
        drain();
    }
}

// A flood of commands no game records, as a hostile hand writes it: a seed,
// then "call the next wave" again and again, never a wait. The file at its
// size cap is refused at once (its reading stops at the bound); a flood
// within the bound plays a share of it per frame. Neither holds the window for a second (each took 18 s and more
// before: the flood was read and played in one go).
TEST_F(replay_screen, a_flood_of_commands_never_holds_the_window_for_a_second)
{
    // What the game spends, not the clock (see test_support::cpu_bound).
    using test_support::costs_within;
    // Milliseconds in the optimised build, up to about a tenth of a second
    // in the sanitizer build.
    constexpr test_support::cpu_bound step_bound{1.0, 10.0};
    // `spacing` bytes of line breaks behind each command.
    const auto flood = [](std::size_t bytes, std::size_t spacing = 1) {
        std::string text = "5\n7,5\n";
        text.reserve(bytes);
        while (text.size() + 1 + spacing <= bytes)
            text += "2" + std::string(spacing, '\n');
        return text;
    };
    write_file(settings() / platform::to_path(replay_file_name(0, 0)), flood(processor::max_command_file_size));
    write_file(settings() / platform::to_path(replay_file_name(0, 1)), flood(2 * processor::max_command_count));
    // The same bytes as the file at its cap, with only as many commands as
    // a file may hold: what reading the other may cost before it stops.
    write_file(
        settings() / platform::to_path(replay_file_name(0, 2)),
        flood(processor::max_command_file_size, processor::max_command_file_size / processor::max_command_count));

    const double ordinary =
        test_support::cpu_seconds_of([] { EXPECT_TRUE(replay_game_form::read_stored_replay(0, 2).usable()); });
    const double at_cap =
        test_support::cpu_seconds_of([] { EXPECT_FALSE(replay_game_form::read_stored_replay(0, 0).usable()); });
    EXPECT_TRUE(test_support::cpu_within_ordinary(at_cap, ordinary, {0.05, 0.5})) << "the file at its cap";
    post_return(); // the OK of the notice
    screens::post_show_replay(0, 0, true);
    run_pending();
    EXPECT_FALSE(game->replay_playing) << "refused";
    drain();

    screens::post_show_replay(0, 1, true);
    EXPECT_TRUE(costs_within(step_bound, [&] { run_pending(); })) << "the flood's start";
    ASSERT_TRUE(game->replay_playing);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(costs_within(step_bound, [&] { frame(); })) << "frame " << i;
    EXPECT_TRUE(game->replay_playing) << "the flood is still being played";
}

TEST_F(replay_screen, a_game_in_progress_is_ended_only_when_the_player_confirms)
{
    const game_over_result played = play_short_game();
    leave_a_game_in_progress();
    auto* menu = host.current.get();
    const std::uint64_t hash = game_object::state_hash(*game);
    const auto recorded = processor::state().record_list.size();

    // Cancel: the game stays as it stood, at its own speed.
    post_click(300, 297);
    screens::post_show_replay(0, played.file_index, true);
    run_pending();
    EXPECT_TRUE(queue_is_empty());
    EXPECT_EQ(host.current.get(), menu);
    EXPECT_FALSE(game->fast_replay);
    EXPECT_FALSE(game->replay_playing);
    EXPECT_EQ(processor::state().record_list.size(), recorded);
    EXPECT_EQ(game_object::state_hash(*game), hash);

    // OK: the game is abandoned and the replay plays fast from its start.
    post_return();
    screens::post_show_replay(0, played.file_index, true);
    run_pending();
    EXPECT_TRUE(queue_is_empty());
    ASSERT_NE(host.current.get(), menu);
    EXPECT_TRUE(game->replay_playing);
    EXPECT_TRUE(game->fast_replay);
    EXPECT_TRUE(game->started_as_playback);
    watch_to_the_end(20000);
    ASSERT_EQ(watching.ends.size(), 2u);
    EXPECT_EQ(watching.ends[1], watching.ends[0]);
}

} // namespace
