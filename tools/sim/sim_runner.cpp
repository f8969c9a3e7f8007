/*
 * Plays one game from a script with no window and reports how it ended. Script text becomes
 * commands whose verbs, argument counts and tower kinds are already checked, and the run loop
 * hands each one to the game just before the tick it is due. After every tick the game's state is
 * hashed and folded into a running chain, so two runs can be compared tick by tick or by one
 * number. The board geometry and sprite figures are global state, borrowed for the length of a run
 * and then put back. A hook on the game catches the final figures at the moment the game ends.
 */
#include "tools/sim/sim_runner.hpp"

#include <locale>
#include <sstream>
#include <stdexcept>

#include "game/board_geometry.hpp"
#include "foundation/game_random.hpp"
#include "game/game.hpp"
#include "game/replay.hpp"
#include "game/state_hash.hpp"
#include "game/tower_data.hpp"
#include "platform/folders.hpp"

namespace sim {

namespace {

struct verb_info {
    const char* name;
    std::size_t args;
};
// The parser accepts exactly these verbs and argument counts. A verb added here also needs a
// branch in apply, which silently does nothing for a name it does not know.
const verb_info verbs[] = {{"kind", 1},    {"hide", 0}, {"click", 2}, {"build", 3},
                           {"upgrade", 2}, {"sell", 2}, {"wave", 0},  {"hint", 2}};

// Keeps its own copy of the result, because by the time tick() returns to the run loop the game
// may no longer hold the figures it ended with.
class recorder : public game_object::game_hooks {
public:
    void game_over(game_object::game& g) override
    {
        ended = true;
        fill_result(g, r);
        // At game over, before the game resets itself: the same moment the
        // recording and the replay hash.
        r.last_hash = game_object::state_hash(g);
    }
    bool ended = false;
    result r;
};

} // namespace

void fill_figures(const game_object::game& g, result& r)
{
    r.lives = g.lives;
    r.money = g.money;
    r.score = g.points.total;
    r.bonus = g.bonus;
    r.wave_index = g.wave_index;
    r.towers = static_cast<int>(g.towers.towers.size());
}

void fill_result(const game_object::game& g, result& r)
{
    r.ended = true;
    r.won = g.lives > 0;
    fill_figures(g, r);
}

// Indexes the arguments without checking them, so a command not made by parse_script must already
// carry the count its verb needs.
void apply(game_object::game& g, const command& c, bool record)
{
    const auto& a = c.args;
    if (c.verb == "kind") {
        g.select_tower_type(a[0]);
        g.cursor.show(true);
    } else if (c.verb == "hide") {
        g.cursor.show(false);
    } else if (c.verb == "click") {
        if (record)
            record_board_click(a[0], a[1]);
        g.board_click({a[0], a[1]});
    } else if (c.verb == "build") {
        if (record)
            record_build_tower(a[0], a[1], a[2]);
        g.build_tower(a[0], a[1], a[2]);
    } else if (c.verb == "upgrade") {
        if (record)
            record_upgrade_tower(a[0], a[1]);
        g.upgrade_tower({a[0], a[1]});
    } else if (c.verb == "sell") {
        if (record)
            record_sell_tower(a[0], a[1]);
        g.start_sell_tower({a[0], a[1]});
    } else if (c.verb == "wave") {
        if (record)
            record_next_wave();
        g.start_next_wave();
    } else if (c.verb == "hint") {
        if (record)
            record_show_hint(a[0], a[1]);
    }
}

namespace {} // namespace

std::vector<command> parse_script(std::istream& in)
{
    std::vector<command> out;
    std::string line;
    int number = 0;
    long last_tick = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream s(line);
        command c;
        // A line without a leading number is skipped if it is blank or a comment. It needs a
        // second stream because the failed read leaves the first one unusable.
        if (!(s >> c.tick)) {
            std::string word;
            std::istringstream t(line);
            if (!(t >> word) || word[0] == '#')
                continue;
            throw std::invalid_argument("script line " + std::to_string(number) + ": no tick");
        }
        // The run loop stops at the first command that is not yet due, so it relies on this order.
        // Equal ticks are allowed and keep their script order; a negative first tick fails too, as
        // last_tick starts at 0.
        if (c.tick < last_tick)
            throw std::invalid_argument("script line " + std::to_string(number) + ": ticks must not go back");
        last_tick = c.tick;
        if (!(s >> c.verb))
            throw std::invalid_argument("script line " + std::to_string(number) + ": no command");
        const verb_info* info = nullptr;
        for (const auto& v : verbs)
            if (c.verb == v.name)
                info = &v;
        if (!info)
            throw std::invalid_argument("script line " + std::to_string(number) + ": unknown command " + c.verb);
        int v;
        while (s >> v)
            c.args.push_back(v);
        // Reading stops at the end of the line or at the first thing that is not an int. Only the
        // former sets eof, so "5 sell 3 4 x" is refused although two numbers were read.
        if (!s.eof() || c.args.size() != info->args)
            throw std::invalid_argument("script line " + std::to_string(number) + ": wrong arguments for " + c.verb);
        const bool names_kind = c.verb == "kind" || c.verb == "build";
        if (names_kind) {
            // Both verbs take the kind as their last argument.
            const int kind = c.args.back();
            if (kind < 0 || kind >= game_object::tower_kind_count)
                throw std::invalid_argument("script line " + std::to_string(number) + ": tower kind " +
                                            std::to_string(kind) + " is not one of 0 to " +
                                            std::to_string(game_object::tower_kind_count - 1));
        }
        out.push_back(std::move(c));
    }
    return out;
}

