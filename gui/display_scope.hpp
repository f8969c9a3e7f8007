#pragma once
// Display scopes: the registry of one modal layer. The current scope lists
// the window objects made while it was current, in tab order and z order, the
// listeners among them, and the focused and capturing objects; it decides who
// receives mouse and key input, moves the focus across tab groups, repaints
// its dirty objects and ticks them. A root scope lives for the whole program;
// each modal dialog makes its own scope current for its lifetime.
//
// Handlers may create and destroy window objects while a walk runs (a click
// that changes the screen, a dialog opened inside a tick): every walk runs
// over a snapshot and delivers only to objects still registered.
#include "gui/events.hpp"

#include <cstdint>
#include <vector>

namespace notus::impl::details {

class winobj_virtual_window;

class display_scope {
public:
    // Remembers the current scope and becomes current. Made over another
    // scope (a dialog), it and its end are new screens to the platform, so
    // the second click of a double click never acts across them.
    display_scope();
    // Makes the remembered scope current again.
    ~display_scope();
    display_scope(const display_scope&) = delete;
    display_scope& operator=(const display_scope&) = delete;

    // The current scope; nullptr when none exists.
    static display_scope* current();
    // The scope that lives for the whole program (made on first use).
    static display_scope& root();

    void register_display(winobj_virtual_window* w);
    // On the current scope: moves the focus away, then removes w from every
    // scope of the chain, clearing it wherever it was focused, capturing or
    // pressed. Throws std::logic_error "m_capturingWindow is not NULL!" when
    // w still holds this scope's capture.
    void unregister_display(winobj_virtual_window* w);
    void sort_tab_order();
    void sort_z_order();

    // False when w is already focused or any object holds the capture.
    bool set_focus(winobj_virtual_window* w);
    bool focus_next_group();
    bool focus_previous_group();
    bool focus_next_in_group();
    bool focus_previous_in_group();

    void route_mouse_event(ev_mouse m);
    void broadcast_key_event(const ev_key& k);
    // Delivers only to an object this scope lists.
    void deliver_to_display(winobj_virtual_window* w, event& record);
    // To the first object in tab order whose native window is the record's.
    void deliver_to_hwnd(event& record);
    winobj_virtual_window* find_display_by_hwnd(platform::window_handle window) const;
    // True when this scope or one it was made inside lists w.
    bool chain_holds(const winobj_virtual_window* w) const;
    bool holds(const winobj_virtual_window* w) const;

    // Paints the dirty objects and whatever meets the dirty rectangle into the
    // back buffer; returns the repainted rectangle (inclusive right and bottom,
    // empty when right < left) and resets the dirty rectangle.
    platform::rect repaint_dirty_displays(void* target);
    // One tick to every listed object, hidden ones included.
    void broadcast_tick();

    const std::vector<winobj_virtual_window*>& tab_order() const { return tab_order_; }
    const std::vector<winobj_virtual_window*>& z_order() const { return z_order_; }
    const std::vector<winobj_virtual_window*>& listeners() const { return listeners_; }
    winobj_virtual_window* focused() const { return focused_; }
    display_scope* previous() const { return previous_; }

    // The control that holds the mouse capture; controls set and clear it.
    winobj_virtual_window* capturing = nullptr;
    winobj_virtual_window* pressed = nullptr;

private:
    enum class direction { forward, backward };
    enum class group { same, other };
    bool search(direction d, group g);
    void forget(winobj_virtual_window* w);

    std::vector<winobj_virtual_window*> tab_order_;
    std::vector<winobj_virtual_window*> z_order_;
    std::vector<winobj_virtual_window*> listeners_;
    winobj_virtual_window* focused_ = nullptr;
    display_scope* previous_ = nullptr;
};

// Repaints, over the whole back buffer and at once, every scope that `top`
// was made inside, the root first, and presents the window: what a closing
// dialog covered is the screen's again. A paint that throws leaves the whole
// buffer dirty for the next frame instead.
void repaint_below(const display_scope& top);

// Focus moves on the current scope, when there is one (the game board's keys).
void focus_next_group_in_current_scope();
void focus_previous_group_in_current_scope();

} // namespace notus::impl::details
