#pragma once
// The game screen's board: what its paint draws over the game world's draw
// list (the head-up counters, the keyboard cursor and the coming waves), the
// slow fade of the game music, and how mouse and keys become board clicks and
// cursor moves. The view types of the screen call these from their strategies.
#include <cstdint>

namespace game_object {
class game;
}

namespace GameForm {

// Fades the game music out during the first minutes of play: one volume step
// every 35 frames (1.4 s at 25 frames a second).
class music_fade {
public:
    // The fade starts from the music volume when sound is on, else from 0
    // (nothing to fade: the frames never touch the audio then).
    explicit music_fade(int start_volume) : volume_(start_volume > 0 ? start_volume : 0) {}

    struct step {
        bool set_volume = false; // set the music volume to `volume`
        int volume = 0;
        bool stop_music = false; // the fade has reached 0
    };
    // One frame.
    step on_frame();
    int volume() const { return volume_; }

private:
    int counter_ = 0;
    int volume_;
};

// The board, everything the draw list holds, the four counters and the
// keyboard cursor while it is shown, on the screen device in window
// coordinates.
void paint_board(const game_object::game& g);
// What paint_board would show, as one number: the draw list's look, the four
// counters and the keyboard cursor. The board repaints only when it changes.
std::uint64_t board_look(const game_object::game& g);
// One frame of the board's clock: every animation of the draw list advances
// once, unless the game stands still (paused), and the game (or the replay)
// steps on.
void board_frame(game_object::game& g);

// The strip of coming waves: the four waves after the next one, fading with
// distance, stacked up from the bottom of the strip's item (or leftwards from
// its left edge when it is wider than tall). The strip lies beside the board,
// outside the board view, so it is painted by a view of its own: the repaint
// pass clips every view to its own rectangle.
void paint_coming_waves(const game_object::game& g);
// The cover of the i-th coming wave (0 nearest): it fades with distance, but
// the farthest still reads against the strip's face.
constexpr int coming_wave_cover(int i)
{
    return 255 - 30 * i;
}
// What the strip shows, so its view repaints only when that changes: the wave
// index, or -1 when no wave is coming after the next one.
int coming_waves_key(const game_object::game& g);

// What a key on the board did.
enum class board_key_result { none, moved, focus_previous_group, focus_next_group, clicked };

// Arrow keys move the cursor inside rows and columns 1 to count - 1 and hand
// the focus on at the edges; Return and Space click the cursor's cell (the
// click is recorded first). Key codes are the framework's translated codes.
board_key_result board_key(game_object::game& g, int key_code);

// A mouse event in the board view's own coordinates. Returns true when it was
// a right-button event: the screen then clears the selection and nothing else
// happens. Moves and presses make the cursor follow; a release clicks.
bool board_mouse(game_object::game& g, int action, int button, int x, int y);

} // namespace GameForm
