/*
 * Ticks and unticks the tower tabs and puts a chosen kind on the game's cursor; during a replay
 * the cursor is left alone.
 */
#include "screens/game_form_tabs.hpp"

#include "game/game.hpp"
#include "screens/game_form.hpp"
#include "screens/game_form_panels.hpp"

#include <cstddef>

namespace GameForm {

void Model::untick_tower_tabs()
{
    for (auto& t : tabs) {
        if (t && t->model().selected) {
            t->model().selected = false;
            t->window_object().dirty = 1;
        }
    }
}

void mark_tab(Model& m, int kind)
{
    // No bounds or null test is made: the kind must be a valid index and its tab must exist.
    auto& tab = m.tabs[static_cast<std::size_t>(kind)];
    tab->model().selected = true;
    tab->window_object().dirty = 1;
}

void choose_kind(Model& m, int kind)
{
    m.untick_tower_tabs();
    auto& g = the_game();
    if (g.replay_playing)
        return;
    g.select_tower_type(kind);
    g.cursor.show(true);
    m.hide_tower_buttons();
    show_tower_kind(m, kind);
}

} // namespace GameForm
