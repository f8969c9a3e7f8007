/*
 * Looks up the current game on every call, pairs a paint origin with its window's size, and
 * re-sorts layers when a display scope exists.
 */
#include "screens/game_form_common.hpp"

#include "game/game.hpp"

namespace GameForm {

game_object::game& the_game()
{
    return game_object::game::current();
}

area area_of(const ev_paint& p, const notus::impl::details::winobj_virtual_window& w)
{
    return {p.origin_x, p.origin_y, w.width(), w.height()};
}

void sort_z()
{
    if (auto* s = notus::impl::details::display_scope::current())
        s->sort_z_order();
}

} // namespace GameForm
