/*
 * Runs the frame step and owns the dirty rectangle. A step dispatches at most one message, then,
 * when a frame is due, repaints the current scope, copies the result to the window and ticks the
 * displays. Resizing replaces the back buffer and hands it to the window, and application events
 * are passed on to a scope by kind.
 */
#include "gui/app.hpp"

#include "graphics/devices.hpp"
#include "gui/display_scope.hpp"

namespace notus::impl::details {

namespace {
platform::rect g_dirty{0, 0, 0, 0};
}

app& application()
{
    static app instance;
    return instance;
}

const std::shared_ptr<GDIBuffer>& back_buffer()
{
    return screen_device();
}

platform::rect dirty_rectangle()
{
    return g_dirty;
}

void invalidate_rect(const platform::rect& r)
{
    // An empty rectangle is replaced, not joined, or its (0, 0) corner would stretch the union.
    // Otherwise {10, 10, 20, 20} and {15, 5, 30, 12} give {10, 5, 30, 20}.
    if (g_dirty.right < g_dirty.left || g_dirty.bottom < g_dirty.top)
        g_dirty = r;
    else
        g_dirty = {std::min(g_dirty.left, r.left), std::min(g_dirty.top, r.top), std::max(g_dirty.right, r.right),
                   std::max(g_dirty.bottom, r.bottom)};
}

void reset_dirty_rectangle()
{
    g_dirty = {0, 0, -1, -1};
}

void present_repainted(platform::window_handle window, const platform::rect& u)
{
    // The pass's rectangle is inclusive; the platform clamps to the buffer.
    if (u.right < u.left || u.bottom < u.top)
        return;
    // One is added because the platform's right and bottom are exclusive: columns 10 to 19 become
    // 10 to 20.
    platform::present_rect(window, {u.left, u.top, u.right + 1, u.bottom + 1});
}

platform::window_handle app::main_window() const
{
    return main_window_ != platform::window_handle::none ? main_window_ : platform::main_window();
}

bool app::pump_message_step()
{
    platform::message m;
    const bool took = platform::peek_message(m);
    if (took) {
        if (m.id == platform::msg::quit)
            return true;
        platform::translate_message(m);
        platform::dispatch_message(m);
    }
    // The clock is read after the dispatch because a handler may run a dialog's own loop, which
    // makes frames and moves last_frame_ on.
    std::uint32_t now = platform::tick_count();
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const auto since = static_cast<std::int32_t>(now - last_frame_);
    if (had_frame_ && since < static_cast<std::int32_t>(frame_interval)) {
        // With 15 ms gone the wait is 25 ms. After a message there is no wait, so a full queue
        // drains quickly.
        if (!took)
            platform::wait_message(static_cast<std::uint32_t>(static_cast<std::int32_t>(frame_interval) - since));
        return false;
    }
    last_frame_ = platform::tick_count();
    had_frame_ = true;
    // A due frame that falls on a paint message is dropped: the timer has restarted, but nothing
    // is counted, repainted or ticked.
    if (took && m.id == platform::msg::paint)
        return false;
    ++frames_;
    // The scope is looked up after the dispatch, as a handler may have changed it. Ticks follow
    // the copy, so what they change shows in a later frame.
    if (display_scope* scope = display_scope::current()) {
        const platform::rect u = scope->repaint_dirty_displays(nullptr);
        present_repainted(main_window(), u);
        scope->broadcast_tick();
    }
    if (frame_observer_)
        frame_observer_();
    return false;
}

void app::resize_back_buffer(int width, int height)
{
    const platform::window_handle window = main_window();
    replace_screen_device(width, height, reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)));
    const auto& buffer = screen_device();
    // The window must get the new pixels, size and stride after each replacement, since the old
    // ones describe the former buffer.
    if (window != platform::window_handle::none)
        platform::set_back_buffer(window, {buffer->pixels(), buffer->width(), buffer->height(), buffer->stride()},
                                  buffer);
}

void app::dispatch_app_event(payload& p, display_scope* scope)
{
    if (p.empty() || !scope)
        return;
    // The kind is checked before the visit, so a value out of range throws instead of being
    // ignored like the kinds without a branch.
    if (p.which() < 0 || p.which() >= kind::count)
        throw ttl::meta::exception();
    p.visit([&](auto& v) {
        using P = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<P, ev_mouse>)
            scope->route_mouse_event(v);
        else if constexpr (std::is_same_v<P, ev_key>)
            scope->broadcast_key_event(v);
    });
}

} // namespace notus::impl::details
