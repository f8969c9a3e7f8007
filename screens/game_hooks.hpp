#pragma once
// The screens' answers to what the game world asks of the program: sounds,
// the game screen's notices and feedback, repainting, the recording of the
// game's own actions, and the game over screen at the end of a game.
#include "game/game_over.hpp"
#include "game/replay.hpp"

namespace screens {

class game_hooks : public recording_hooks, public game_over_poster {
public:
    game_hooks() : recording_hooks(this) {}
    void play_effect(int sound) override;
    void post_code(int code) override;
    void show_blocked_notice() override;
    void hide_upgrade_button() override;
    void mark_window_dirty() override;
    void post(const game_over_result& result) override;
    std::u16string player_name() const override;
};

} // namespace screens
