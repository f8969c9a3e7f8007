#pragma once
// The game screen's keyboard shortcuts (shortcut_for says which key is
// which): each does what its button or tab does.
#include "screens/game_form_common.hpp"

namespace GameForm {

struct game_shortcuts_strategy {
    template <class M>
    bool on_event(M& m, ev_key& k);
};

} // namespace GameForm
