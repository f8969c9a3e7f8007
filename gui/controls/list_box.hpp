#pragma once
// The list box of the users screen and the combo box. Both are view
// managers over a list view (the rows drawn inside it) and a 20-pixel
// scroll bar; the combo box adds the closed row (a label box and a drop-down
// button) and a window-wide catcher that closes the open list when the
// player presses anywhere else.
#include "gui/controls/buttons.hpp"
#include "gui/controls/list_logic.hpp"
#include "gui/controls/scroll_bar.hpp"

#include "gui/app.hpp"
#include "gui/view_manager.hpp"

#include <list>
#include <memory>
#include <tuple>
#include <vector>

namespace notus::ownerdraw {

// Hides a shown control; when it had the focus or the capture, the focus
// moves on in its group, else to the next group.
template <class V>
void hide_control(V& v)
{
    auto& w = v.window_object();
    if (!w.visible)
        return;
    w.visible = 0;
    impl::details::invalidate_rect(platform::rect{w.left, w.top, w.right, w.bottom});
    auto* scope = impl::details::display_scope::current();
    if (scope && (w.focused || scope->capturing == &w)) {
        if (scope->capturing == &w)
            scope->capturing = nullptr;
        if (!scope->focus_next_in_group())
            scope->focus_next_group();
    }
}

// The rows of a list view: one per whole 25-pixel row that fits.
struct list_rows {
    std::vector<radiobutton_model> rows;

    void make(int height)
    {
        rows.assign(static_cast<std::size_t>(height > 0 ? height / list_row_height : 0), {});
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].index = static_cast<int>(i);
    }
    part_rect rect_of(int i, int width) const { return {1, list_row_height * i, 1 + width, list_row_height * i + 25}; }
};

// The list view: its panel and rows; a press inside takes the mouse capture
// until the release. `Combo` rows follow the pointer with any button and
// choose on release; the users list's rows follow the left button only.
template <bool Combo>
struct list_view_strategies {
    list_rows rows;

    template <class V>
    void on_event(V& v, impl::ev_size& s)
    {
        rows.make(s.height);
        v.window_object().dirty = 1;
    }

    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        // A dropped-down list lies over other controls: nothing may show through.
        if constexpr (Combo)
            fill_rect(d, 0, 0, w.width() - 1, w.height() - 1, agg::rgba8(255, 255, 255), 255);
        looks::list_panel(d, w.width(), w.height(), w.focused != 0);
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
            looks::list_row(d, rows.rect_of(static_cast<int>(i), w.width()), rows.rows[i]);
    }

    template <class V>
    bool on_event(V& v, impl::ev_mouse& m)
    {
        auto* scope = impl::details::display_scope::current();
        auto* self = &v.window_object();
        // The list holds the capture from a press inside it to the release.
        if (scope) {
            if (m.action == impl::mouse_action::down && details::inside(v, m.x, m.y) && scope->capturing != self)
                scope->capturing = self;
        }
        // Then each row under the pointer.
        for (const radiobutton_model& row : rows.rows) {
            const part_rect r = rows.rect_of(row.index, v.window_object().width());
            const bool move_or_press = m.action == impl::mouse_action::move || m.action == impl::mouse_action::down;
            if constexpr (Combo) {
                if (move_or_press && !row.selected && r.contains(m.x, m.y)) {
                    impl::ev_selection sel;
                    sel.id = row.index;
                    details::deliver(v, sel);
                } else if (m.action == impl::mouse_action::up) {
                    details::deliver(v, impl::ev_user{0});
                    break; // one choice per release
                }
            } else {
                if (move_or_press && m.button == impl::mouse_button::left && !row.selected && r.contains(m.x, m.y)) {
                    impl::ev_selection sel;
                    sel.id = row.index;
                    details::deliver(v, sel);
                }
            }
        }
        if (scope && m.action == impl::mouse_action::up && scope->capturing == self)
            scope->capturing = nullptr;
        return true;
    }
};

template <bool Combo>
using list_view =
    view<displays::virtual_window, std::tuple<common_controls_types::clip_paint_strategy, list_view_strategies<Combo>>,
         single_listbox_model>;

