/*
 * Ties a display to the window object it owns, from connecting to the object's signal to letting
 * it go, and passes size and repaint requests through the main window.
 */
#include "gui/display.hpp"

#include "gui/display_scope.hpp"

#include <algorithm>

namespace notus::displays {

using impl::details::display_scope;

virtual_window::virtual_window(std::uint32_t style_flags, std::int32_t z_key)
{
    object_ = impl::details::create_window_object(style_flags);
    connection_ = object_->connect([this](impl::event& record) { handle_event(record); });
    auto& w = *object_;
    if (!w.visible) {
        w.visible = 1;
        w.dirty = 1;
    }
    if (w.z_key != z_key) {
        // The new key changes the object's place among the others, so the current scope has to
        // sort again.
        w.z_key = z_key;
        if (display_scope* s = display_scope::current())
            s->sort_z_order();
    }
}

virtual_window::~virtual_window()
{
    // The handler holds a bare `this`, so it is disconnected before the object is released.
    connection_.reset();
    object_.reset();
}

void window::resize_and_notify(int width, int height)
{
    object_->resize(width, height);
    platform::send_message(platform::main_window(), platform::msg::size_event, 0,
                           reinterpret_cast<platform::lparam>(object_.get()));
}

void window::invalidate_now()
{
    object_->dirty = 1;
    platform::send_message(platform::main_window(), platform::msg::repaint_now, 0, 0);
}

// `out` is written only when the result is true. {0, 0, 10, 10} and {10, 5, 20, 8} give {10, 5,
// 10, 8}.
bool intersect_rect(const platform::rect& a, const platform::rect& b, platform::rect& out)
{
    const int left = std::max(a.left, b.left);
    const int right = std::min(a.right, b.right);
    if (left > right)
        return false;
    const int top = std::max(a.top, b.top);
    const int bottom = std::min(a.bottom, b.bottom);
    if (top > bottom)
        return false;
    out = {left, top, right, bottom};
    return true;
}

} // namespace notus::displays
