#pragma once
// The game's random generator: the classic linear congruential generator that
// replays and stored games were recorded with. Never the C library's rand():
// its sequence differs between libraries, and a replay is only a replay when
// every draw comes out the same.
#include <cstdint>

namespace game_random {

constexpr int rand_max = 0x7FFF;

// One generator; anything that draws outside the game (identities, decoration)
// keeps its own so the game's sequence is never disturbed.
class lcg {
public:
    explicit constexpr lcg(std::uint32_t seed = 1) : state_(seed) {}
    constexpr void seed(std::uint32_t s) { state_ = s; }
    constexpr int next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    constexpr std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_;
};

// The game's own generator, one per thread like the runtime's; the game world
// draws on the main thread only.
void srand(std::uint32_t seed);
int rand();
lcg& thread_generator();

} // namespace game_random
