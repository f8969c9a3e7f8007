// The message queue: posted messages and input in arrival order, sent
// messages as direct calls, quit as a flag the innermost loop takes, and the
// wait for the next message or frame.
#include "platform/window.hpp"

#include "platform/window_internal.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {

namespace detail {

void push_message(const message& m, std::uint8_t clicks)
{
    auto& s = state();
    std::lock_guard lock(s.queue_mutex);
    // Moves of the mouse coalesce like the desktop's: only the latest
    // position of an unbroken run of moves stays waiting.
    if (m.id == msg::mouse_move && !s.queue.empty()) {
        message& last = s.queue.back().m;
        if (last.id == msg::mouse_move && last.window == m.window && last.w == m.w) {
            last = m;
            return;
        }
    }
    s.queue.push_back({m, clicks});
}

void push_keyboard_message(std::uint32_t id, wparam w, lparam l)
{
    auto& s = state();
    std::lock_guard lock(s.queue_mutex);
    s.queue.push_back({make(window_handle::none, id, w, l), 0, true});
}

window_handle keyboard_target()
{
    auto& s = state();
    return find(s.focus) ? s.focus : s.main;
}

message make(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    auto& s = state();
    message m;
    m.window = h;
    m.id = id;
    m.w = w;
    m.l = l;
    m.time = tick_count();
    m.x = s.mouse_x;
    m.y = s.mouse_y;
    return m;
}

} // namespace detail

using namespace detail;

namespace {

bool on_main_thread()
{
    return state().main_thread == std::this_thread::get_id();
}

// The button of a press or release: 0 left, 1 right, 2 middle; -1 for any
// other message.
int button_of(std::uint32_t id)
{
    switch (id) {
    case msg::lbutton_down:
    case msg::lbutton_up:
        return 0;
    case msg::rbutton_down:
    case msg::rbutton_up:
        return 1;
    case msg::mbutton_down:
    case msg::mbutton_up:
        return 2;
    default:
        return -1;
    }
}

// Whether a message taken from the queue goes on to its window. SDL counts
// the presses of a double click whatever happened in between, so the second
// press of a double click whose first one opened another screen would act on
// that screen, on whatever button of it lies under the pointer. A press that
// continues a run of clicks begun before the last new screen was shown is
// dropped, with its release. Decided here, when the message is taken and not
// when SDL delivered it, because the first click's release may still be
// waiting behind the second press when the program is busy.
bool goes_on(const queued_message& q)
{
    const int b = button_of(q.m.id);
    if (b < 0)
        return true;
    auto& s = state();
    click_runs& runs = s.clicks;
    const bool press = q.m.id == msg::lbutton_down || q.m.id == msg::rbutton_down || q.m.id == msg::mbutton_down;
    if (!press) {
        const bool drop = runs.drop_release[b];
        runs.drop_release[b] = false;
        return !drop;
    }
    if (q.clicks > 1 && runs.begun_on[b] && *runs.begun_on[b] != s.screens_shown) {
        runs.drop_release[b] = true;
        return false;
    }
    if (q.clicks <= 1 || !runs.begun_on[b])
        runs.begun_on[b] = s.screens_shown;
    // A press taken means any release still owed to a dropped one went astray.
    runs.drop_release[b] = false;
    return true;
}

} // namespace

// ---- messages ------------------------------------------------------------

bool post_message(window_handle window, std::uint32_t id, wparam w, lparam l)
{
    auto& s = state();
    if (!on_main_thread()) {
        {
            std::lock_guard lock(s.queue_mutex);
            message m;
            m.window = window;
            m.id = id;
            m.w = w;
            m.l = l;
            m.time = tick_count();
            s.queue.push_back({m});
        }
        s.queue_filled.notify_all();
        SDL_Event wake{};
        wake.type = s.wake_event;
        SDL_PushEvent(&wake);
        return true;
    }
    if (window != window_handle::none && !find(window))
        return false;
    // Input that arrived before this post goes before it.
    if (s.main != window_handle::none)
        pump_input();
    push_message(make(window, id, w, l));
    return true;
}

