#pragma once
// A 64-bit digest of everything that decides how a game goes on: counters,
// the random generator, creatures, towers, shots and effects. Two runs of the
// same game give the same digest tick by tick, on every build.
#include <cstdint>

namespace game_object {

class game;

std::uint64_t state_hash(const game& g);

} // namespace game_object
