/*
 * Turns mouse and key events into button state, clicks and repaints. A view combines several small
 * strategies that do not call each other; they cooperate through the model's pressed or checked
 * value, the window object's dirty flag and the scope's capturing pointer. Input strategies change
 * the model and mark the window dirty, and a paint strategy later draws from the model. The
 * strategies that arm on a press keep their own flag, so a release counts only for the one that
 * saw the press.
 */
#pragma once
// Push buttons, glyph buttons, labels and the check box as views: their
// mouse, key and click strategies and their paints. A click is one clicked
// record carrying the model's item id, delivered through the button's own
// display, from where the view raises it to its owner.
#include "gui/controls/button_models.hpp"
#include "gui/controls/paints.hpp"

#include "gui/common_strategies.hpp"
#include "gui/device.hpp"
#include "gui/display_scope.hpp"
#include "gui/view.hpp"

#include <tuple>

namespace notus::ownerdraw {

namespace details {

inline impl::details::display_scope* scope()
{
    // Looked up at each use, not stored, because the current scope can change. It may be null, so
    // callers test it.
    return impl::details::display_scope::current();
}

template <class V>
bool inside(const V& v, int x, int y)
{
    const auto& w = v.window_object();
    // Coordinates are relative to the view, and the far edges are outside: a button 80 wide
    // accepts x from 0 to 79.
    return 0 <= x && x < w.width() && 0 <= y && y < w.height();
}

template <class V>
bool holds_capture(const V& v)
{
    auto* s = scope();
    // The capture is identified by the address of the window object. Without a scope nobody holds
    // it.
    return s && s->capturing == &v.window_object();
}

// Hands a clicked record with the id to the view's own display.
template <class V>
void deliver_clicked(V& v, std::int32_t id)
{
    impl::event record(impl::make_clicked_event(id, 0));
    v.display().handle_event(record);
}

template <class V, class P>
void deliver(V& v, const P& payload)
{
    // The payload is copied into a fresh record, so a handler that changes the record leaves the
    // caller's payload as it was.
    impl::event record(impl::payload{payload});
    v.display().handle_event(record);
}

} // namespace details

// Pressed while a press that began inside is held over the button.
struct push_button_mouse_strategy {
    template <class V>
    bool on_event(V& v, impl::ev_mouse& m)
    {
        // This strategy changes only the look; the click comes from
        // generate_buttonClicked_strategy, which also takes the capture that the move case relies
        // on. While it is held, dragging off the button raises it and dragging back presses it
        // again.
        auto& model = v.model();
        const bool in = details::inside(v, m.x, m.y);
        bool pressed = model.pressed;
        if (m.action == impl::mouse_action::down && in)
            pressed = true;
        else if (m.action == impl::mouse_action::up && model.pressed)
            pressed = false;
        else if (m.action == impl::mouse_action::move && details::holds_capture(v))
            pressed = in;
        // The window is marked dirty only on a real change, so plain mouse moves over the button
        // cause no repaint.
        if (pressed != model.pressed) {
            model.pressed = pressed;
            v.window_object().dirty = 1;
        }
        return true;
    }
};

// A press inside takes the capture and arms; the release clicks when it is
// inside too. Any mouse button.
struct generate_buttonClicked_strategy {
    // Set only when this strategy took the capture itself. A release without it, such as one whose
    // press began elsewhere, does nothing.
    bool armed = false;

    template <class V>
    bool on_event(V& v, impl::ev_mouse& m)
    {
        auto* s = details::scope();
        if (m.action == impl::mouse_action::down && details::inside(v, m.x, m.y)) {
            // If the button already holds the capture, a further press does not arm again.
            // Pressing two mouse buttons and releasing both therefore gives one click, at the
            // first release.
            if (s && s->capturing != &v.window_object()) {
                s->capturing = &v.window_object();
                armed = true;
            }
        } else if (m.action == impl::mouse_action::up && armed) {
            // The capture is given up only if it is still this button's, so one that another view
            // has taken since is left alone.
            if (s && s->capturing == &v.window_object())
                s->capturing = nullptr;
            // Disarmed before the click is delivered: the handler may run a dialog's loop, and the
            // button must not look armed or captured meanwhile. Delivery is also the last use of
            // the view here.
            armed = false;
            if (details::inside(v, m.x, m.y))
                details::deliver_clicked(v, item_id_of(v.model()));
        }
        return true;
    }