lresult send_message(window_handle window, std::uint32_t id, wparam w, lparam l)
{
    return call_proc(window, id, w, l);
}

void post_quit_message(int exit_code)
{
    auto& s = state();
    s.quit_pending = true;
    s.quit_code = exit_code;
    ++s.quit_posts;
}

bool main_window_closed()
{
    return state().closing;
}

bool peek_message(message& out)
{
    auto& s = state();
    if (s.quit_pending) {
        out = message{};
        out.id = msg::quit;
        out.w = static_cast<wparam>(s.quit_code);
        out.time = tick_count();
        if (!s.closing)
            s.quit_pending = false;
        return true;
    }
    if (s.main != window_handle::none)
        pump_input();
    {
        std::lock_guard lock(s.queue_mutex);
        while (!s.queue.empty()) {
            const queued_message q = s.queue.front();
            s.queue.pop_front();
            if (!goes_on(q))
                continue;
            out = q.m;
            if (q.to_keyboard)
                out.window = keyboard_target();
            if ((out.id == msg::key_down || out.id == msg::key_up) && out.w == vk::shift)
                s.shift_held = out.id == msg::key_down;
            return true;
        }
    }
    if (window_rec* m = find(s.main); m && !m->update.empty()) {
        out = make(s.main, msg::paint, 0, 0);
        return true;
    }
    return false;
}

void drop_pending_messages()
{
    auto& s = state();
    // SDL's own queue first: what it holds would otherwise reach the queue at the next pump.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        if (SDL_WasInit(SDL_INIT_VIDEO) && on_main_thread())
            SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    {
        std::lock_guard lock(s.queue_mutex);
        s.queue.clear();
    }
    if (!s.closing)
        s.quit_pending = false;
    s.buttons = 0;
    s.key_mods = 0;
    s.shift_held = false;
    s.clicks = {};
}

void new_screen_shown()
{
    ++state().screens_shown;
}

void translate_message(const message&) {}

lresult dispatch_message(const message& m)
{
    if (m.id == msg::quit)
        return 0;
    return call_proc(m.window, m.id, m.w, m.l);
}

namespace {

// One stretch of a wait: wakes for a message, an event or the end of the
// stretch, whichever comes first.
bool wait_message_stretch(std::uint32_t timeout_ms)
{
    auto& s = state();
    if (s.quit_pending || termination_waiting())
        return true;
    {
        std::lock_guard lock(s.queue_mutex);
        if (!s.queue.empty())
            return true;
    }
    if (window_rec* m = find(s.main); m && !m->update.empty())
        return true;
    if (SDL_WasInit(SDL_INIT_VIDEO) && !headless_driver(SDL_GetCurrentVideoDriver())) {
        const int timeout = static_cast<int>(std::min<std::uint32_t>(timeout_ms, 0x7FFFFFFF));
        return SDL_WaitEventTimeout(nullptr, timeout) == 1 || display_news_waiting();
    }
    // SDL can only poll a headless driver every millisecond; nothing but
    // our own posts and injected events can arrive there, so wait for those.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) || SDL_HasEvents(SDL_USEREVENT, SDL_LASTEVENT))
            return true;
    }
    std::unique_lock lock(s.queue_mutex);
    return s.queue_filled.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !s.queue.empty(); });
}

// A termination request (SIGTERM, SIGINT; a hang-up) only raises a flag,
// which the next pump turns into a close; the signal may land on another thread than
// the waiting one and wakes nothing. So a long wait (the title intro waits half
// a second) is cut into stretches that each begin with a pump, and a close is
// heard within one stretch.
constexpr std::uint32_t longest_stretch_ms = 50;

} // namespace

bool wait_message(std::uint32_t timeout_ms)
{
    const std::uint32_t start = tick_count();
    for (;;) {
        const std::uint32_t passed = tick_count() - start;
        const std::uint32_t left = passed < timeout_ms ? timeout_ms - passed : 0;
        if (wait_message_stretch(std::min(left, longest_stretch_ms)))
            return true;
        if (left <= longest_stretch_ms)
            return false;
    }
}

} // namespace platform