// What the list strategies need of a manager's model.
template <class ListView>
struct list_parts {
    std::shared_ptr<ListView> list;
    std::shared_ptr<scroll_bar> bar;
    part_rect list_rect; // the list and its bar
    bool capture_only = false;

    std::vector<radiobutton_model>& rows()
    {
        return list->template strategy<typename std::tuple_element<1, typename ListView::strategies_type>::type>()
            .rows.rows;
    }
    int rows_in_rect() const { return layout_list(list_rect).rows; }
};

struct list_manager_create_strategy {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<displays::display>&)
    {
        using list_type = typename decltype(m.list)::element_type;
        m.list = m.template create_child<list_type>();
        m.bar = m.template create_child<scroll_bar>();
        const list_layout l = layout_list(m.list_rect);
        m.list->window_object().move_to(l.list.left, l.list.top);
        m.list->display().resize_and_notify(l.list.width(), l.list.height());
        m.bar->window_object().move_to(l.bar.left, l.bar.top);
        m.bar->display().resize_and_notify(l.bar.width(), l.bar.height());
        return true;
    }
};

// The refresh after any change of the list model.
struct list_manager_model_update_strategies {
    template <class M>
    void on_model_update(M& m, single_listbox_model::model_update&)
    {
        refresh_rows(m.list->model(), m.rows(), static_cast<int>(m.rows().size()));
        if (sync_list_bar(m.list->model(), m.bar->model(), m.rows_in_rect()))
            m.bar->update_model();
        m.list->window_object().dirty = 1;
    }
};

struct list_manager_selection_changed_strategies {
    template <class M>
    bool on_event(M& m, impl::ev_selection& s)
    {
        auto* scope = impl::details::display_scope::current();
        if (m.capture_only && !(scope && scope->capturing == &m.list->window_object()))
            return true;
        if (select_row(m.list->model(), m.rows(), s.id))
            m.list->window_object().dirty = 1;
        return true;
    }
};

struct list_manager_scrollbar_position_strategy {
    template <class M>
    bool on_event(M& m, impl::ev_scroll& s)
    {
        follow_list_bar(m.list->model(), s.position);
        m.list->update_model();
        return true;
    }
};

template <class M>
void close_combo(M& m, int value);

struct list_manager_key_strategy {
    template <class M>
    bool on_event(M& m, impl::ev_key& k)
    {
        // Keys act as they go down: a release that follows a choice belongs
        // to whatever has the focus by then.
        if (k.action != impl::key_action::down)
            return true;
        auto* scope = impl::details::display_scope::current();
        // Return, Space and Escape close an open list; on the closed row
        // Return and Space are the label box's, which opens the list.
        const bool open = m.list->window_object().visible != 0;
        if constexpr (requires { m.label_box; }) {
            if (k.code == impl::key_code::escape && open) {
                close_combo(m, 1);
                return true;
            }
        }
        switch (list_key(k.code, m.list->model(), m.bar->model())) {
        case list_key_result::choose:
            if constexpr (requires { m.label_box; })
                if (open)
                    close_combo(m, 0);
            break;
        case list_key_result::focus_previous_group:
            if (scope)
                scope->focus_previous_group();
            break;
        case list_key_result::focus_next_group:
            if (scope)
                scope->focus_next_group();
            break;
        case list_key_result::scrolled:
            m.bar->update_model();
            m.list->update_model();
            break;
        case list_key_result::moved:
            m.list->update_model();
            break;
        case list_key_result::nothing:
            break;
        }
        return true;
    }
};

// The users list: always open, rows chosen with the left button or the arrows.
struct listbox_manager_base : list_parts<list_view<false>> {
    explicit listbox_manager_base(const part_rect& r)
    {
        list_rect = r;
        capture_only = true;
    }
};

using listbox_manager = managers::view_manager<
    listbox_manager_base,
    std::tuple<list_manager_model_update_strategies, list_manager_selection_changed_strategies,
               list_manager_scrollbar_position_strategy, list_manager_key_strategy, list_manager_create_strategy>>;

} // namespace notus::ownerdraw

