#pragma once
// The game font's boxes as the layout gives them, for the start-up and the
// tools and tests that load the fonts as the game does.
#include "graphics/fonts.hpp"

// The label box (item 1/5), the name area (item 2/10) and the board's cell
// size, which set_up_board() fixes first. A missing item throws
// std::invalid_argument.
font_boxes game_font_boxes();
