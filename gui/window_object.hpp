#pragma once
// Window objects: the framework's record of one rectangular area of the main
// window (rectangle, focus, visibility, repaint and input flags, tab and z
// keys). Every display owns one; the display scope current at its birth lists
// it and routes, hit-tests, repaints and focuses it. Only the main frame's
// object and edit boxes have a native window: the main window itself, or a
// text-entry child control of their own, subclassed so that its messages
// also reach the framework.
#include "foundation/ttl/signal.hpp"
#include "gui/events.hpp"
#include "platform/window.hpp"

#include <cstdint>
#include <memory>

namespace notus::impl::details {

namespace style {
constexpr std::uint32_t main_window = 1; // the native window is the main window
constexpr std::uint32_t nonfocusable = 2;
constexpr std::uint32_t listener = 4;     // gets every routed mouse and key event after the target
constexpr std::uint32_t edit_control = 8; // makes a text-entry child of its own
} // namespace style

// The window property that leads from a native child to its window object.
constexpr const char* window_object_property = "ORX POINTER";

class winobj_virtual_window {
public:
    // Registers with the current display scope; throws std::invalid_argument
    // "m_virtualWindowController is NULL! " when there is none (before any
    // native child is made), std::runtime_error "unable to create control"
    // when the edit control cannot be made.
    explicit winobj_virtual_window(std::uint32_t style_flags);
    winobj_virtual_window(const winobj_virtual_window&) = delete;
    winobj_virtual_window& operator=(const winobj_virtual_window&) = delete;
    // Marks its area dirty, leaves every scope, destroys its own edit control.
    virtual ~winobj_virtual_window();

    // Slot 1: what the scope delivers; the base does nothing.
    virtual void handle_event(event& record);
    // Slot 2: left <= x < right and top <= y < bottom (main-window coordinates).
    virtual bool hit_test(int x, int y) const;

    // New size, top-left kept; marks dirty. The main frame's object also gives
    // the main window that client size, re-centred; an edit box resizes its control.
    void resize(int width, int height);
    // New top-left, size kept; marks dirty (and the old area, when visible).
    void move_to(int x, int y);
    // Clears dirty; an edit box copies its control's look into the back buffer.
    void validate();

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    platform::window_handle native_window() const { return native_; }
    std::uint32_t style_flags() const { return style_; }
    platform::window_proc old_window_proc() const { return old_proc_; }
    bool is_focus_candidate() const { return focusable && enabled && visible; }

    // Fields the owners write directly (see the header comment).
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint8_t focused = 0;
    std::uint8_t visible = 0;
    std::int32_t z_key = 0;
    std::uint8_t dirty = 1;
    std::int32_t tab_index = 0;
    std::int32_t order_index = 0;
    std::uint8_t focusable = 1;
    std::uint8_t enabled = 1;
    std::uint8_t listener = 0;

private:
    platform::window_proc old_proc_ = nullptr;
    std::uint32_t style_ = 0;
    platform::window_handle native_ = platform::window_handle::none;
};

// The concrete object displays make: every record it is given is raised on
// its signal, where the owning display listens.
class winobj_virtual_window_helper : public winobj_virtual_window,
                                     public std::enable_shared_from_this<winobj_virtual_window_helper> {
public:
    using signal_type = ttl::sig::signal1<void, event&>;
    using function_type = ttl::func::function1<void, event&>;

    explicit winobj_virtual_window_helper(std::uint32_t style_flags) : winobj_virtual_window(style_flags) {}

    // A receiver may let the last reference go while the record is raised:
    // the object then lives until the raise has returned.
    void handle_event(event& record) override
    {
        const auto keep = weak_from_this().lock();
        signal_.emit(record);
    }
    notus::shared_connection<> connect(function_type f) { return signal_.connect(std::move(f)); }

private:
    signal_type signal_;
};

// Makes a window object of the concrete kind.
std::shared_ptr<winobj_virtual_window_helper> create_window_object(std::uint32_t style_flags);

} // namespace notus::impl::details
