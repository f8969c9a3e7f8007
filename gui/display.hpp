#pragma once
// Displays: the receivers of window events for one area of the main window.
// A display owns a window object; the object raises every record it is given
// on its signal, and the display wraps it into a display event naming itself
// and raises that on its own event source, where the view listens. The kinds
// differ only in their window object's style flags and z key. A
// `window_rectangle` owns no window object: it is a part carved out of a
// parent display and re-raises the parent's mouse and paint records.
#include "gui/event_source.hpp"
#include "gui/events.hpp"
#include "gui/view_event.hpp"
#include "gui/window_object.hpp"

#include <memory>

namespace notus::displays {

class display;
using display_event = notus::event<impl::event&, display>;

class display_base {};

class display : public display_base, public event_source<display_event&>, public std::enable_shared_from_this<display> {
public:
    display() = default;
    display(const display&) = delete;
    display& operator=(const display&) = delete;
    virtual ~display() = default;

    // Raises the record, as a display event from this display, to every receiver.
    // A display released by one of its receivers lives until the raise returns.
    virtual void handle_event(impl::event& record)
    {
        const auto keep = weak_from_this().lock();
        display_event e{record, this};
        emit(e);
    }
};

// A display with a window object of its own.
class window : public display {
public:
    impl::details::winobj_virtual_window_helper& window_object() const { return *object_; }
    const std::shared_ptr<impl::details::winobj_virtual_window_helper>& window_object_ptr() const { return object_; }

    // Resizes the window object, then has the main window deliver a size event
    // to it (sent, so the display has seen it when this returns).
    void resize_and_notify(int width, int height);
    // Marks the window object dirty and repaints the dirty parts at once.
    void invalidate_now();

protected:
    std::shared_ptr<impl::details::winobj_virtual_window_helper> object_;
};

class virtual_window : public window {
public:
    // A plain display: style flags 0, z key 0.
    virtual_window() : virtual_window(0, 0) {}
    ~virtual_window() override;

protected:
    virtual_window(std::uint32_t style_flags, std::int32_t z_key);

private:
    shared_connection<> connection_;
};

// Labels, form and dialog backgrounds: not focusable, behind plain displays.
class virtual_window_label : public virtual_window {
public:
    virtual_window_label() : virtual_window(impl::details::style::nonfocusable, 5) {}
};

class virtual_window_nonfocusable : public virtual_window {
public:
    virtual_window_nonfocusable() : virtual_window(impl::details::style::nonfocusable, 0) {}
};

// The main frame: stands for the main window itself, behind everything.
class virtual_window_frame : public virtual_window {
public:
    virtual_window_frame() : virtual_window(impl::details::style::main_window | impl::details::style::nonfocusable, 30)
    {}
};

// A pop-up that hears every mouse and key event, in front of everything.
class virtual_window_hint : public virtual_window {
public:
    virtual_window_hint() : virtual_window(impl::details::style::nonfocusable | impl::details::style::listener, -30) {}
};

// A text-entry field with its own native edit control.
class virtual_window_editbox : public virtual_window {
public:
    virtual_window_editbox() : virtual_window(impl::details::style::edit_control, -30) {}
};

// Overlap of two rectangles with inclusive comparisons: touching edges give an
// empty overlap and true.
bool intersect_rect(const platform::rect& a, const platform::rect& b, platform::rect& out);

} // namespace notus::displays

namespace notus {
using displays::intersect_rect;
}

namespace notus::displays {

// A part of a parent display, in the parent's local coordinates (right and
// bottom exclusive). It hears the parent's unhandled mouse records unchanged
// (no hit test: the part's strategies test the point) and the paint records
// whose update area meets it.
template <class W>
class window_rectangle : public display {
public:
    explicit window_rectangle(std::shared_ptr<W> parent, platform::rect r = {})
        : rectangle(r)
        , parent_(std::move(parent))
    {
        connection_ = parent_->connect([this](display_event& e) { on_parent_event(e); });
        parent_->window_object().dirty = 1;
    }
    ~window_rectangle() override
    {
        parent_->window_object().dirty = 1;
        connection_.reset();
    }

    W& parent() const { return *parent_; }
    impl::details::winobj_virtual_window_helper& window_object() const { return parent_->window_object(); }

    platform::rect rectangle;
    std::uint8_t captured = 0;

private:
    void on_parent_event(display_event& e)
    {
        impl::event& record = e.payload;
        if (record.handled || record.empty())
            return;
        if (auto* m = record.get<impl::ev_mouse>()) {
            impl::event own(impl::payload{*m});
            handle_event(own);
        } else if (auto* p = record.get<impl::ev_paint>()) {
            platform::rect overlap;
            if (!intersect_rect(rectangle, p->update, overlap))
                return;
            impl::ev_paint part = *p;
            part.update = overlap;
            part.client = rectangle;
            impl::event own(impl::payload{part});
            handle_event(own);
        }
    }

    std::shared_ptr<W> parent_;
    shared_connection<> connection_;
};

} // namespace notus::displays
