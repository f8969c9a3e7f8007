/*
 * Gives each test a fresh 200 by 150 window with a back buffer, and turns calls such as key or
 * motion into SDL events. A pushed event only waits in the queue; drain takes the resulting
 * messages out and dispatches them, and main_proc or subclass_proc appends what it receives to
 * g_seen. Tests then narrow that record with only and compare it. The record and the hook are
 * globals, so SetUp resets them, and a test clears g_seen itself before the step it wants to look
 * at alone.
 */
#pragma once
// What the window layer's tests share: a main window on SDL's dummy driver
// whose procedure records every message, and input injected as SDL events
// the way a display server would deliver it.
#include "platform/window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace window_testing {

using namespace platform;

struct seen {
    window_handle window;
    std::uint32_t id;
    wparam w;
    lparam l;
    bool operator==(const seen&) const = default;
};

// A failed comparison names the window, the message and its parameters.
inline void PrintTo(const seen& s, std::ostream* os)
{
    *os << "{window " << static_cast<std::uint32_t>(s.window) << ", id 0x" << std::hex << s.id << ", w 0x" << s.w
        << ", l 0x" << s.l << std::dec << "}";
}

inline std::vector<seen> g_seen;
inline std::function<void(const seen&)> g_hook; // extra behaviour of the main procedure

inline lresult main_proc(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    // A local copy, because a hook that sends more messages makes g_seen grow and may move its
    // elements.
    const seen s{h, id, w, l};
    g_seen.push_back(s);
    if (g_hook)
        g_hook(s);
    if (id == msg::close)
        post_quit_message(0);
    // An exposed window yields paint messages until it is validated, so without this call drain
    // would not come to an end.
    if (id == msg::paint)
        begin_paint(h);
    // One message answers with a value other than 0, so a test can tell that a result really came
    // from this procedure.
    return id == msg::user + 9 ? 77 : 0;
}

// A subclassing procedure like the GUI's: the control's own procedure first,
// then the record.
inline lresult subclass_proc(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    auto old = reinterpret_cast<window_proc>(get_prop(h, "ORX POINTER"));
    const lresult r = call_window_proc(old, h, id, w, l);
    g_seen.push_back({h, id, w, l});
    return r;
}

inline window_handle subclassed_edit(window_handle parent, int x, int y, int w, int h)
{
    const window_handle e = create_edit_control(parent, x, y, w, h);
    // The old procedure is known only once the swap is made, so no message may reach the control
    // before the property is set: subclass_proc would have nothing to call.
    window_proc old = set_window_proc(e, subclass_proc);
    set_prop(e, "ORX POINTER", reinterpret_cast<void*>(old));
    return e;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        g_hook = nullptr;
        main = create_main_window(u"Varnholt test", 200, 150, main_proc);
        ASSERT_NE(main, window_handle::none);
        resize_client(main, 200, 150);
        buffer.assign(200 * 150 * 4, 0xE1);
        set_back_buffer(main, view());
        // Handles what creating the window left in the queue, so that the record cleared next
        // stays empty until the test acts.
        drain();
        g_seen.clear();
    }
    void TearDown() override
    {
        destroy_window(main);
        g_hook = nullptr;
    }

public:
    // Public, like the helpers below, because the lambdas in test tables reach them through a
    // plain Window&.
    pixel_view view() { return {buffer.data(), 200, 150, 200 * 4}; }

    // Runs the queue dry, the way every message loop does.
    std::vector<message> drain()
    {
        std::vector<message> taken;
        message m;
        while (peek_message(m)) {
            taken.push_back(m);
            // The quit message is returned but not dispatched, and anything behind it stays
            // queued.
            if (m.id == msg::quit)
                break;
            translate_message(m);
            dispatch_message(m);
        }
        return taken;
    }

    // SDL returns 1 only for an event really queued, not for one filtered out or refused. A
    // failure here leaves push alone; the calling test runs on.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    void key(SDL_Keycode sym, bool down, bool repeat = false, std::uint16_t mod = 0,
             SDL_Scancode code = SDL_SCANCODE_UNKNOWN)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Addressed to the main window even while a control has the focus; passing the key on to
        // that control is the layer's work.
        e.key.windowID = native_window_id(main);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        push(e);
    }
    void text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = native_window_id(main);
        // The event holds a small fixed array, so longer text is cut off.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        push(e);
    }
    void motion(int x, int y, std::uint32_t state = 0)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = native_window_id(main);
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        push(e);
    }
    void button(int x, int y, std::uint8_t b, bool down, int clicks = 1)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = native_window_id(main);
        e.button.button = b;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = static_cast<std::uint8_t>(clicks);
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void window_event(std::uint8_t what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = native_window_id(main);
        e.window.event = what;
        push(e);
    }

    // The registered view points into this storage. After an assign that changes the size,
    // set_back_buffer must be called again.
    std::vector<std::uint8_t> buffer;
    window_handle main = window_handle::none;
};

inline std::vector<seen> only(const std::vector<seen>& all, std::initializer_list<std::uint32_t> ids)
{
    // Keeps the order of arrival. An id listed twice would put its messages in twice.
    std::vector<seen> out;
    for (const seen& s : all)
        for (auto id : ids)
            if (s.id == id)
                out.push_back(s);
    return out;
}

} // namespace window_testing
