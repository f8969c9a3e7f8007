#pragma once
// What the game world asks of the program around it: sounds, the game
// screen's feedback, repainting and the command recording. The game runs
// headless without any of them; the program installs its own.
namespace game_object {

class game;

// Sound numbers of the effects table.
namespace sound {
enum : int {
    creature_die = 0,
    explosion = 1,
    sniper_fire = 2,
    range_fire = 3,
    rocket_fire = 4,
    slowdown_fire = 5,
    air_fire = 6,
    radar_fire = 7,
    earthquake_fire = 8,
    creature_rich_dest = 9,
    next_level = 10,
    create_tower = 11,
    upgrade_tower = 12,
    sell_tower = 13,
    gameover = 14,
    congratulation = 15,
};
}

// The game screen's notices: the game world posts 0, 4, 5, 6 and 7; the
// screen's own views raise 1 and 2; nothing raises 3.
namespace screen_code {
enum : int {
    board_click = 0,
    creature_gone = 1,   // the creature info found no living selected creature
    right_click = 2,     // on the board: the selection is cleared
    show_tower_info = 3, // the tower info in place of the other panels
    creature_selected = 4,
    tower_selected = 5,
    tower_sold = 6,
    // A sale of the selected tower played back: the screen clears the
    // tower away as it does at the player's own sale, there and then.
    selected_tower_sale_played_back = 7,
};
}

class game_hooks {
public:
    virtual ~game_hooks() = default;
    virtual void play_effect(int /*sound*/) {}
    // Posted to the game screen (WM_USER+5 with the code); handled after the
    // current operation returns, in posting order.
    virtual void post_code(int /*code*/) {}
    virtual void show_blocked_notice() {}
    virtual void hide_upgrade_button() {}
    // The whole window is repainted at the next frame.
    virtual void mark_window_dirty() {}
    // Command recording of the live game.
    virtual void record_next_wave() {}
    virtual void record_build(int /*row*/, int /*column*/, int /*kind*/) {}
    // The game has ended; the game is reset right after this returns.
    virtual void game_over(game&) {}
};

// Sprite sizes that the game world copies into its drawables; the skin
// fills them once it is rendered. The defaults serve a headless game.
struct sprite_strip {
    int frame_size = 16;
    int frame_count = 1;
};

struct sprite_metrics {
    sprite_strip creatures[8];
    sprite_strip invisible_creature;
    int explosion_frames = 8;
    int rotating_tower_frames = 180;
    int air_tower_frames = 8;
    int earthquake_tower_frames = 8;
    int radar_tower_frames = 8;
};

sprite_metrics& sprites();

} // namespace game_object
