/*
 * Turns native window messages into framework events. The main window's procedure answers some
 * messages itself; the rest become a record that goes through the application and then, whatever
 * the handlers did, to the default procedure. A subclassed child's messages go through its old
 * procedure first and then to the scope. Both procedures fetch the current scope afresh for each
 * message and must cope with having none.
 */
#include "gui/window_procedure.hpp"

#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "gui/window_object.hpp"

namespace notus {

using namespace impl;
using namespace impl::details;

namespace {

// The result is only a candidate: the object may have died before the message arrived, so check
// that a scope holds it before dereferencing.
winobj_virtual_window* object_at(platform::lparam l)
{
    return reinterpret_cast<winobj_virtual_window*>(l);
}

message_block block_of(platform::window_handle window, std::uint32_t message, platform::wparam w, platform::lparam l)
{
    message_block b;
    b.window = window;
    b.message = message;
    b.w = w;
    b.l = l;
    return b;
}

} // namespace

platform::lresult framework_window_proc(platform::window_handle window, std::uint32_t message, platform::wparam w,
                                        platform::lparam l)
{
    display_scope* scope = display_scope::current();
    switch (message) {
    case platform::msg::size: {
        // Width is in the low word and height in the high word: 0x01E00280 gives 640 by 480.
        const int width = static_cast<int>(platform::low_word(static_cast<std::uintptr_t>(l)));
        const int height = static_cast<int>(platform::high_word(static_cast<std::uintptr_t>(l)));
        // The buffer is replaced before the size event goes out, so handlers run after the change.
        // Without a scope, the buffer and the dirty area are still updated.
        application().resize_back_buffer(width, height);
        if (scope)
            if (winobj_virtual_window* frame = scope->find_display_by_hwnd(window)) {
                event record(make_size_event(ev_size{0, width, height}));
                scope->deliver_to_display(frame, record);
            }
        invalidate_rect({0, 0, width, height});
        return 0;
    }
    case platform::msg::paint: {
        // Painting only copies finished pixels; dirty displays are redrawn under repaint_now.
        const platform::rect r = platform::begin_paint(window);
        if (!r.empty())
            platform::present_rect(window, r);
        return 0;
    }
    case platform::msg::repaint_now:
        if (scope)
            present_repainted(window, scope->repaint_dirty_displays(nullptr));
        return 0;
    case platform::msg::user_event: {
        // The wake-up of a pending command is meant for the main frame, which
        // lives in the root scope: it must arrive while a dialog is open too.
        winobj_virtual_window* target = object_at(l);
        if (scope && scope->chain_holds(target)) {
            event record(payload{ev_user{static_cast<std::int32_t>(w)}});
            target->handle_event(record);
        }
        return 0;
    }
    case platform::msg::size_event: {
        winobj_virtual_window* target = object_at(l);
        // Unlike user_event, this accepts only objects the current scope holds. The size is read
        // now, not when the message was sent, so a late message reports the latest size.
        if (scope && scope->holds(target)) {
            event record(make_size_event(ev_size{0, target->width(), target->height()}));
            scope->deliver_to_display(target, record);
        }
        return 0;
    }
    case platform::msg::command:
        // A text entry's change notice goes to the entry's own window object,
        // whose owner may want to know that the player typed.
        if (platform::high_word(w) == platform::edit_notify::change && l != 0 && scope)
            if (winobj_virtual_window* entry = scope->find_display_by_hwnd(static_cast<platform::window_handle>(l))) {
                event record(payload{ev_state{0, state_code::text_changed}});
                scope->deliver_to_display(entry, record);
                return 0;
            }
        break;
    // These stop here: no event record is made and the default procedure does not see them.
    case 1:
    case 6:
    case 26:
    case platform::msg::user + 3:
        return 0;
    default:
        break;
    }
    event record;
    make_event(block_of(window, message, w, l), record);
    application().dispatch_app_event(record.data, scope);
    return platform::def_window_proc(window, message, w, l);
}

platform::lresult child_window_proc(platform::window_handle window, std::uint32_t message, platform::wparam w,
                                    platform::lparam l)
{
    auto* object = static_cast<winobj_virtual_window*>(platform::get_prop(window, window_object_property));
    if (!object || !platform::is_window(window))
        return platform::def_window_proc(window, message, w, l);
    // The control acts first, so handlers find its state already updated by the message. Its
    // result is kept and returned, so event handling cannot alter the reply. The object is not
    // touched after this call; the record carries the window handle instead.
    const platform::lresult result = platform::call_window_proc(object->old_window_proc(), window, message, w, l);
    if (display_scope* scope = display_scope::current()) {
        event record;
        make_event(block_of(window, message, w, l), record);
        scope->deliver_to_hwnd(record);
    }
    return result;
}

} // namespace notus
