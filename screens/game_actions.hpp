#pragma once
// The game screen's player actions on the game: calling the next wave early,
// upgrading and selling the selected tower, and the keyboard shortcuts. Each
// action that changes the game is recorded before the game world carries it
// out, so that a replay repeats it; none acts while a replay plays.
#include <string>

namespace game_object {
class game;
}

namespace GameForm {

// What a shortcut key asks for.
enum class shortcut { none, next_wave, menu, clear_selection, choose_kind, upgrade, sell };

struct shortcut_action {
    shortcut what = shortcut::none;
    int kind = 0; // the tower kind of choose_kind (key '1' gives kind 0)
};

// The shortcut of a key-down: N or End, M or Home, the digits 0 to 7 (main
// row and keypad, which the framework hands over as '0' to '9'), U and S.
// `virtual_key` and `key_code` are the framework's key record fields.
shortcut_action shortcut_for(int virtual_key, int key_code);

// Calls the next wave now. Returns the seconds of early-call bonus to
// announce: 0 when nothing is to be shown (a replay plays, no wave was left,
// or the wave came in under a second early).
int next_wave_now(game_object::game& g);

// Upgrades or sells the selected tower. Nothing happens while a replay
// plays or without a selected tower, and a tower being sold is not upgraded;
// true when the action was recorded and handed to the game world.
bool upgrade_selected_tower(game_object::game& g);
bool sell_selected_tower(game_object::game& g);

// The early-wave bonus line: the caption, one space and the seconds.
std::u16string bonus_message(const std::u16string& caption, int seconds);

} // namespace GameForm
