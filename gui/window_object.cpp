/*
 * Ties each window object's life to a display scope and, for some styles, a native window. The
 * constructor insists on a current scope, makes the edit control if asked and registers last; the
 * destructor undoes this in reverse. Resizing and moving update the rectangle and set dirty before
 * touching the native window, and dirty stays set until validate clears it.
 */
#include "gui/window_object.hpp"

#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/window_procedure.hpp"

#include <stdexcept>

namespace notus::impl::details {

winobj_virtual_window::winobj_virtual_window(std::uint32_t style_flags) : style_(style_flags)
{
    if (style_flags & style::nonfocusable)
        focusable = 0;
    // A listener loses focusability even without the nonfocusable bit: flags 4 give listener 1 and
    // focusable 0, so is_focus_candidate is false.
    if (style_flags & style::listener) {
        listener = 1;
        focusable = 0;
    }
    if (style_flags & style::main_window)
        native_ = platform::main_window();
    // Checked before the edit control is made, so a refusal leaves no child behind.
    display_scope* scope = display_scope::current();
    if (!scope)
        throw std::invalid_argument("m_virtualWindowController is NULL! ");
    if (style_flags & style::edit_control) {
        platform::window_handle edit = platform::window_handle::none;
        // A throw and a returned none handle end in the same runtime_error below.
        try {
            edit = platform::create_edit_control(platform::main_window(), 0, 0, 0, 0);
        } catch (const std::exception&) {
            edit = platform::window_handle::none;
        }
        if (edit == platform::window_handle::none)
            throw std::runtime_error("unable to create control");
        // The property goes on before the procedure is swapped, because child_window_proc finds
        // the object through it.
        platform::set_prop(edit, window_object_property, this);
        old_proc_ = platform::set_window_proc(edit, notus::child_window_proc);
        native_ = edit;
    }
    // No destructor runs for an object whose constructor throws, so the edit control has to be
    // destroyed here.
    try {
        scope->register_display(this);
    } catch (...) {
        if (style_flags & style::edit_control)
            platform::destroy_window(native_);
        throw;
    }
}

winobj_virtual_window::~winobj_virtual_window()
{
    invalidate_rect({left, top, right, bottom});
    if (display_scope* scope = display_scope::current()) {
        // The scope holds a plain pointer here, which would dangle once this object is gone.
        if (scope->capturing == this)
            scope->capturing = nullptr;
        scope->unregister_display(this);
    }
    // The main window is only borrowed, so it is left alone. A child may already have gone with
    // its parent, hence the is_window test.
    if (native_ != platform::window_handle::none && !(style_ & style::main_window) && platform::is_window(native_))
        platform::destroy_window(native_);
}

void winobj_virtual_window::handle_event(event&) {}

bool winobj_virtual_window::hit_test(int x, int y) const
{
    // Right and bottom are exclusive: with left 0 and right 10, x = 9 hits and x = 10 belongs to
    // the neighbour. An empty rectangle is never hit.
    return left <= x && x < right && top <= y && y < bottom;
}

void winobj_virtual_window::resize(int width, int height)
{
    right = left + width;
    bottom = top + height;
    dirty = 1;
    if (native_ == platform::window_handle::none)
        return;
    if (style_ & style::main_window) {
        // Stopping when the client area already matches avoids sending another size message.
        const platform::rect client = platform::get_client_rect(native_);
        if (client.width() == width && client.height() == height)
            return;
        // Gives the window that client size, re-centred, and sends the size message.
        platform::resize_client(native_, width, height);
        return;
    }
    platform::resize_client(native_, width, height);
}

void winobj_virtual_window::move_to(int x, int y)
{
    if (visible)
        invalidate_rect({left, top, right, bottom});
    // Size is taken before left and top change: {10, 10, 30, 20} moved to (50, 5) keeps 20 by 10
    // and becomes {50, 5, 70, 15}.
    const int w = right - left;
    const int h = bottom - top;
    left = x;
    top = y;
    right = x + w;
    bottom = y + h;
    dirty = 1;
    if (native_ != platform::window_handle::none && !(style_ & style::main_window))
        platform::move_window(native_, x, y);
}

void winobj_virtual_window::validate()
{
    dirty = 0;
    if (native_ == platform::window_handle::none || !(style_ & style::edit_control))
        return;
    if (const auto& buffer = back_buffer())
        platform::paint_child_window(native_, {buffer->pixels(), buffer->width(), buffer->height(), buffer->stride()},
                                     {left, top, right, bottom});
}

std::shared_ptr<winobj_virtual_window_helper> create_window_object(std::uint32_t style_flags)
{
    return std::make_shared<winobj_virtual_window_helper>(style_flags);
}

} // namespace notus::impl::details
