/*
 * Each thread's sequence starts from seed 1, and srand restarts only the calling thread's.
 */
#include "foundation/game_random.hpp"

namespace game_random {

lcg& thread_generator()
{
    thread_local lcg generator{1};
    return generator;
}

void srand(std::uint32_t seed)
{
    thread_generator().seed(seed);
}

int rand()
{
    return thread_generator().next();
}

} // namespace game_random
