#pragma once
// The screens' own random generator, for decoration only (the hiscore map's
// tower angles). Drawing from it never moves the game's sequence, so looking
// at a stored board in the middle of a game changes neither how that game
// goes on nor how its replay plays.
#include "foundation/game_random.hpp"

namespace screens {

game_random::lcg& decoration_random();

} // namespace screens
