/*
 * Folds the counters, the random generator's state and the game objects into one 64-bit FNV-1a
 * value. The running value h carries all earlier input, so the order of the calls is part of the
 * result: swapping two of them, or adding one, changes the digest of the same game.
 */
#include "game/state_hash.hpp"

#include <bit>

#include "foundation/game_random.hpp"
#include "game/game.hpp"
#include "game/towers.hpp"

namespace game_object {

namespace {

struct fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Shifting takes the low byte first whatever the machine's byte order. The XOR comes before
    // the multiplication, as FNV-1a has it.
    void bytes(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    }
    void i(std::int64_t v) { bytes(static_cast<std::uint64_t>(v), 8); }
    // Hashes the bit pattern, so a difference in the last place already shows, and 0.0 and -0.0
    // differ.
    void d(double v) { bytes(std::bit_cast<std::uint64_t>(v), 8); }
};

} // namespace

std::uint64_t state_hash(const game& g)
{
    fnv f;
    f.i(g.lives);
    f.i(g.money);
    f.i(g.points.total);
    f.i(g.bonus);
    f.i(g.wave_index);
    f.i(g.wave_countdown);
    f.i(g.countdown_step);
    f.i(g.creatures.live_count);
    f.i(g.layout.entrances);
    f.i(game_random::thread_generator().state());
    for (const auto& r : g.creatures.cells)
        for (const auto& c : r.creatures) {
            f.i(c->cell.row);
            f.i(c->cell.column);
            f.i(c->life);
            f.i(c->gate);
            f.i(c->gate_state);
            f.i(c->slow_countdown);
            f.i(c->reveal_countdown);
            f.d(c->picture->x);
            f.d(c->picture->y);
            f.i(c->picture->facing);
            f.i(static_cast<std::int64_t>(c->route->size()));
        }
    for (const auto& t : g.towers.towers) {
        f.i(t->kind());
        f.i(t->cell.row);
        f.i(t->cell.column);
        f.i(t->level);
        f.i(t->state);
        f.i(t->timer);
        f.i(t->reload_counter);
        f.i(t->disabled);
        if (t->drawable)
            f.d(t->drawable->angle);
    }
    for (const auto& b : g.bullets) {
        f.d(b->picture->x);
        f.d(b->picture->y);
        f.i(b->damage);
    }
    for (const auto& e : g.range_effects) {
        f.i(e->cell.row);
        f.i(e->cell.column);
        f.i(e->timer);
    }
    // These two lists enter by length alone.
    f.i(static_cast<std::int64_t>(g.slowdown_effects.size()));
    f.i(static_cast<std::int64_t>(g.explosions.size()));
    return f.h;
}

} // namespace game_object
