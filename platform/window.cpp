// The window layer's registry: the main window and its children, their
// procedures, texts and properties, the focus, the clock and the cursor.
#include "platform/window.hpp"

#include "foundation/utf.hpp"
#include "platform/window_internal.hpp"
#include "platform/window_size.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <utility>

namespace platform {

namespace detail {

layer_state& state()
{
    static layer_state s;
    return s;
}

window_rec* find(window_handle h)
{
    auto& s = state();
    auto it = s.windows.find(static_cast<std::uint32_t>(h));
    return it == s.windows.end() ? nullptr : it->second.get();
}

lresult call_proc(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    window_rec* rec = find(h);
    if (!rec || !rec->proc)
        return 0;
    auto& s = state();
    const bool closing_main = id == msg::close && h == s.main;
    const unsigned quits_before = s.quit_posts;
    const lresult result = rec->proc(h, id, w, l); // rec may be gone now
    // The main window answered its close with a quit: keep the quit raised
    // so that every loop, the modal one running now and the main loop
    // around it, ends; a quit taken by an inner loop alone would swallow
    // the player's close.
    if (closing_main && s.quit_posts != quits_before && h == s.main)
        s.closing = true;
    return result;
}

bool headless_driver(const char* name)
{
    return name &&
           (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "evdev") == 0);
}

} // namespace detail

using namespace detail;

namespace {

void ensure_video()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // Set up before any window of ours (a tool, a test): SDL's handlers
        // of SIGTERM and SIGINT came with it, and a hang-up is a close all
        // the same.
        hear_termination_requests();
        return;
    }
    // Before SDL is set up, so that it leaves SIGTERM and SIGINT to us.
    hear_termination_requests();
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Our frames are finished pixels; showing them through a GL texture
    // would load a whole GL stack (a software rasteriser and its threads on
    // most machines) to copy memory. Whatever the environment asks.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
    // With no display SDL falls back to a driver that shows nothing, and the
    // game would run unseen. Only a caller that asked for such a driver by
    // name (tests, benchmarks) gets one.
    if (headless_driver(SDL_GetCurrentVideoDriver()) && !headless_driver(std::getenv("SDL_VIDEODRIVER"))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the display: no display is available");
    }
}

window_handle new_handle()
{
    auto& s = state();
    return static_cast<window_handle>(s.next_id++);
}

void destroy_sdl_parts(window_rec& m)
{
    if (m.sdl)
        SDL_DestroyWindow(m.sdl);
    m.sdl = nullptr;
    m.surface = nullptr;
}

} // namespace

// ---- windows -------------------------------------------------------------

window_handle create_main_window(std::u16string_view title, int client_width, int client_height, window_proc proc)
{
    auto& s = state();
    if (find(s.main))
        throw std::logic_error("the main window exists already");
    ensure_video();
    s.main_thread = std::this_thread::get_id();
    if (s.wake_event == 0)
        s.wake_event = SDL_RegisterEvents(1);
    const std::string utf8 = utf16_to_utf8_lossy(title);
    SDL_Window* sdl = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(client_width, 1), std::max(client_height, 1), SDL_WINDOW_SHOWN);
    if (!sdl)
        throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    // Frames go to the window's own surface, which only copies memory: cheap
    // for a buffer this size, and the same on every machine, headless ones
    // included.
    if (!SDL_GetWindowSurface(sdl)) {
        const std::string err = SDL_GetError();
        SDL_DestroyWindow(sdl);
        throw std::runtime_error("cannot draw in the window: " + err);
    }
    // Input that arrived before the window existed belongs to nobody; a
    // termination request does not, and becomes the new window's close.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_QUIT + 1, SDL_LASTEVENT);
    SDL_StartTextInput();
    watch_display(sdl);

    auto rec = std::make_unique<window_rec>();
    rec->handle = new_handle();
    rec->proc = proc;
    rec->sdl = sdl;
    rec->text = std::u16string(title);
    rec->r = {0, 0, client_width, client_height};
    const window_handle h = rec->handle;
    s.windows.emplace(static_cast<std::uint32_t>(h), std::move(rec));
    s.main = h;
    s.focus = window_handle::none;
    s.quit_pending = false;
    s.closing = false;
    s.buttons = 0;
    s.key_mods = 0;
    s.shift_held = false;
    return h;
}

bool shift_held()
{
    return state().shift_held;
}

bool set_window_icon(window_handle window, const std::uint8_t* pixels, int width, int height, int stride)
{
    window_rec* rec = find(window);
    if (!rec || !rec->sdl || !pixels || !window_icon_fits(width, height) || stride < 4 * width)
        return false;
    // SDL wants straight colour; ARGB8888 lies in memory as B, G, R, A.
    std::vector<std::uint8_t> straight(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + 4 * x;
            std::uint8_t* q = straight.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const int a = p[3];
            for (int c = 0; c < 3; ++c)
                q[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + a / 2) / a));
            q[3] = static_cast<std::uint8_t>(a);
        }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), width, height, 32, 4 * width, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return false;
    SDL_SetWindowIcon(rec->sdl, icon);
    SDL_FreeSurface(icon);
    return true;
}

window_handle main_window()
{
    return state().main;
}

std::uint32_t native_window_id(window_handle window)
{
    const window_rec* rec = find(window);
    return rec && rec->sdl ? SDL_GetWindowID(rec->sdl) : 0;
}

