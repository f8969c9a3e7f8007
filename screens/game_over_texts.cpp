/*
 * Turns a finished game's result into label strings, with words from the resources and figures as
 * plain decimals.
 */
#include "screens/game_over_texts.hpp"

#include "resource_manager/resource_manager.hpp"
#include "game/game_over.hpp"

#include <cstdint>

namespace gameOverForm {

namespace {
std::u16string decimal(std::int64_t v)
{
    // Digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}
} // namespace

result_texts texts_for(const game_over_result& r)
{
    result_texts t;
    t.title = ResourceManager::GetString(r.won ? res::text::you_won : res::text::game_over);
    t.difficulty = ResourceManager::GetString(
        res::text::nth(res::text::difficulty_easy, res::text::difficulty_expert, r.difficulty));
    t.waves = decimal(r.waves_launched);
    t.points = decimal(r.points);
    t.bonus = decimal(r.bonus);
    t.life_bonus = decimal(r.life_bonus);
    // The first operand is widened, so the sum is done in 64 bits.
    t.total = decimal(static_cast<std::int64_t>(r.points) + r.bonus + r.life_bonus);
    // Row 0 counts as entered; only a negative row does not.
    t.can_publish = r.hiscore_row >= 0;
    return t;
}

} // namespace gameOverForm
