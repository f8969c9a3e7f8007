#pragma once
// Small widgets of the gallery's own, made from the framework's pieces: a
// push button that shows hover, press and focus and loops its click back
// through its display, a text label and a plain backdrop. They exist to show
// and test the framework; the game's own controls live in gui/controls.
#include "gui/common_strategies.hpp"
#include "gui/dialog_parts.hpp"
#include "gui/device.hpp"
#include "gui/display.hpp"
#include "gui/view.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

namespace gallery {

struct button_model {
    std::u16string caption;
    std::int32_t item_id = 0;
    bool pressed = false;
    bool hover = false;
};

// Hover: one button at a time; the backdrop clears it when the pointer leaves
// every button.
void set_hover(notus::impl::details::winobj_virtual_window* window, button_model* model);
void clear_hover();

// Tracks hover and the pressed look; always true.
struct button_look_strategy {
    template <class V>
    bool on_event(V& v, notus::impl::ev_mouse& m)
    {
        auto& w = v.window_object();
        const bool inside = m.x >= 0 && m.y >= 0 && m.x < w.width() && m.y < w.height();
        if (m.action == notus::impl::mouse_action::move && inside)
            set_hover(&w, &v.model());
        if (m.action == notus::impl::mouse_action::down && inside && !v.model().pressed) {
            v.model().pressed = true;
            w.dirty = 1;
        } else if (m.action == notus::impl::mouse_action::up && v.model().pressed) {
            v.model().pressed = false;
            w.dirty = 1;
        }
        return true;
    }
};

// Takes the capture on a press inside; on the release gives it back and, when
// the release lies inside, delivers a clicked record through the view's own
// display, so the owner hears it before this returns.
struct click_strategy {
    bool armed = false;

    template <class V>
    bool on_event(V& v, notus::impl::ev_mouse& m)
    {
        auto& w = v.window_object();
        auto* scope = notus::impl::details::display_scope::current();
        const bool inside = m.x >= 0 && m.y >= 0 && m.x < w.width() && m.y < w.height();
        if (m.action == notus::impl::mouse_action::down && inside && scope && scope->capturing != &w) {
            scope->capturing = &w;
            armed = true;
        } else if (m.action == notus::impl::mouse_action::up && armed) {
            if (scope && scope->capturing == &w)
                scope->capturing = nullptr;
            armed = false;
            if (inside)
                loop_back(v);
        }
        return true;
    }

    // Return and Space press the button; their release clicks it.
    template <class V>
    bool on_event(V& v, notus::impl::ev_key& k)
    {
        if (k.code != notus::impl::key_code::enter && k.code != notus::impl::key_code::space)
            return true;
        auto& w = v.window_object();
        auto* scope = notus::impl::details::display_scope::current();
        if (k.action == notus::impl::key_action::down && scope && scope->capturing != &w) {
            scope->capturing = &w;
            armed = true;
            v.model().pressed = true;
            w.dirty = 1;
        } else if (k.action == notus::impl::key_action::up && armed) {
            if (scope && scope->capturing == &w)
                scope->capturing = nullptr;
            armed = false;
            loop_back(v);
            v.model().pressed = false;
            w.dirty = 1;
        }
        return true;
    }

    template <class V>
    static void loop_back(V& v)
    {
        notus::impl::event record(notus::impl::make_clicked_event(v.model().item_id, 0));
        v.display().handle_event(record);
    }
};

void paint_button(const button_model& model, bool focused, const notus::impl::ev_paint& p);

struct button_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        paint_button(v.model(), v.window_object().focused != 0, p);
    }
};

struct label_model {
    std::u16string text;
    std::int32_t id = 0;
};

void paint_label(const label_model& model, const notus::impl::ev_paint& p);

struct label_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        paint_label(v.model(), p);
    }
};

// The backdrop behind everything: a plain colour; the pointer over it clears hover.
void paint_backdrop(const notus::impl::ev_paint& p);

struct backdrop_strategy {
    template <class V>
    void on_event(V&, notus::impl::ev_paint& p)
    {
        paint_backdrop(p);
    }
    template <class V>
    void on_event(V&, notus::impl::ev_mouse& m)
    {
        if (m.action == notus::impl::mouse_action::move)
            clear_hover();
    }
};

using button = notus::view<notus::displays::virtual_window,
                           std::tuple<button_look_strategy, click_strategy, common_controls_types::clip_paint_strategy,
                                      button_paint_strategy, notus::common_key_strategy::UpDownInGroupLeftRightInTab>,
                           button_model>;
using label = notus::view<notus::displays::virtual_window_nonfocusable,
                          std::tuple<common_controls_types::clip_paint_strategy, label_paint_strategy>, label_model>;
// Dialogs draw over a form whose band may still be opening: no clip step.
using dialog_button = notus::view<notus::displays::virtual_window,
                                  std::tuple<button_look_strategy, click_strategy, button_paint_strategy,
                                             notus::common_key_strategy::UpDownInGroupLeftRightInTab>,
                                  button_model>;
using dialog_box = notus::view<notus::displays::virtual_window_label,
                               std::tuple<common_controls_types::box_label_paint_strategy_>, label_model>;
using backdrop = notus::view<notus::displays::virtual_window_frame, std::tuple<backdrop_strategy>, std::u16string>;

} // namespace gallery
