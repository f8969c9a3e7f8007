/*
 * Keeps the info panels, the name strip, the tower buttons and the tab marks in step with the
 * game's cursor. When the whole state is shown again, a selected tower comes first, then a kind
 * chosen for building, then a selected creature, and last the under-object panel. The functions
 * read the shared cursor, show one panel, hide the other two and rewrite the name strip.
 */
#include "screens/game_form_panels.hpp"

#include "game/game.hpp"
#include "game/towers.hpp"
#include "resource_manager/resource_manager.hpp"
#include "screens/game_form.hpp"

namespace GameForm {

void Model::clear_selection()
{
    auto& cursor = the_game().cursor;
    cursor.clear_tower();
    cursor.clear_creature();
    cursor.show(false);
    untick_tower_tabs();
    show_under_object_panel(*this);
    hide_tower_buttons();
    focus(board_window());
}

void show_under_object_panel(Model& m)
{
    hide(m.tower_info);
    hide(m.creature_info);
    show(m.under_object_info);
    m.name_strip->model().mode = name_mode::none;
    m.name_strip->window_object().dirty = 1;
}

void show_tower_kind(Model& m, int kind)
{
    show(m.tower_info);
    // The panel may already be on show for another kind or tower, so its figures have to be drawn
    // again.
    m.tower_info->window_object().dirty = 1;
    hide(m.creature_info);
    hide(m.under_object_info);
    auto& strip = m.name_strip->model();
    strip.mode = name_mode::tower;
    strip.text_number = res::text::nth(res::text::first_tower_name, res::text::last_tower_name, kind);
    strip.name = ResourceManager::GetString(strip.text_number);
    m.name_strip->window_object().dirty = 1;
}

void refresh_from_selection(Model& m)
{
    auto& g = the_game();
    // A selected tower or a shown build cursor keeps its own panel; only a creature or an empty
    // selection is dealt with below.
    if (g.cursor.selected_tower() || g.cursor.shown)
        return;
    m.hide_tower_buttons();
    auto& strip = m.name_strip->model();
    if (const auto& cr = g.cursor.selected_creature()) {
        hide(m.tower_info);
        show(m.creature_info);
        hide(m.under_object_info);
        strip.mode = name_mode::creature;
        // The picture test also guards the read of creature_type behind it.
        strip.text_number = cr->visible && cr->picture
                                ? res::text::nth(res::text::first_creature_name, res::text::last_creature_name,
                                                 cr->picture->creature_type)
                                : res::text::unseen_creature_name;
        strip.name = ResourceManager::GetString(strip.text_number);
        m.name_strip->window_object().dirty = 1;
    } else {
        show_under_object_panel(m);
    }
}

void tower_selected(Model& m)
{
    m.untick_tower_tabs();
    const auto& t = the_game().cursor.selected_tower();
    if (!t)
        return;
    const int x = t->drawable ? static_cast<int>(t->drawable->x) : static_cast<int>(t->position_x());
    const int y = t->drawable ? static_cast<int>(t->drawable->y) : static_cast<int>(t->position_y());
    m.show_tower_buttons(t->upgrade_price() != 0, x, y);
    show_tower_kind(m, t->kind());
}

void show_selection_again(Model& m)
{
    auto& cursor = the_game().cursor;
    if (cursor.selected_tower()) {
        tower_selected(m);
    } else if (cursor.shown && 0 <= cursor.chosen_kind && cursor.chosen_kind < game_object::tower_kind_count) {
        // The range test above is needed because mark_tab uses the kind as an index unchecked.
        mark_tab(m, cursor.chosen_kind);
        show_tower_kind(m, cursor.chosen_kind);
    } else {
        refresh_from_selection(m);
    }
}

} // namespace GameForm
