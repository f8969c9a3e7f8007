#pragma once
// The game screen's tower tabs: one glyph tab a tower kind, chosen by a
// click or Enter and Space, shown selected in front of the others; and what
// choosing a kind does to the screen.
#include "gui/controls/buttons.hpp"
#include "gui/display.hpp"
#include "gui/display_scope.hpp"
#include "gui/events.hpp"
#include "gui/view.hpp"
#include "screens/game_form_common.hpp"
#include "screens/game_panels.hpp"

#include <cstdint>
#include <string>
#include <tuple>

namespace GameForm {

class Model;

struct glyph_tab_button_model {
    std::u16string caption;
    bool selected = false;
    std::int32_t item_id = -1;
    int glyph_selected = 0;
    int glyph = 0;
};

// A selection-changed record with the tab's id to its own display; when the
// screen has reacted, the tab shows itself selected in front of the others.
template <class V>
void raise_tab_selection(V& v)
{
    notus::impl::ev_selection sel;
    sel.id = v.model().item_id;
    notus::impl::event record(notus::impl::payload{sel});
    v.display().handle_event(record);
    v.model().selected = true;
    auto& w = v.window_object();
    w.dirty = 1;
    if (w.z_key != 0) {
        w.z_key = 0;
        if (auto* s = notus::impl::details::display_scope::current())
            s->sort_z_order();
    }
}

struct tab_button_mouse_strategy {
    bool armed = false;
    template <class V>
    bool on_event(V& v, ev_mouse& m)
    {
        auto* s = notus::impl::details::display_scope::current();
        auto& w = v.window_object();
        const bool inside = 0 <= m.x && m.x < w.width() && 0 <= m.y && m.y < w.height();
        if (m.action == notus::impl::mouse_action::down) {
            if (s && s->capturing != &w && inside) {
                s->capturing = &w;
                armed = true;
            }
        } else if (m.action == notus::impl::mouse_action::up && armed) {
            if (s && s->capturing == &w)
                s->capturing = nullptr;
            armed = false;
            if (inside && !v.model().selected)
                raise_tab_selection(v);
        }
        return true;
    }
};

struct tab_button_key_strategy {
    template <class V>
    bool on_event(V& v, ev_key& k)
    {
        if (k.action == notus::impl::key_action::down &&
            (k.code == notus::impl::key_code::enter || k.code == notus::impl::key_code::space))
            raise_tab_selection(v);
        return true;
    }
};

struct app_tab_button_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        const auto& m = v.model();
        auto& w = v.window_object();
        paint_tower_tab(area_of(p, w), m.selected ? m.glyph_selected : m.glyph, m.selected, w.focused != 0);
    }
};

using tower_tab_view =
    notus::view<notus::displays::virtual_window,
                std::tuple<tab_button_mouse_strategy, clip, app_tab_button_paint_strategy, tab_button_key_strategy,
                           notus::common_key_strategy::UpDownInTabLeftRightInGroup>,
                glyph_tab_button_model>;

void mark_tab(Model& m, int kind);
void choose_kind(Model& m, int kind);

} // namespace GameForm