    template <class M>
    static std::int32_t item_id_of(const M& m)
    {
        // The test is made at compile time, so a model without an item_id member still compiles
        // and clicks with id 0.
        if constexpr (requires { m.item_id; })
            return m.item_id;
        else
            return 0;
    }
};

// Return or Space: pressed on key-down, clicked on key-up. Auto-repeat adds nothing.
struct push_button_key_strategy {
    // Separate from the mouse strategy's flag, so a key release cannot finish a mouse press, nor
    // the other way round.
    bool armed = false;

    template <class V>
    bool on_event(V& v, impl::ev_key& k)
    {
        if (k.code != impl::key_code::enter && k.code != impl::key_code::space)
            return true;
        auto* s = details::scope();
        if (k.action == impl::key_action::down) {
            // Repeated key-downs stop here because the first one armed the strategy. A press is
            // also ignored while the button holds the capture from the mouse, so the two cannot
            // both click.
            if (s && s->capturing != &v.window_object() && !armed) {
                s->capturing = &v.window_object();
                armed = true;
                v.model().pressed = true;
                v.window_object().dirty = 1;
            }
        } else if (armed) {
            if (s && s->capturing == &v.window_object())
                s->capturing = nullptr;
            // Disarmed before delivery, so a second key-up arriving while the handler runs cannot
            // click again.
            armed = false;
            // The button still looks pressed while the owner handles the click and is raised
            // afterwards. The view is used again after this call, so it must outlive the handler.
            details::deliver_clicked(v, v.model().item_id);
            v.model().pressed = false;
            v.window_object().dirty = 1;
        }
        return true;
    }
};

// The check box's keys: every key-down of Return or Space clicks at once.
struct button_key_strategy {
    template <class V>
    bool on_event(V& v, impl::ev_key& k)
    {
        // No arming and no capture here, so a key held down clicks again with each repeated
        // key-down, and the box flips each time.
        if (k.action == impl::key_action::down && (k.code == impl::key_code::enter || k.code == impl::key_code::space))
            details::deliver_clicked(v, v.model().item_id);
        return true;
    }
};

// Flips the check box. The owner heard the click first and saw the old value.
struct checkbox_strategy {
    template <class V>
    bool on_event(V& v, impl::ev_clicked& c)
    {
        // An owner that sets handled to a nonzero value keeps the box as it is. One that leaves it
        // at 0 and needs the new value must take the opposite of checked: a box showing true
        // becomes false here.
        if (c.handled == 0) {
            v.model().checked = !v.model().checked;
            v.window_object().dirty = 1;
        }
        return true;
    }
};

} // namespace notus::ownerdraw

namespace notus::common_key_strategy {

// Key-down: Left and Right move within the tab group, Up and Down to the
// previous and next group.
struct UpDownInTabLeftRightInGroup {
    template <class V>
    bool on_event(V&, impl::ev_key& k)
    {
        auto* s = impl::details::display_scope::current();
        // Key-ups and a missing scope change nothing, so one press moves the focus one step. The
        // result is true even for keys that are not arrows.
        if (k.action != impl::key_action::down || !s)
            return true;
        // The axes are swapped against UpDownInGroupLeftRightInTab, which push_button uses. Glyph
        // buttons and check boxes take this one, which suits controls placed side by side in a
        // group.
        switch (k.code) {
        case impl::key_code::left:
            s->focus_previous_in_group();
            break;
        case impl::key_code::right:
            s->focus_next_in_group();
            break;
        case impl::key_code::up:
            s->focus_previous_group();
            break;
        case impl::key_code::down:
            s->focus_next_group();
            break;
        default:
            break;
        }
        return true;
    }
};

} // namespace notus::common_key_strategy