namespace notus::custom_combobox {

struct labelbox_paint_strategy {
    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        ownerdraw::looks::label_box(d, w.width(), w.height(), v.model().text, w.focused != 0);
    }
};

struct dropdown_button_paint_strategy_ {
    template <class V>
    void on_event(V& v, impl::ev_paint& p)
    {
        const gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        ownerdraw::looks::dropdown_button(d, w.width(), w.height(), v.model().pressed);
    }
};

} // namespace notus::custom_combobox

namespace notus::ownerdraw::cobmbobox {

// Up or Down on the closed row chooses the item the list keys just moved to;
// releasing Return or Space opens the list, when the row also saw the key go
// down: the release of the key that chose in the open list must not open it
// again.
struct lable_key_strategy {
    bool opening_key_down = false;

    template <class V>
    bool on_event(V& v, impl::ev_key& k)
    {
        const bool opening_key = k.code == impl::key_code::enter || k.code == impl::key_code::space;
        if (k.action == impl::key_action::down && (k.code == impl::key_code::up || k.code == impl::key_code::down)) {
            details::deliver(v, impl::ev_user{0});
        } else if (k.action == impl::key_action::down) {
            opening_key_down = opening_key;
        } else if (opening_key) {
            const bool open = opening_key_down;
            opening_key_down = false;
            if (open)
                details::deliver_clicked(v, 0);
        }
        return true;
    }
};

// A press anywhere outside the open list closes it without a choice.
struct fake_window_mouse_strategy {
    template <class V>
    bool on_event(V& v, impl::ev_mouse& m)
    {
        if (m.action == impl::mouse_action::down)
            details::deliver(v, impl::ev_user{1});
        return true;
    }
};

using label_box_view =
    view<displays::virtual_window,
         std::tuple<common_controls_types::clip_paint_strategy, custom_combobox::labelbox_paint_strategy,
                    lable_key_strategy, generate_buttonClicked_strategy>,
         label_model>;
using dropdown_view =
    view<displays::virtual_window_nonfocusable,
         std::tuple<push_button_mouse_strategy, generate_buttonClicked_strategy,
                    common_controls_types::clip_paint_strategy, custom_combobox::dropdown_button_paint_strategy_>,
         push_button_model>;
using catcher_view =
    view<displays::virtual_window_nonfocusable, std::tuple<fake_window_mouse_strategy>, std::u16string>;

struct model : list_parts<list_view<true>> {
    std::shared_ptr<label_box_view> label_box;
    std::shared_ptr<dropdown_view> dropdown;
    std::shared_ptr<catcher_view> catcher;
    part_rect row_rect;
    int chosen = -1;
    ttl::func::function1<void, unsigned int> on_chosen;

    explicit model(const part_rect& control)
    {
        row_rect = {control.left, control.top, control.right, control.top + 20};
        list_rect = {control.left, control.top + 20, control.right, control.bottom};
    }
};

namespace details {

template <class W>
void set_z(W& w, int z)
{
    if (w.z_key == z)
        return;
    w.z_key = z;
    if (auto* scope = impl::details::display_scope::current())
        scope->sort_z_order();
}

template <class W>
void disable(W& w)
{
    if (!w.enabled)
        return;
    w.enabled = 0;
    w.dirty = 1;
    auto* scope = impl::details::display_scope::current();
    if (scope && scope->capturing == &w) {
        scope->capturing = nullptr;
        if (scope->focus_next_group())
            scope->focus_next_in_group();
    }
}

} // namespace details

// The closed parts: drop-down button, label box and the catcher.
struct create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<displays::display>&)
    {
        const combo_layout c = layout_combo({m.row_rect.left, m.row_rect.top, m.row_rect.right, m.list_rect.bottom});
        m.dropdown = m.template create_child<dropdown_view>();
        m.dropdown->window_object().move_to(c.button.left, c.button.top);
        m.dropdown->display().resize_and_notify(c.button.width(), c.button.height());
        m.label_box = m.template create_child<label_box_view>();
        m.label_box->window_object().move_to(c.label_box.left, c.label_box.top);
        m.label_box->display().resize_and_notify(c.label_box.width(), c.label_box.height());
        m.catcher = m.template create_child<catcher_view>();
        m.catcher->window_object().move_to(-25000, -25000);
        m.catcher->display().resize_and_notify(50000, 50000);
        details::set_z(m.catcher->window_object(), -200);
        details::set_z(m.list->window_object(), -201);
        details::set_z(m.bar->window_object(), -201);
        hide_control(*m.list);
        hide_control(*m.bar);
        details::disable(m.catcher->window_object());
        return true;
    }
};

