#pragma once
// The glyphs of glyphs.dat that the screens draw, by name: the one table of
// their numbers (the install check asks for every one of them).
#include "resource_manager/resource_names.hpp"

#include <array>

namespace screens::glyph {

inline constexpr int menu = 100;
inline constexpr int menu_pressed = 101;

// The tower tabs, in the order of the tower kinds.
inline constexpr std::array<int, 7> tower_tabs = {150, 170, 180, 190, 200, 210, 220};

// A glyph button's face and its pressed face.
struct button_faces {
    int face;
    int pressed;
};

// The replay's buttons (the hiscore map's too), left to right.
inline constexpr button_faces replay_pause{250, 251};
inline constexpr button_faces replay_play{252, 253};
inline constexpr button_faces replay_fast{254, 255};
struct placed_button {
    res::item_ref item;
    button_faces faces;
};
inline constexpr std::array<placed_button, 3> replay_buttons = {{{res::item::replay_pause, replay_pause},
                                                                 {res::item::replay_play, replay_play},
                                                                 {res::item::replay_fast, replay_fast}}};

// Every glyph above.
inline constexpr std::array<int, 15> all = {menu,
                                            menu_pressed,
                                            tower_tabs[0],
                                            tower_tabs[1],
                                            tower_tabs[2],
                                            tower_tabs[3],
                                            tower_tabs[4],
                                            tower_tabs[5],
                                            tower_tabs[6],
                                            replay_pause.face,
                                            replay_pause.pressed,
                                            replay_play.face,
                                            replay_play.pressed,
                                            replay_fast.face,
                                            replay_fast.pressed};

} // namespace screens::glyph
