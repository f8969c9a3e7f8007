#pragma once
// The glyphs of glyphs.dat that the screens draw, by name: the one table of
// their numbers (the install check asks for every one of them).
#include "game/tower_data.hpp"
#include "resource_manager/resource_names.hpp"

#include <array>
#include <cstddef>

namespace screens::glyph {

// A glyph button's face and its pressed face.
struct button_faces {
    int face;
    int pressed;
};

inline constexpr button_faces menu{100, 101};

// The tower tabs, in the order of the tower kinds.
inline constexpr std::array<int, game_object::tower_kind_count> tower_tabs = {150, 170, 180, 190, 200, 210, 220};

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

// Every glyph above, gathered from the tables themselves.
inline constexpr auto all = [] {
    std::array<int, 2 + tower_tabs.size() + 2 * replay_buttons.size()> ids{};
    std::size_t n = 0;
    auto add = [&](button_faces b) {
        ids[n++] = b.face;
        ids[n++] = b.pressed;
    };
    add(menu);
    for (const int tab : tower_tabs)
        ids[n++] = tab;
    for (const placed_button& b : replay_buttons)
        add(b.faces);
    return ids;
}();

} // namespace screens::glyph
