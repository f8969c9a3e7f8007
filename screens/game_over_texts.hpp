#pragma once
// What the game over screen writes into its labels for a finished game.
#include <string>

struct game_over_result;

namespace gameOverForm {

struct result_texts {
    std::u16string title;      // text 203 won, 202 lost
    std::u16string difficulty; // the difficulty's name
    std::u16string waves;
    std::u16string points;
    std::u16string bonus;
    std::u16string life_bonus;
    std::u16string total;     // points + bonus + life bonus
    bool can_publish = false; // the game entered the hiscore table
};

result_texts texts_for(const game_over_result& r);

} // namespace gameOverForm