void resize_client(window_handle window, int width, int height)
{
    auto& s = state();
    window_rec* rec = find(window);
    if (!rec)
        return;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (window == s.main) {
        // Whatever a layout asks for, the back buffer stays one memory holds
        // and a frame can be painted in good time.
        width = std::min(width, max_window_size);
        height = std::min(height, max_window_size);
        SDL_SetWindowSize(rec->sdl, std::max(width, 1), std::max(height, 1));
        SDL_SetWindowPosition(rec->sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        rec->r = {0, 0, width, height};
        rec->update = rec->r;
        send_message(window, msg::size, 0, make_lparam(width, height));
        return;
    }
    rec->r.right = rec->r.left + width;
    rec->r.bottom = rec->r.top + height;
    edit_refresh(*rec);
}

void move_window(window_handle window, int x, int y)
{
    window_rec* rec = find(window);
    if (!rec || window == state().main)
        return;
    const int w = rec->r.width(), h = rec->r.height();
    rec->r = {x, y, x + w, y + h};
    edit_refresh(*rec);
}

rect get_client_rect(window_handle window)
{
    const window_rec* rec = find(window);
    return rec ? rect{0, 0, rec->r.width(), rec->r.height()} : rect{};
}

rect get_window_rect(window_handle window)
{
    const window_rec* rec = find(window);
    if (!rec)
        return {};
    if (rec->sdl) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(rec->sdl, &x, &y);
        return {x, y, x + rec->r.width(), y + rec->r.height()};
    }
    return rec->r;
}

void destroy_window(window_handle window)
{
    auto& s = state();
    if (!find(window))
        return;
    if (window == s.main) {
        std::vector<window_handle> children;
        for (const auto& [id, w] : s.windows)
            if (w->parent == window)
                children.push_back(w->handle);
        for (window_handle c : children)
            destroy_window(c);
    }
    if (s.focus == window)
        set_focus(window_handle::none);
    send_message(window, msg::destroy, 0, 0);
    auto it = s.windows.find(static_cast<std::uint32_t>(window));
    if (it == s.windows.end())
        return; // its procedure destroyed it already
    std::unique_ptr<window_rec> rec = std::move(it->second);
    s.windows.erase(it);
    if (window == s.main) {
        destroy_sdl_parts(*rec);
        rec->back = {};
        rec->back_owner.reset();
        s.main = window_handle::none;
        s.focus = window_handle::none;
        s.quit_pending = false;
        s.closing = false;
        s.clicks = {};
        std::lock_guard lock(s.queue_mutex);
        s.queue.clear();
    }
}

bool is_window(window_handle window)
{
    return find(window) != nullptr;
}

void set_window_text(window_handle window, std::u16string_view text)
{
    window_rec* rec = find(window);
    if (!rec)
        return;
    if (rec->sdl) {
        rec->text = std::u16string(text);
        SDL_SetWindowTitle(rec->sdl, utf16_to_utf8_lossy(text).c_str());
        return;
    }
    edit_set_text(*rec, text);
}

std::u16string get_window_text(window_handle window)
{
    const window_rec* rec = find(window);
    return rec ? rec->text : std::u16string();
}

int get_window_text_length(window_handle window)
{
    const window_rec* rec = find(window);
    return rec ? static_cast<int>(rec->text.size()) : 0;
}

window_proc set_window_proc(window_handle window, window_proc proc)
{
    window_rec* rec = find(window);
    if (!rec)
        return nullptr;
    return std::exchange(rec->proc, proc);
}

lresult call_window_proc(window_proc proc, window_handle window, std::uint32_t message, wparam w, lparam l)
{
    return proc ? proc(window, message, w, l) : 0;
}

lresult def_window_proc(window_handle window, std::uint32_t message, wparam, lparam)
{
    // A paint left to the default still counts as painted, as on the desktop;
    // otherwise the exposure would come back at every peek and a loop that
    // waits for messages would never sleep.
    if (message == msg::paint)
        validate_window(window);
    return 0;
}

bool set_prop(window_handle window, std::string_view name, void* value)
{
    window_rec* rec = find(window);
    if (!rec)
        return false;
    rec->props[std::string(name)] = value;
    return true;
}

void* get_prop(window_handle window, std::string_view name)
{
    const window_rec* rec = find(window);
    if (!rec)
        return nullptr;
    auto it = rec->props.find(name);
    return it == rec->props.end() ? nullptr : it->second;
}

void* remove_prop(window_handle window, std::string_view name)
{
    window_rec* rec = find(window);
    if (!rec)
        return nullptr;
    auto it = rec->props.find(name);
    if (it == rec->props.end())
        return nullptr;
    void* value = it->second;
    rec->props.erase(it);
    return value;
}

// ---- focus ---------------------------------------------------------------

window_handle set_focus(window_handle window)
{
    auto& s = state();
    if (window != window_handle::none && !find(window))
        return s.focus;
    const window_handle old = s.focus;
    if (old == window)
        return old;
    s.focus = window;
    if (find(old))
        send_message(old, msg::kill_focus, static_cast<wparam>(window), 0);
    // The loser's handler may have moved the focus on; then this move is over.
    if (s.focus == window && window != window_handle::none)
        send_message(window, msg::set_focus, static_cast<wparam>(old), 0);
    return old;
}

window_handle get_focus()
{
    return state().focus;
}

// ---- time, cursor --------------------------------------------------------

std::uint32_t tick_count()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ms =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

cursor_kind set_window_cursor(window_handle window, cursor_kind kind)
{
    auto& s = state();
    window_rec* rec = find(window);
    if (!rec || !rec->sdl)
        return kind;
    const cursor_kind old = std::exchange(rec->cursor, kind);
    const int index = kind == cursor_kind::hand ? 1 : 0;
    if (!s.cursors[index])
        s.cursors[index] =
            SDL_CreateSystemCursor(kind == cursor_kind::hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    if (s.cursors[index])
        SDL_SetCursor(s.cursors[index]);
    return old;
}

} // namespace platform