namespace common_controls_types {

// The device is built with the view's origin, so the look draws from (0, 0) to the width and
// height wherever the view stands. In push_button's strategy list the clip step comes before this
// one.
struct button_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        notus::ownerdraw::looks::push_button(d, w.width(), w.height(), v.model().caption, v.model().pressed,
                                             w.focused != 0);
    }
};

// Glyph and look follow the same pressed flag, which the mouse and key strategies set, so a drag
// off the button also brings back the unpressed glyph.
struct glyph_push_btn_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        const auto& m = v.model();
        notus::ownerdraw::looks::glyph_button(d, w.width(), w.height(), m.pressed ? m.pressed_glyph : m.glyph,
                                              m.pressed, w.focused != 0);
    }
};

// Differs from form_label_paint_center_strategy only in the last argument, so a change to one
// usually belongs in both.
struct form_label_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        notus::ownerdraw::looks::form_label(d, v.window_object().width(), v.window_object().height(), v.model().text,
                                            false);
    }
};

// Passes true where form_label_paint_strategy passes false; text and size are taken from the view
// in the same way.
struct form_label_paint_center_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        notus::ownerdraw::looks::form_label(d, v.window_object().width(), v.window_object().height(), v.model().text,
                                            true);
    }
};

// Reads only the size and the model's text. Labels have no focus or pressed state to show, and
// their views carry no input strategies.
struct label_paint_right_text {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        notus::ownerdraw::looks::label_right(d, v.window_object().width(), v.window_object().height(), v.model().text);
    }
};

// The options screen's check box look, the one look a check box has.
struct checkbox_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        // The box is drawn from checked as it stands; checkbox_strategy flips the value and sets
        // dirty, which brings the paint here. The model's name serves as the caption.
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        notus::ownerdraw::looks::checkbox(d, w.width(), w.height(), v.model().name, v.model().checked, w.focused != 0);
    }
};

} // namespace common_controls_types

namespace notus::ownerdraw {

// The label view holds this strategy alone, without the clip step that form_label,
// label_right_text and boxed_text put before their paints.
struct label_paint_strategy {
    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        looks::label(d, v.window_object().width(), v.window_object().height(), v.model().text);
    }
};

// Needs only a text member in the model, as boxed_text_model carries no id.
struct boxed_text_paint_strategy {
    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        looks::boxed_text(d, v.window_object().width(), v.window_object().height(), v.model().text);
    }
};

// The view types.
using push_button =
    view<displays::virtual_window,
         std::tuple<push_button_mouse_strategy, generate_buttonClicked_strategy,
                    common_controls_types::clip_paint_strategy, common_controls_types::button_paint_strategy,
                    push_button_key_strategy, common_key_strategy::UpDownInGroupLeftRightInTab>,
         push_button_model>;
using glyph_button =
    view<displays::virtual_window,
         std::tuple<push_button_mouse_strategy, generate_buttonClicked_strategy,
                    common_controls_types::clip_paint_strategy, common_controls_types::glyph_push_btn_paint_strategy,
                    push_button_key_strategy, common_key_strategy::UpDownInTabLeftRightInGroup>,
         common_controls_types::glyph_btn_model>;
using label = view<displays::virtual_window_label, std::tuple<label_paint_strategy>, label_model>;
using form_label =
    view<displays::virtual_window_label,
         std::tuple<common_controls_types::clip_paint_strategy, common_controls_types::form_label_paint_strategy>,
         label_model>;
using label_right_text =
    view<displays::virtual_window_label,
         std::tuple<common_controls_types::clip_paint_strategy, common_controls_types::label_paint_right_text>,
         label_model>;
using boxed_text =
    view<displays::virtual_window_label,
         std::tuple<common_controls_types::clip_paint_strategy, boxed_text_paint_strategy>, boxed_text_model>;
using checkbox = view<displays::virtual_window,
                      std::tuple<checkbox_strategy, common_controls_types::clip_paint_strategy,
                                 common_controls_types::checkbox_paint_strategy, generate_buttonClicked_strategy,
                                 button_key_strategy, common_key_strategy::UpDownInTabLeftRightInGroup>,
                      checkbox_model>;

} // namespace notus::ownerdraw
