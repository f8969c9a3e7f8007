#pragma once
// The vertical scroll bar and the horizontal slider as views. One strategy
// object carries the control's parts and behaviour (scroll_bar_core): it
// places the parts on a size event, handles the mouse on the track, the
// thumb and the arrows, and answers every update of the range model by
// placing the thumb and raising a position-changed record (kind 11) through
// the control's own display, which the view raises to its owner.
#include "gui/controls/paints.hpp"
#include "gui/controls/scroll_bar_core.hpp"

#include "gui/common_strategies.hpp"
#include "gui/device.hpp"
#include "gui/display_scope.hpp"
#include "gui/view.hpp"

#include <tuple>

namespace notus::ownerdraw {

template <scroll_axis Axis>
class scrollbar_main_strategies {
public:
    scrollbar_main_strategies() : core_(Axis, unbound_) {}
    scrollbar_main_strategies(const scrollbar_main_strategies&) = delete;
    scrollbar_main_strategies& operator=(const scrollbar_main_strategies&) = delete;

    const scroll_bar_core& core() const { return core_; }

    template <class V>
    void on_view_constructed(V& v)
    {
        core_.rebind(v.model());
        core_.resize(v.window_object().width(), v.window_object().height());
    }

    template <class V>
    void on_event(V& v, impl::ev_size& s)
    {
        core_.rebind(v.model());
        core_.resize(s.width, s.height);
    }

    template <class V>
    bool on_event(V& v, impl::ev_mouse& m)
    {
        core_.rebind(v.model());
        auto* scope = impl::details::display_scope::current();
        auto* self = &v.window_object();
        part_point p{m.x, m.y};
        const scroll_bar_core::outcome out = core_.mouse(m.action, p, scope && scope->capturing == self);
        m.x = p.x;
        m.y = p.y;
        if (scope && out.take_capture)
            scope->capturing = self;
        if (scope && out.release_capture && scope->capturing == self)
            scope->capturing = nullptr;
        if (out.dirty)
            v.window_object().dirty = 1;
        if (out.update) {
            keep_thumb_ = out.thumb_follows_pointer;
            v.update_model();
            keep_thumb_ = false;
        }
        return true;
    }

    // Every update of the range model: the thumb to its place, the owner told.
    template <class V, class U>
    void on_model_update(V& v, U&)
    {
        core_.rebind(v.model());
        if (core_.width() != v.window_object().width() || core_.height() != v.window_object().height())
            core_.resize(v.window_object().width(), v.window_object().height());
        if (!keep_thumb_)
            core_.place_thumb();
        impl::ev_scroll scroll;
        scroll.id = v.model().tag;
        scroll.position = v.model().position;
        impl::event record(impl::payload{scroll});
        v.display().handle_event(record);
        v.window_object().dirty = 1;
    }

    // The arrow keys of a slider: a line step left or right; Up and Down
    // move the focus.
    template <class V>
    bool step_by_key(V& v, impl::ev_key& k)
    {
        if (k.action != impl::key_action::down)
            return true;
        core_.rebind(v.model());
        auto* scope = impl::details::display_scope::current();
        switch (k.code) {
        case impl::key_code::left:
            if (core_.step(-1))
                v.update_model();
            break;
        case impl::key_code::right:
            if (core_.step(1))
                v.update_model();
            break;
        case impl::key_code::up:
            if (scope)
                scope->focus_previous_group();
            break;
        case impl::key_code::down:
            if (scope)
                scope->focus_next_group();
            break;
        default:
            break;
        }
        return true;
    }

private:
    scrollbar_model unbound_;
    scroll_bar_core core_;
    bool keep_thumb_ = false;
};

} // namespace notus::ownerdraw

namespace notus::custom_scrollbar {

using vs_main_strategies = ownerdraw::scrollbar_main_strategies<ownerdraw::scroll_axis::vertical>;

// The dark strip, both arrows and the thumb.
struct scroll_bar_paint_strategy {
    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        ownerdraw::looks::scroll_bar(d, v.template strategy<vs_main_strategies>().core());
    }
};

} // namespace notus::custom_scrollbar

namespace notus::slider {

using slider_main_strategies = ownerdraw::scrollbar_main_strategies<ownerdraw::scroll_axis::horizontal>;

struct slider_paint_strategy {
    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        ownerdraw::looks::slider(d, v.template strategy<slider_main_strategies>().core(),
                                 v.window_object().focused != 0);
    }
};

} // namespace notus::slider

namespace notus::ownerdraw {

struct scroll_left_right_key_strategy {
    template <class V>
    bool on_event(V& v, impl::ev_key& k)
    {
        return v.template strategy<slider::slider_main_strategies>().step_by_key(v, k);
    }
};

using scroll_bar = view<displays::virtual_window_nonfocusable,
                        std::tuple<custom_scrollbar::vs_main_strategies, common_controls_types::clip_paint_strategy,
                                   custom_scrollbar::scroll_bar_paint_strategy>,
                        scrollbar_model>;

using slider_view = view<displays::virtual_window,
                         std::tuple<slider::slider_main_strategies, common_controls_types::clip_paint_strategy,
                                    slider::slider_paint_strategy, scroll_left_right_key_strategy>,
                         scrollbar_model>;

} // namespace notus::ownerdraw
