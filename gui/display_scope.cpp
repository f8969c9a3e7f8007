/*
 * Keeps a chain of scopes, the newest one current, and sends input, focus changes, ticks and
 * repaints to the window objects registered in a scope. Three lists drive this: the tab order,
 * which also decides membership, the z order with the rearmost object first, and the listeners. A
 * handler may add or remove objects while a record is being delivered, so the walks that deliver
 * to several objects run over copies and ask `holds` before touching an entry. Focus has to leave
 * an object before it is erased, because the focus search expects the focused object in the tab
 * order.
 */
#include "gui/display_scope.hpp"

#include "gui/app.hpp"
#include "gui/window_object.hpp"
#include "platform/window.hpp"

#include <algorithm>
#include <stdexcept>

namespace notus::impl::details {

namespace {

// Constant-initialised, so any object built before the root sees "none".
display_scope* g_current = nullptr;

bool contains(const std::vector<winobj_virtual_window*>& list, const winobj_virtual_window* w)
{
    return std::find(list.begin(), list.end(), w) != list.end();
}

void erase_all(std::vector<winobj_virtual_window*>& list, const winobj_virtual_window* w)
{
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

void deliver_state(winobj_virtual_window* w, std::int32_t code)
{
    event record(make_state_event(ev_state{0, code}));
    w->handle_event(record);
}

} // namespace

// The root scope: made before main runs, current whenever no dialog is.
display_scope g_root_scope;

display_scope::display_scope() : previous_(g_current)
{
    g_current = this;
    // Input goes to other views from now on, and again when this scope
    // leaves: a double click whose first click opened or closed a dialog must
    // not have its second act on what the window shows then.
    if (previous_)
        platform::new_screen_shown();
}

display_scope::~display_scope()
{
    if (previous_)
        platform::new_screen_shown();
    // Strict nesting is the rule; should a scope go out of order, the chain is
    // still repaired so that no pointer to it stays current.
    if (g_current == this) {
        g_current = previous_;
    } else {
        // With root, A and B nested in that order and A leaving first, B's link is moved from A to
        // root.
        for (display_scope* s = g_current; s; s = s->previous_)
            if (s->previous_ == this) {
                s->previous_ = previous_;
                break;
            }
    }
    previous_ = nullptr;
}

display_scope* display_scope::current()
{
    return g_current;
}

display_scope& display_scope::root()
{
    return g_root_scope;
}

bool display_scope::holds(const winobj_virtual_window* w) const
{
    // Only pointers are compared, so the question can be asked about an object that is already
    // gone. Null is never held.
    return w && contains(tab_order_, w);
}

bool display_scope::chain_holds(const winobj_virtual_window* w) const
{
    for (const display_scope* s = this; s; s = s->previous_)
        if (s->holds(w))
            return true;
    return false;
}

// The object enters at the front of each list and the sorts are stable, so among equal keys the
// newest comes first. In the z order that means it is painted before its equals and lies beneath
// them. It must be listed before it can take the focus, as `set_focus` delivers only to objects
// the scope holds.
void display_scope::register_display(winobj_virtual_window* w)
{
    tab_order_.insert(tab_order_.begin(), w);
    z_order_.insert(z_order_.begin(), w);
    if (w->listener)
        listeners_.insert(listeners_.begin(), w);
    sort_z_order();
    sort_tab_order();
    if (!focused_ && w->is_focus_candidate())
        set_focus(w);
}

void display_scope::unregister_display(winobj_virtual_window* w)
{
    if (focused_ == w) {
        // The focus moves on while the object is still listed, since the search throws when the
        // focused object is missing from the tab order.
        if (!focus_next_in_group() && !focus_previous_in_group()) {
            focused_ = nullptr;
            w->focused = 0;
        }
        // A move refused because of the capture leaves it focused here.
        if (focused_ == w) {
            focused_ = nullptr;
            w->focused = 0;
        }
    }
    // The capture must have been given up before an object leaves; otherwise this throws before
    // the lists are touched.
    if (capturing == w)
        throw std::logic_error("m_capturingWindow is not NULL!");
    // Scopes further down the chain drop the object too; where it is not listed, erasing does
    // nothing.
    for (display_scope* s = this; s; s = s->previous_)
        s->forget(w);
}

void display_scope::forget(winobj_virtual_window* w)
{
    erase_all(tab_order_, w);
    erase_all(z_order_, w);
    erase_all(listeners_, w);
    if (focused_ == w)
        focused_ = nullptr;
    if (capturing == w)
        capturing = nullptr;
    if (pressed == w)
        pressed = nullptr;
}

void display_scope::sort_tab_order()
{
    // The tab index decides first, the order index within it: (1, 2), (1, 0), (0, 5) become (0,
    // 5), (1, 0), (1, 2).
    std::stable_sort(tab_order_.begin(), tab_order_.end(), [](const auto* a, const auto* b) {
        return a->tab_index < b->tab_index || (a->tab_index == b->tab_index && a->order_index < b->order_index);
    });
}

void display_scope::sort_z_order()
{
    // Descending keys put the main frame (30) first, then labels (5), plain displays (0) and hints
    // (-30). Painting runs forward, so hints end on top; hit testing runs backward and meets the
    // front object first.
    std::stable_sort(z_order_.begin(), z_order_.end(),
                     [](const auto* a, const auto* b) { return a->z_key > b->z_key; });
}

bool display_scope::set_focus(winobj_virtual_window* w)
{
    // While an object has the capture the focus cannot move, and callers see false just as when
    // nothing would change.
    if (w == focused_ || capturing)
        return false;
    winobj_virtual_window* old = focused_;
    w->focused = 1;
    const platform::window_handle native = w->native_window();
    // An object with a native control gives it the keyboard; for the others the main window takes
    // it and the scope passes the keys on.
    platform::set_focus(native != platform::window_handle::none ? native : platform::main_window());
    // The order matters: the new object hears of its focus before the old
    // one hears of the loss, and only then does the scope point at it.
    if (holds(w)) {
        deliver_state(w, state_code::focus_gained);
        w->dirty = 1;
    }
    // The handler just called may have removed either object, so both are looked up again before
    // they are used.
    if (old && old != w && holds(old)) {
        old->focused = 0;
        deliver_state(old, state_code::focus_lost);
        old->dirty = 1;
    }
    if (holds(w))
        focused_ = w;
    else if (focused_ == old && !holds(old))
        focused_ = nullptr;
    return true;
}

// Finds the nearest focus candidate in the given direction, wrapping round the ends, and focuses
// it. Objects with the same tab index form a group. With four objects and the focus at 1, forward
// tries 2, 3, 0 and backward 0, 3, 2. Without a focus every object counts as being in another
// group, and the walk starts at the end the direction implies.
bool display_scope::search(direction d, group g)
{
    const std::vector<winobj_virtual_window*> list = tab_order_;
    const std::size_t n = list.size();
    std::size_t start = 0;
    std::size_t steps = n;
    const bool has_focus = focused_ != nullptr;
    if (has_focus) {
        auto it = std::find(list.begin(), list.end(), focused_);
        if (it == list.end())
            throw std::logic_error("Focused window is not present.");
        start = static_cast<std::size_t>(it - list.begin());
        steps = n - 1;
    } else if (g == group::same) {
        return false;
    }
    for (std::size_t i = 0; i < steps; ++i) {
        std::size_t k;
        if (has_focus)
            k = d == direction::forward ? (start + 1 + i) % n : (start + n - 1 - i) % n;
        else
            k = d == direction::forward ? i : n - 1 - i;
        winobj_virtual_window* c = list[k];
        if (!c->is_focus_candidate() || !holds(c))
            continue;
        const bool same = has_focus && c->tab_index == focused_->tab_index;
        if (g == group::same ? same : !same)
            return set_focus(c);
    }
    return false;
}

bool display_scope::focus_next_group()
{
    // When no other group accepts the focus, it moves within its own, so a window with a single
    // group still cycles.
    return search(direction::forward, group::other) || search(direction::forward, group::same);
}

bool display_scope::focus_previous_group()
{
    return search(direction::backward, group::other) || search(direction::backward, group::same);
}

bool display_scope::focus_next_in_group()
{
    return search(direction::forward, group::same) || search(direction::forward, group::other);
}

bool display_scope::focus_previous_in_group()
{
    return search(direction::backward, group::same) || search(direction::backward, group::other);
}

void display_scope::route_mouse_event(ev_mouse m)
{
    if (tab_order_.empty())
        return;
    // A capturing object gets every mouse action wherever the pointer is; without a capture only
    // moves, presses and releases are routed, to the frontmost visible, enabled object hit.
    winobj_virtual_window* target = capturing;
    if (!target) {
        if (m.action != mouse_action::move && m.action != mouse_action::down && m.action != mouse_action::up)
            return;
        for (auto it = z_order_.rbegin(); it != z_order_.rend(); ++it) {
            winobj_virtual_window* w = *it;
            if (w->visible && w->enabled && w->hit_test(m.x, m.y) && !w->listener) {
                target = w;
                break;
            }
        }
        if (!target)
            return;
        if (m.action == mouse_action::down && target->is_focus_candidate())
            set_focus(target);
        // The focus change above runs handlers, which may have removed the target.
        if (!holds(target))
            return;
    }
    const std::int32_t window_x = m.x;
    const std::int32_t window_y = m.y;
    const std::vector<winobj_virtual_window*> listeners = listeners_;
    ev_mouse local = m;
    // The target sees coordinates from its own corner, listeners those of the window: with left =
    // 100, a press at x = 130 arrives as 30 at the target and as 130 at a listener.
    local.x -= target->left;
    local.y -= target->top;
    event record(payload{local});
    target->handle_event(record);
    if (listeners.empty())
        return;
    m.x = window_x;
    m.y = window_y;
    // Only the payload is replaced, so a handled mark set by the target stays on the record.
    record.data = payload(m);
    for (winobj_virtual_window* l : listeners)
        if (holds(l) && l->visible)
            l->handle_event(record);
}

void display_scope::broadcast_key_event(const ev_key& k)
{
    // The focus moves before the key is delivered, so the newly focused object is the one that
    // hears the Tab.
    if (k.action == key_action::down && k.code == key_code::tab) {
        if (platform::shift_held())
            focus_previous_group();
        else
            focus_next_group();
    }
    const std::vector<winobj_virtual_window*> listeners = listeners_;
    event record(payload{k});
    // A text entry hears its keys from its own control. The main window only
    // hears keys while no entry has the keyboard, so an entry focused here
    // has just been reached by this very Tab, which must not move it on again.
    if (winobj_virtual_window* f = focused_; f && !(f->style_flags() & style::edit_control))
        f->handle_event(record);
    for (winobj_virtual_window* l : listeners)
        if (holds(l) && l->visible)
            l->handle_event(record);
}

void display_scope::deliver_to_display(winobj_virtual_window* w, event& record)
{
    if (holds(w))
        w->handle_event(record);
}

winobj_virtual_window* display_scope::find_display_by_hwnd(platform::window_handle window) const
{
    for (winobj_virtual_window* w : tab_order_)
        if (w->native_window() == window)
            return w;
    return nullptr;
}

void display_scope::deliver_to_hwnd(event& record)
{
    if (winobj_virtual_window* w = find_display_by_hwnd(record.message.window))
        w->handle_event(record);
}

// Paints everything that meets the union of the dirty areas, from back to front, and returns that
// union. Clean objects inside it are painted as well, since a dirty one behind them would
// otherwise cover them.
platform::rect display_scope::repaint_dirty_displays(void* target)
{
    platform::rect u = dirty_rectangle();
    // Edges are inclusive, so a rectangle whose sides coincide still counts as an area.
    auto empty = [](const platform::rect& r) { return r.right < r.left || r.bottom < r.top; };
    auto unite = [&](const platform::rect& r) {
        if (empty(u))
            u = r;
        else
            u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                 std::max(u.bottom, r.bottom)};
    };
    const auto& buffer = back_buffer();
    if (!z_order_.empty()) {
        for (const winobj_virtual_window* w : z_order_)
            if (w->dirty)
                unite({w->left, w->top, w->right, w->bottom});
        if (!empty(u)) {
            const std::vector<winobj_virtual_window*> walk = z_order_;
            for (winobj_virtual_window* w : walk) {
                if (!holds(w))
                    continue;
                if (!w->visible) {
                    w->validate();
                    continue;
                }
                const int x1 = std::max(u.left, w->left), x2 = std::min(u.right, w->right);
                const int y1 = std::max(u.top, w->top), y2 = std::min(u.bottom, w->bottom);
                if (x1 > x2 || y1 > y2)
                    continue;
                // The clip is inclusive: the surface clamps it to its own edges.
                if (buffer) {
                    buffer->reset_clipping();
                    buffer->set_clip_box(x1, y1, x2, y2);
                }
                // Validated before the record is raised, so a handler that marks its object dirty
                // while painting does not have the mark undone here.
                w->validate();
                ev_paint p;
                p.target = target;
                p.origin_x = w->left;
                p.origin_y = w->top;
                // Both rectangles cover the whole object in its own coordinates; the clip box
                // alone limits drawing to the area being repainted.
                p.update = p.client = {0, 0, w->right - w->left, w->bottom - w->top};
                event record(payload{p});
                w->handle_event(record);
            }
        }
    }
    reset_dirty_rectangle();
    return u;
}

void display_scope::broadcast_tick()
{
    // Objects created by a tick handler are not in the copy and wait for the next tick.
    const std::vector<winobj_virtual_window*> walk = tab_order_;
    for (winobj_virtual_window* w : walk) {
        if (!holds(w))
            continue;
        event record(payload{ev_tick{}});
        w->handle_event(record);
    }
}

void repaint_below(const display_scope& top)
{
    const auto& buffer = back_buffer();
    if (!buffer)
        return;
    const platform::rect whole{0, 0, buffer->width(), buffer->height()};
    std::vector<display_scope*> below;
    for (display_scope* s = top.previous(); s; s = s->previous())
        below.push_back(s);
    try {
        // The list was filled from the nearest scope outwards, so walking it in reverse paints the
        // root first and later dialogs over it. Each repaint resets the dirty rectangle, which is
        // why the whole area is invalidated again for every scope.
        for (auto it = below.rbegin(); it != below.rend(); ++it) {
            invalidate_rect(whole);
            (*it)->repaint_dirty_displays(nullptr);
        }
    } catch (...) {
        // A dialog's destructor calls this, and an exception leaving it would end the program. The
        // area is left invalid instead, for a later repaint.
        invalidate_rect(whole);
        return;
    }
    // The corners are inclusive: a buffer of 800 by 600 gives {0, 0, 799, 599}.
    present_repainted(application().main_window(), {0, 0, whole.right - 1, whole.bottom - 1});
}

void focus_next_group_in_current_scope()
{
    if (display_scope* s = display_scope::current())
        s->focus_next_group();
}

void focus_previous_group_in_current_scope()
{
    if (display_scope* s = display_scope::current())
        s->focus_previous_group();
}

} // namespace notus::impl::details
