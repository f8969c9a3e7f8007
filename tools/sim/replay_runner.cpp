/*
 * Plays one game without a window, either from a script that is recorded to a file or from a
 * replay file, and reports a hash for each frame. Both ways build the same game object, then share
 * one frame loop that differs only in what happens before each tick. The hooks catch the end of
 * the game and keep its result for the loop to pick up. Commands and board geometry live in
 * program-wide state, so setup, playing, saving and teardown must keep their order, and only one
 * game can run at a time.
 */
#include "tools/sim/replay_runner.hpp"

#include "game/board_geometry.hpp"
#include "game/commands.hpp"
#include "game/game.hpp"
#include "game/replay.hpp"
#include "game/state_hash.hpp"
#include "platform/folders.hpp"
#include "tools/tool_main/tool_main.hpp"

#include <filesystem>

namespace sim {

namespace {

// Records the game's own actions; the end of the game is only noted, so the
// simulation never touches a player's hiscores.
class replay_hooks : public game_object::game_hooks {
public:
    // The leading colons pick the free function; without them the method would call itself without
    // end.
    void record_next_wave() override { ::record_next_wave(); }
    void record_build(int row, int column, int kind) override { record_build_tower(row, column, kind); }
    void game_over(game_object::game& g) override
    {
        ended = true;
        // The figures and hash are taken at the moment the game ends, so whatever the rest of that
        // tick does cannot alter them.
        fill_result(g, r);
        r.last_hash = game_object::state_hash(g);
    }
    bool ended = false;
    result r;
};

// Runs frames until the game ends or the frame limit; `before_frame` may act
// on the game first.
template <class BeforeFrame>
result run_frames(const options& o, game_object::game& g, replay_hooks& hooks, BeforeFrame before_frame,
                  const std::function<void(long, std::uint64_t)>& per_frame)
{
    std::uint64_t chain = 0xcbf29ce484222325ull;
    long frame = 0;
    std::uint64_t last = 0;
    // A negative limit means no limit. A limit of 0 plays nothing and returns a last hash of 0 and
    // the chain's starting value.
    while (o.max_ticks < 0 || frame < o.max_ticks) {
        before_frame(frame);
        replay_tick();
        ++frame;
        const std::uint64_t h = hooks.ended ? hooks.r.last_hash : game_object::state_hash(g);
        // The multiplication after each XOR makes the chain depend on the order of the hashes, not
        // just on which ones occurred.
        chain = (chain ^ h) * 0x100000001b3ull;
        if (per_frame)
            per_frame(frame, h);
        last = h;
        // Tested after the report, so the frame that ends the game is still counted and hashed.
        if (hooks.ended)
            break;
    }
    result r = hooks.r;
    if (!hooks.ended) {
        fill_figures(g, r);
    }
    r.last_hash = last;
    r.ticks = frame;
    r.chain_hash = chain;
    return r;
}

struct sim_game {
    // The board geometry comes first: the game is built for it.
    explicit sim_game(const options& o) : board(o)
    {
        g.build_waves();
        g.build_tower_models();
        g.set_hooks(&hooks);
        g.select_wave_block(o.difficulty);
        g.difficulty = o.difficulty;
        processor::reset();
    }
    ~sim_game()
    {
        processor::reset();
        g.reset();
    }
    // Members are built in this order and destroyed in reverse, so the geometry is in place before
    // the game and outlives it. The destructor's body resets the game while the hooks it points to
    // still exist.
    board_setup board;
    draw::scoped_draw_list list;
    game_object::game g;
    replay_hooks hooks;
};

} // namespace

bool run_recorded(const options& o, const std::vector<command>& script, const std::string& replay_path, result& r,
                  std::string& error, const std::function<void(long, std::uint64_t)>& per_frame)
{
    {
        sim_game s(o);
        commands::begin_recorded_game(static_cast<std::int32_t>(o.seed));
        s.g.paused = false;
        std::size_t next = 0;
        r = run_frames(
            o, s.g, s.hooks,
            [&](long frame) {
                // Applies all commands that are due, so several can share a tick: ticks 0, 0 and 5
                // run two before the first frame and one before the sixth. The script must be
                // sorted by tick, as a late command holds back those behind it.
                while (next < script.size() && script[next].tick <= frame)
                    apply(s.g, script[next++], true);
            },
            per_frame);
        // This refers to the shared state, which the destructor of the game resets, so the file
        // has to be written inside this block.
        const processor::processor_state& recorded = processor::state();
        if (!tools::write_output(
                replay_path,
                processor::write_commands(recorded.record_list, recorded.file_header, board_state().margin), error))
            r = {};
    }
    game_object::reset_game_statics();
    // Success is judged by the text alone, so the caller must pass in an empty error string.
    return error.empty();
}

bool run_replay(const options& o, const std::string& replay_path, bool fast, result& r, std::string& error,
                const std::function<void(long, std::uint64_t)>& per_frame)
{
    {
        sim_game s(o);
        const processor::read_status status =
            processor::deserialize(platform::from_path(replay_path), board_state().margin);
        // A partly read file is still played: the result is filled in, yet the function returns
        // false with the reason in the error.
        if (!status.complete)
            error = replay_path + ": " + status.error;
        commands::start_playback();
        s.g.replay_playing = true;
        s.g.fast_replay = fast;
        s.g.paused = false;
        r = run_frames(
            o, s.g, s.hooks, [](long) {}, per_frame);
    }
    game_object::reset_game_statics();
    return error.empty();
}

bool difficulty_from_replay_name(const std::string& replay_path, int& difficulty)
{
    const std::string name = std::filesystem::path(replay_path).filename().string();
    const std::string prefix = "replay_", suffix = ".txt";
    // The shortest name that passes has 7 + 3 + 4 = 14 characters, as in "replay_0_1.txt".
    // Checking the length first keeps the subtractions here and below from wrapping round.
    if (name.size() < prefix.size() + 3 + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t gap = middle.find('_');
    // One digit, then an index of digits alone: "replay_01_2.txt" or
    // "replay_0_2 copy.txt" are not names the game writes.
    if (gap != 1 || middle[0] < '0' || middle[0] > '3' || gap + 1 == middle.size())
        return false;
    for (std::size_t i = gap + 1; i < middle.size(); ++i)
        if (middle[i] < '0' || middle[i] > '9')
            return false;
    difficulty = middle[0] - '0';
    return true;
}

} // namespace sim
