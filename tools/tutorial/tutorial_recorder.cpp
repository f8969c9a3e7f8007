/*
 * Turns a parsed tutorial script into a recorded game and a report on how each action went. The
 * parser strips the seed line and leaves the other lines to the simulation's parser; the recorder
 * then steps a fresh game frame by frame, applies commands as they fall due and compares the board
 * before and after them. Wave calls, builds and the end of the game come back through a hooks
 * object. The board geometry has to be fixed before recording, and the processor state is global,
 * so it is reset before and after a run.
 */
#include "tools/tutorial/tutorial_recorder.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/commands.hpp"
#include "game/draw_list.hpp"
#include "game/game.hpp"
#include "game/replay.hpp"
#include "game/towers.hpp"
#include "platform/folders.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace tutorial {

namespace {

constexpr int tutorial_difficulty = 5;

// Records what the game does by itself (a wave called by the countdown) and
// notes the end; nothing is scored.
class hooks : public game_object::game_hooks {
public:
    // The leading :: matters: without it the name would find this member and call itself forever.
    void record_next_wave() override { ::record_next_wave(); }
    void record_build(int row, int column, int kind) override { record_build_tower(row, column, kind); }
    void game_over(game_object::game& g) override
    {
        // The outcome is copied here, at the moment the game ends, because the frame still runs to
        // its end afterwards.
        ended = true;
        won = g.lives > 0;
        lives = g.lives;
        money = g.money;
        wave_index = g.wave_index;
    }
    bool ended = false, won = false;
    int lives = 0, money = 0, wave_index = 0;
};

// The record list as a command file. Board clicks stay in it: the tutorial
// selects the towers it talks about, so its panel and buttons show, and the
// reader takes clicks like any other command.
std::string write_with_clicks(const commands::command_list& list, std::int32_t cell_offset)
{
    std::string out = "0\n";
    for (const auto& c : list)
        if (!c.empty())
            out += commands::command_word(c, cell_offset) + "\n";
    return out;
}

} // namespace

const game_object::tower_base* tower_on(const game_object::game& g, int row, int column)
{
    const auto t = g.towers.find_first({{row, column}});
    return t.get();
}

action_effect apply_and_check(game_object::game& g, const sim::command& c, long frame)
{
    // The effect starts as a success; only a failed comparison below clears it.
    action_effect e{frame, c.verb, c.args, true, {}};
    if (c.verb == "wave") {
        // A wave call counts only if it raises the bonus: 40 before and 40 after is reported as a
        // miss.
        const int bonus = g.bonus;
        sim::apply(g, c, true);
        if (g.bonus <= bonus)
            e = {frame, c.verb, c.args, false, "called with no bonus: the wave was due"};
        return e;
    }
    // Verbs such as hint leave here, so the cell arguments are read only for the four verbs that
    // have them.
    if (c.verb != "build" && c.verb != "upgrade" && c.verb != "sell" && c.verb != "click") {
        sim::apply(g, c, true);
        return e;
    }
    const int row = c.args[0], column = c.args[1];
    const game_object::tower_base* before = tower_on(g, row, column);
    // Level and state are copied before the command runs, since it may change or remove the tower.
    // Afterwards the old pointer is only tested for null.
    const int level = before ? before->level : -1;
    const int state = before ? before->state : -1;
    const int money = g.money;
    sim::apply(g, c, true);
    const game_object::tower_base* after = tower_on(g, row, column);
    auto fail = [&](std::string why) {
        e.took_effect = false;
        e.why = std::move(why) + " (money " + std::to_string(money) + ")";
    };
    if (c.verb == "build") {
        if (before)
            fail("the block is taken");
        else if (!after || after->cell.row != row || after->cell.column != column || after->kind() != c.args[2])
            fail("no tower was built (money short, or the block would close the path)");
    } else if (!before) {
        fail("no tower stands there");
    } else if (c.verb == "upgrade") {
        // Exactly one level more is required: a tower at level 1 must stand at 2 right after the
        // command.
        if (!after || after->level != level + 1)
            fail(state != 0 ? "the tower is still building" : "the level did not change");
    } else if (c.verb == "sell") {
        if (state != 0 || !after || after->state != 2)
            fail("the tower was not put up for sale");
    } else if (g.cursor.selected_tower().get() != after) {
        fail("the tower was not selected");
    }
    return e;
}

