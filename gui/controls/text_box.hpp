#pragma once
// The text box and the help viewer: a view manager with two children, the
// text (or page) view and a 20-pixel scroll bar at its right edge. Up and
// Down scroll by one row, Left and Right move the focus to the neighbouring
// group, and the bar scrolls the text as its position moves.
#include "gui/controls/help_page.hpp"
#include "gui/controls/scroll_bar.hpp"
#include "gui/controls/scrolled_text.hpp"

#include "gui/view_manager.hpp"

#include <tuple>

namespace notus::custom_texbox {

// Panel, frame and the lines that fit from the current one.
struct textbox_paint_strategy {
    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        ownerdraw::looks::textbox(d, w.width(), w.height(), v.model(), w.focused != 0);
    }
};

// A text view standing alone: wraps a new text to its width.
struct simpletextbox_model_update_strategies {
    template <class V>
    void on_model_update(V& v, ownerdraw::textbox_model::model_update&)
    {
        auto& wrapper = v.model().wrapper;
        wrapper.set_width(ownerdraw::text_wrap_width(v.window_object().width()));
        if (wrapper.line_count() == 0)
            wrapper.wrap(ownerdraw::html::gui_font_measure());
        v.window_object().dirty = 1;
    }
};

} // namespace notus::custom_texbox

namespace notus::ownerdraw::html {

struct control_paint_strategy {
    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        looks::help_page(d, w.width(), w.height(), v.model(), w.focused != 0);
    }
};

} // namespace notus::ownerdraw::html

namespace notus::ownerdraw {

using text_view =
    view<displays::virtual_window,
         std::tuple<common_controls_types::clip_paint_strategy, custom_texbox::textbox_paint_strategy>, textbox_model>;
using help_page_view =
    view<displays::virtual_window, std::tuple<common_controls_types::clip_paint_strategy, html::control_paint_strategy>,
         html::control_model>;

template <class ScrollbarView, class TextView>
struct textbox_manager_base {
    std::shared_ptr<TextView> text_view;
    std::shared_ptr<ScrollbarView> scrollbar_view;
    part_rect rect;
    int visible_rows = 0;

    explicit textbox_manager_base(const part_rect& r) : rect(r) {}
};

namespace details {

inline int text_height()
{
    notus::size extent;
    get_text_extent(u"height", extent);
    return extent.cy;
}

} // namespace details

// Makes the two children: the text at the rectangle's left, the bar at its right.
struct textbox_manager_initialising_strategy {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<displays::display>&)
    {
        using bar_type = typename decltype(m.scrollbar_view)::element_type;
        using text_type = typename decltype(m.text_view)::element_type;
        m.scrollbar_view = m.template create_child<bar_type>();
        m.text_view = m.template create_child<text_type>();
        const int w = m.rect.right - m.rect.left;
        const int h = m.rect.bottom - m.rect.top;
        m.text_view->window_object().move_to(m.rect.left, m.rect.top);
        m.text_view->display().resize_and_notify(w - list_bar_width, h);
        m.scrollbar_view->window_object().move_to(m.rect.left + w - list_bar_width, m.rect.top);
        m.scrollbar_view->display().resize_and_notify(list_bar_width, h);
        return true;
    }
};

// Clicks reach the manager and mean nothing to it.
struct textbox_manager_button_clicked_strategy {};

// A new text: wrapped, rows counted, the bar's range fitted.
struct simpletextbox_manager_strategies {
    template <class M>
    void on_model_update(M& m, textbox_model::model_update&)
    {
        const auto& w = m.text_view->window_object();
        if (update_textbox(m.text_view->model(), m.scrollbar_view->model(), w.width(), w.height(),
                           details::text_height(), m.visible_rows, html::gui_font_measure()))
            m.scrollbar_view->update_model();
        m.text_view->window_object().dirty = 1;
    }

    template <class M>
    void on_event(M& m, impl::ev_scroll& s)
    {
        auto& wrapper = m.text_view->model().wrapper;
        if (s.position >= 0 && (static_cast<std::size_t>(s.position) < wrapper.line_count() || s.position == 0)) {
            if (wrapper.line_count() > 0)
                wrapper.set_current_line(static_cast<std::size_t>(s.position));
        }
        m.text_view->update_model();
    }
};

// The page is built at the first update, then rows and range follow.
struct html_control_manager_strategies {
    template <class M>
    void on_model_update(M& m, html::control_model::model_update&)
    {
        const auto& w = m.text_view->window_object();
        if (update_help_page(m.text_view->model(), m.scrollbar_view->model(), w.width(), w.height(),
                             details::text_height(), m.visible_rows))
            m.scrollbar_view->update_model();
        m.text_view->window_object().dirty = 1;
    }

    template <class M>
    void on_event(M& m, impl::ev_scroll& s)
    {
        auto& page = m.text_view->model();
        if (s.position >= 0 && s.position < page.line_count())
            page.set_current_line(static_cast<std::uint32_t>(s.position));
        m.text_view->update_model();
    }
};

// Up and Down scroll by a row, Left and Right move the focus.
struct textbox_manager_key_strategy {
    template <class M>
    bool on_event(M& m, impl::ev_key& k)
    {
        auto& model = m.text_view->model();
        auto& bar = m.scrollbar_view->model();
        std::size_t line = 0;
        std::size_t count = 0;
        if constexpr (requires { model.wrapper; }) {
            line = model.wrapper.current_line();
            count = model.wrapper.line_count();
        } else {
            line = model.current_line();
            count = static_cast<std::size_t>(model.line_count());
        }
        auto* scope = impl::details::display_scope::current();
        switch (scroll_by_key(k.code, line, count, bar)) {
        case scroll_key_result::scrolled:
            if constexpr (requires { model.wrapper; })
                model.wrapper.set_current_line(line);
            else
                model.set_current_line(static_cast<std::uint32_t>(line));
            m.scrollbar_view->update_model();
            m.text_view->update_model();
            break;
        case scroll_key_result::focus_previous_group:
            if (scope)
                scope->focus_previous_group();
            break;
        case scroll_key_result::focus_next_group:
            if (scope)
                scope->focus_next_group();
            break;
        case scroll_key_result::nothing:
            break;
        }
        return true;
    }
};

using textbox_manager =
    managers::view_manager<textbox_manager_base<scroll_bar, text_view>,
                           std::tuple<simpletextbox_manager_strategies, textbox_manager_button_clicked_strategy,
                                      textbox_manager_initialising_strategy, textbox_manager_key_strategy>>;

using help_viewer =
    managers::view_manager<textbox_manager_base<scroll_bar, help_page_view>,
                           std::tuple<html_control_manager_strategies, textbox_manager_button_clicked_strategy,
                                      textbox_manager_initialising_strategy, textbox_manager_key_strategy>>;

// Sets a text box's text: cut into words, then wrapped and shown by the update.
template <class M>
void set_text(M& manager, const std::u16string& text)
{
    manager.text_view->model().set_text(text);
    manager.text_view->update_model();
}

} // namespace notus::ownerdraw