// A click on the label box or the button opens the list and gives it the focus.
struct clicked {
    template <class M>
    bool on_event(M& m, impl::ev_clicked&)
    {
        auto& catcher = m.catcher->window_object();
        if (!catcher.enabled) {
            catcher.enabled = 1;
            catcher.dirty = 1;
        }
        show_control(*m.list);
        show_control(*m.bar);
        // The rows show the chosen item highlighted from the moment the list opens.
        m.list->update_model();
        if (auto* scope = impl::details::display_scope::current())
            scope->set_focus(&m.list->window_object());
        return true;
    }
};

// The focus left a part: unless it went to the list, the list closes unchosen.
struct hiding_list {
    template <class M>
    bool on_event(M& m, impl::ev_state& s)
    {
        if (s.state == impl::state_code::focus_lost && !m.list->window_object().focused) {
            hide_control(*m.list);
            hide_control(*m.bar);
            details::disable(m.catcher->window_object());
        }
        return true;
    }
};

// Release over the list (0) or a press outside it (1).
struct user_close {
    template <class M>
    bool on_event(M& m, impl::ev_user& u)
    {
        close_combo(m, u.code);
        return true;
    }
};

} // namespace notus::ownerdraw::cobmbobox

namespace notus::custom_combobox {

// Shows item `index` in the label box and reports it; an index that names
// no item changes nothing.
template <class M>
void select_item(M& m, int index)
{
    auto& list = m.list->model();
    if (index < 0 || index >= list.count())
        return;
    m.chosen = index;
    m.label_box->model().text = *list.items[static_cast<std::size_t>(index)];
    list.set_selection(index);
    m.label_box->window_object().dirty = 1;
    if (!m.on_chosen.empty())
        m.on_chosen(static_cast<unsigned int>(index));
}

} // namespace notus::custom_combobox

namespace notus::ownerdraw {

template <class M>
void close_combo(M& m, int value)
{
    hide_control(*m.list);
    hide_control(*m.bar);
    cobmbobox::details::disable(m.catcher->window_object());
    if (value == 0)
        custom_combobox::select_item(m, m.list->model().selected);
}

using combo_box = managers::view_manager<
    cobmbobox::model,
    std::tuple<list_manager_create_strategy, cobmbobox::create, cobmbobox::clicked, cobmbobox::hiding_list,
               list_manager_model_update_strategies, list_manager_selection_changed_strategies,
               list_manager_scrollbar_position_strategy, list_manager_key_strategy, cobmbobox::user_close>>;

// Scrolls a list box the least that shows item i, and refreshes its rows and
// bar when it scrolled.
template <class M>
void show_item(M& m, int i)
{
    if (scroll_to_item(m.list->model(), m.bar->model(), m.rows_in_rect(), i)) {
        m.bar->update_model();
        m.list->update_model();
    }
}

// The same for its selected item.
template <class M>
void show_selected(M& m)
{
    show_item(m, m.list->model().selected);
}

// Fills a list box or combo box with texts and refreshes its rows.
template <class M>
void set_items(M& m, const std::vector<std::u16string>& texts)
{
    auto& list = m.list->model();
    list.items.clear();
    for (const std::u16string& t : texts)
        list.items.push_back(std::make_shared<std::u16string>(t));
    if (list.selected >= list.count())
        list.selected = -1;
    m.list->update_model();
}

} // namespace notus::ownerdraw
