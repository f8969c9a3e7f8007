#pragma once
// The action and key numbers of the mouse and key records that the controls
// look at.

namespace notus::ownerdraw {

enum mouse_action : int { mouse_move = 0, mouse_double_click = 2, mouse_down = 3, mouse_up = 4 };

enum key_code : int {
    key_tab = 2,
    key_return = 3,
    key_space = 5,
    key_home = 8,
    key_end = 9,
    key_left = 13,
    key_right = 14,
    key_up = 15,
    key_down = 16,
};

} // namespace notus::ownerdraw
