#pragma once
// The application object and the frame step. Everything the player sees is
// drawn into one back buffer of the main window's client size; every 40 ms
// the frame step repaints the dirty parts of the current scope into it,
// copies the repainted rectangle to the window and ticks every display of
// the scope. Every message loop of the program (the main loop and each modal
// dialog's) calls pump_message_step until it reports the quit.
#include "graphics/surface.hpp"
#include "gui/events.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace notus::impl::details {

class display_scope;

class app {
public:
    // One step: takes at most one message and dispatches it; makes a frame
    // when one is due (the first one at once). Waits, without spinning, for
    // the next message or frame when it took nothing and no frame was due.
    // True when it took the quit message, with nothing else done.
    bool pump_message_step();

    // A new back buffer of that size, every byte 0xE1, which the window shows
    // and the primitives draw on. Called on every resize of the main window.
    void resize_back_buffer(int width, int height);

    // Mouse payloads go to the scope's routing, keys to its key delivery;
    // other kinds do nothing here.
    void dispatch_app_event(payload& p, display_scope* scope);

    // The main window the frame step paints; the platform's main window until set.
    platform::window_handle main_window() const;
    void set_main_window(platform::window_handle window) { main_window_ = window; }

    // Frames made so far (tests and benchmarks read it).
    std::uint64_t frames() const { return frames_; }

    // Called after every frame, in whichever loop made it (the main loop, a
    // dialog's, a wait); empty for none.
    void set_frame_observer(std::function<void()> observer) { frame_observer_ = std::move(observer); }

private:
    platform::window_handle main_window_ = platform::window_handle::none;
    std::uint32_t last_frame_ = 0;
    bool had_frame_ = false;
    std::uint64_t frames_ = 0;
    std::function<void()> frame_observer_;
};

// The one application object.
app& application();

// The frame interval in milliseconds.
constexpr std::uint32_t frame_interval = 40;

// The back buffer (the graphics layer's screen device); empty before the first resize.
const std::shared_ptr<GDIBuffer>& back_buffer();

// The dirty rectangle: areas to repaint besides the objects' dirty flags.
// Empty when right < left or bottom < top; (0, 0, 0, 0) before the first pass.
platform::rect dirty_rectangle();
void invalidate_rect(const platform::rect& r);
// After a repaint pass: (0, 0, -1, -1).
void reset_dirty_rectangle();

// Copies the repainted rectangle u of a pass (inclusive right and bottom) to the window.
void present_repainted(platform::window_handle window, const platform::rect& u);

} // namespace notus::impl::details
