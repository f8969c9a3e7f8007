/*
 * Keeps one default-constructed generator, made on the first call and shared by all callers.
 */
#include "screens/decoration_random.hpp"

namespace screens {

game_random::lcg& decoration_random()
{
    static game_random::lcg generator;
    return generator;
}

} // namespace screens
