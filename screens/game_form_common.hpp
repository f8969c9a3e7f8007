#pragma once
// What every part of the game screen reaches for: the game on display, a
// view's own rectangle, a common event raised to the screen (on_common_event
// answers it), and the placing, layering, showing and hiding of the
// screen's children.
#include "foundation/item_config.hpp"
#include "game/game_hooks.hpp"
#include "gui/common_strategies.hpp"
#include "gui/controls/button_models.hpp"
#include "gui/controls/list_box.hpp"
#include "gui/display_scope.hpp"
#include "gui/events.hpp"
#include "gui/view.hpp"
#include "gui/window_object.hpp"
#include "screens/game_panels.hpp"

#include <memory>

namespace game_object {
class game;
}

namespace GameForm {

using notus::impl::ev_key;
using notus::impl::ev_mouse;
using notus::impl::ev_paint;
using notus::impl::ev_state;
using notus::impl::ev_tick;

using clip = common_controls_types::clip_paint_strategy;
using notus::ownerdraw::push_button_model;

game_object::game& the_game();
area area_of(const ev_paint& p, const notus::impl::details::winobj_virtual_window& w);
// Hands a common event with the code (a game_object::screen_code) to the
// view's own display: it rises to the screen.
template <class V>
void raise_common_event(V& v, int code)
{
    notus::impl::event record(notus::impl::payload{notus::impl::ev_user{code}});
    v.display().handle_event(record);
}

void sort_z();

template <class V>
void set_z(V& v, int z)
{
    if (v.window_object().z_key != z) {
        v.window_object().z_key = z;
        sort_z();
    }
}

template <class V>
void place(V& v, const ItemConfig& c)
{
    auto& w = v.window_object();
    w.move_to(c.left, c.top);
    v.display().resize_and_notify(c.right - c.left, c.bottom - c.top);
    w.tab_index = c.tab_index;
    w.order_index = c.order_index;
    if (auto* s = notus::impl::details::display_scope::current())
        s->sort_tab_order();
}

template <class V>
void hide(const std::shared_ptr<V>& v)
{
    if (v)
        notus::ownerdraw::hide_control(*v);
}

template <class V>
void show(const std::shared_ptr<V>& v)
{
    if (v)
        notus::ownerdraw::show_control(*v);
}

} // namespace GameForm