bool load_default_geometry(const std::u16string& resources_dat, const std::u16string& cache_path, std::string& error)
{
    int width = 480, height = 480;
    read_screen_size(width, height);
    if (!ResourceManager::Load(u"en", width, height, resources_dat, cache_path)) {
        error = ResourceManager::LoadError();
        return false;
    }
    fix_board_geometry();
    return true;
}

script parse(std::istream& in)
{
    script s;
    std::string line, rest;
    bool seeded = false;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') {
            rest += "\n";
            continue;
        }
        if (first == "seed") {
            // The wider type lets the range check see values beyond 31 bits; an accepted seed also
            // fits the signed cast made when recording starts.
            long long v = 0;
            if (seeded || !(words >> v) || v < 0 || v > 0x7fffffff)
                throw std::invalid_argument("tutorial script line " + std::to_string(number) + ": bad seed");
            s.seed = static_cast<std::uint32_t>(v);
            seeded = true;
            rest += "\n";
            continue;
        }
        rest += line + "\n";
    }
    if (!seeded)
        throw std::invalid_argument("tutorial script: no seed line");
    std::istringstream commands(rest);
    s.commands = sim::parse_script(commands);
    return s;
}

result record(const script& s, long max_frames, const std::function<void(long, const game_object::game&)>& per_frame)
{
    result r;
    {
        draw::scoped_draw_list list;
        game_object::game g;
        g.build_waves();
        g.build_tower_models();
        hooks h;
        g.set_hooks(&h);
        processor::reset();
        // As the new game screen starts the tutorial, then opens the recording
        // as every new game does: the seed first.
        g.difficulty = tutorial_difficulty;
        g.select_wave_block(tutorial_difficulty);
        commands::begin_recorded_game(static_cast<std::int32_t>(s.seed));
        g.paused = false;
        std::size_t next = 0;
        long last_hint = -1;
        while (!h.ended && r.frames < max_frames) {
            // Commands run before the tick of their frame, so tick 0 acts ahead of the first tick.
            // The list is taken in order: a later tick placed first holds back those behind it.
            while (next < s.commands.size() && s.commands[next].tick <= r.frames) {
                const sim::command& c = s.commands[next++];
                if (c.verb == "hint") {
                    ++r.hints;
                    // With hints at frames 100 and 400 and an end at 900, the stretches are 300
                    // and 500, so 500 is kept. Frames before the first hint do not count.
                    if (last_hint >= 0)
                        r.longest_stretch = std::max(r.longest_stretch, r.frames - last_hint);
                    last_hint = r.frames;
                }
                const action_effect e = apply_and_check(g, c, r.frames);
                if (e.verb != "hint")
                    r.actions.push_back(e);
            }
            replay_tick();
            ++r.frames;
            if (per_frame)
                per_frame(r.frames, g);
        }
        if (last_hint >= 0)
            r.longest_stretch = std::max(r.longest_stretch, r.frames - last_hint);
        r.ended = h.ended;
        r.won = h.won;
        r.lives = h.ended ? h.lives : g.lives;
        r.money = h.ended ? h.money : g.money;
        r.wave_index = h.ended ? h.wave_index : g.wave_index;
        // The record list is read out before the processor is reset.
        r.text = write_with_clicks(processor::state().record_list, board_state().margin);
        processor::reset();
        // The hooks object is declared after the game and so destroyed first; detaching it keeps
        // the game from holding a dangling pointer.
        g.set_hooks(nullptr);
    }
    // This stands outside the block so that the game and its draw list are already destroyed.
    game_object::reset_game_statics();
    return r;
}

} // namespace tutorial