bool parse_area(const std::string& text, options& o, std::string& error)
{
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string rest;
    // The last read must fail: "308x364" passes, while "308x364x2" leaves text over and is
    // refused.
    if (!(in >> w >> x >> h) || x != 'x' || (in >> rest)) {
        error = "--area takes WxH, for example 308x364";
        return false;
    }
    if (w < 1 || h < 1 || w > platform::max_window_size || h > platform::max_window_size) {
        error =
            "the board area must be 1 to " + std::to_string(platform::max_window_size) + " pixels a side, not " + text;
        return false;
    }
    o.area_width = w;
    o.area_height = h;
    return true;
}

// The members copy the current globals before the body changes them.
board_setup::board_setup(const options& o)
    : kept(board_state())
    , kept_explosion_frames(game_object::sprites().explosion_frames)
{
    set_up_board_for_area(o.area_width, o.area_height);
    board_state().origin_x = o.origin_x;
    board_state().origin_y = o.origin_y;
    if (o.explosion_frames > 0)
        game_object::sprites().explosion_frames = o.explosion_frames;
}

board_setup::~board_setup()
{
    board_state() = kept;
    game_object::sprites().explosion_frames = kept_explosion_frames;
}

result run(const options& o, const std::vector<command>& script,
           const std::function<void(long, std::uint64_t)>& per_tick)
{
    // Declared before the game so that it is destroyed after it: the geometry stays in place for
    // the game's whole life.
    board_setup board(o);
    draw::scoped_draw_list list;
    game_object::game g;
    g.build_waves();
    g.build_tower_models();
    recorder hooks;
    g.set_hooks(&hooks);

    g.select_wave_block(o.difficulty);
    g.difficulty = o.difficulty;
    g.game_started = true;
    // Seeded after the set-up, so play starts from the same random state whatever the set-up drew.
    game_random::srand(o.seed);
    g.paused = false;

    result r;
    std::size_t next = 0;
    std::uint64_t chain = 0xcbf29ce484222325ull;
    long tick = 0;
    while (o.max_ticks < 0 || tick < o.max_ticks) {
        // A command for tick 0 runs before the first tick, and one for tick 5 after five ticks and
        // before the sixth. With max_ticks at 5 the latter is never carried out.
        while (next < script.size() && script[next].tick <= tick)
            apply(g, script[next++]);
        g.tick();
        ++tick;
        const std::uint64_t h = hooks.ended ? hooks.r.last_hash : game_object::state_hash(g);
        // The multiplication after each xor makes the result depend on the order of the hashes,
        // not just on their values.
        chain = (chain ^ h) * 0x100000001b3ull;
        if (per_tick)
            per_tick(tick, h);
        r.last_hash = h;
        if (hooks.ended)
            break;
    }
    if (hooks.ended) {
        const std::uint64_t last = r.last_hash;
        r = hooks.r;
        r.last_hash = last;
    } else {
        fill_figures(g, r);
    }
    // Set only now, because copying the hook's result over r would have wiped them.
    r.ticks = tick;
    r.chain_hash = chain;
    game_object::reset_game_statics();
    return r;
}

} // namespace sim
