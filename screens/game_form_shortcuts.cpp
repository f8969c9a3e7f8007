/*
 * Turns a key press on the game screen into a screen action: shortcut_for maps the key, and the
 * switch calls the same functions the rest of the screen uses. Key releases are ignored, and the
 * handler returns true whatever the key.
 */
#include "screens/game_form_shortcuts.hpp"

#include "game/game.hpp"
#include "screens/game_actions.hpp"
#include "screens/game_form.hpp"
#include "screens/game_form_buttons.hpp"
#include "screens/game_form_tabs.hpp"

namespace GameForm {

template <class M>
bool game_shortcuts_strategy::on_event(M& m, ev_key& k)
{
    if (k.action != notus::impl::key_action::down)
        return true;
    const shortcut_action a = shortcut_for(k.virtual_key, k.code);
    auto& g = the_game();
    switch (a.what) {
    case shortcut::next_wave:
        next_wave(m);
        break;
    case shortcut::menu:
        show_menu_later();
        break;
    case shortcut::clear_selection:
        m.clear_selection();
        break;
    case shortcut::choose_kind: {
        // choose_kind unticks the tabs, so the mark must come after it or it would be lost.
        choose_kind(m, a.kind);
        mark_tab(m, a.kind);
        break;
    }
    // The keys do what the buttons do, while the buttons are there to press.
    case shortcut::upgrade:
        if (!g.replay_playing && g.cursor.selected_tower())
            upgrade(m);
        break;
    case shortcut::sell:
        if (!g.replay_playing && g.cursor.selected_tower())
            sell(m);
        break;
    case shortcut::none:
        break;
    }
    return true;
}

// The template's body is in this source file, so it is instantiated here for the screen; otherwise
// the linker would find no definition.
template bool game_shortcuts_strategy::on_event<screen>(screen&, ev_key&);

} // namespace GameForm
