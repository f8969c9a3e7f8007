#include "platform/window.hpp"
#include "platform/folders.hpp"

#include "foundation/utf.hpp"
#include "platform/window_internal.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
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

void push_message(const message& m)
{
    auto& s = state();
    std::lock_guard lock(s.queue_mutex);
    // Moves of the mouse coalesce like the desktop's: only the latest
    // position of an unbroken run of moves stays waiting.
    if (m.id == msg::mouse_move && !s.queue.empty()) {
        message& last = s.queue.back();
        if (last.id == msg::mouse_move && last.window == m.window && last.w == m.w) {
            last = m;
            return;
        }
    }
    s.queue.push_back(m);
}

} // namespace detail

using namespace detail;

namespace {

bool headless_driver(const char* name)
{
    return name &&
           (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "evdev") == 0);
}

bool on_main_thread()
{
    return state().main_thread == std::this_thread::get_id();
}

void ensure_video()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return;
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

window_handle keyboard_target()
{
    auto& s = state();
    return find(s.focus) ? s.focus : s.main;
}

// The control under a point of the main window's client area, else the main window.
window_handle mouse_target(int x, int y, int& local_x, int& local_y)
{
    auto& s = state();
    local_x = x;
    local_y = y;
    for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it) {
        const window_rec& w = *it->second;
        if (w.parent != s.main || s.main == window_handle::none)
            continue;
        if (x >= w.r.left && x < w.r.right && y >= w.r.top && y < w.r.bottom) {
            local_x = x - w.r.left;
            local_y = y - w.r.top;
            return w.handle;
        }
    }
    return s.main;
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

// With NumLock off the keypad is a second set of cursor keys, as the desktop
// the game was made for treats it; SDL reports the digits whatever the lock.
wparam keypad_without_numlock(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_KP_8:
        return vk::up;
    case SDLK_KP_2:
        return vk::down;
    case SDLK_KP_4:
        return vk::left;
    case SDLK_KP_6:
        return vk::right;
    case SDLK_KP_7:
        return vk::home;
    case SDLK_KP_1:
        return vk::end;
    case SDLK_KP_9:
        return vk::prior;
    case SDLK_KP_3:
        return vk::next;
    case SDLK_KP_0:
        return vk::insert;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
        return vk::delete_key;
    case SDLK_KP_5:
        return vk::clear;
    default:
        return 0;
    }
}

wparam sdl_key_to_vk(const SDL_Keysym& key)
{
    const SDL_Keycode sym = key.sym;
    if ((key.mod & KMOD_NUM) == 0)
        if (const wparam moved = keypad_without_numlock(sym))
            return moved;
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<wparam>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<wparam>('0' + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return vk::f1 + static_cast<wparam>(sym - SDLK_F1);
    if (sym >= SDLK_F13 && sym <= SDLK_F24)
        return vk::f1 + 12 + static_cast<wparam>(sym - SDLK_F13);
    switch (sym) {
    case SDLK_BACKSPACE:
        return vk::back;
    case SDLK_TAB:
        return vk::tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
        return vk::return_key;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return vk::shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return vk::control;
    case SDLK_LALT:
        return vk::lmenu;
    case SDLK_RALT:
        return vk::rmenu;
    case SDLK_PAUSE:
        return vk::pause;
    case SDLK_CAPSLOCK:
        return vk::capital;
    case SDLK_ESCAPE:
        return vk::escape;
    case SDLK_SPACE:
        return vk::space;
    case SDLK_PAGEUP:
        return vk::prior;
    case SDLK_PAGEDOWN:
        return vk::next;
    case SDLK_END:
        return vk::end;
    case SDLK_HOME:
        return vk::home;
    case SDLK_LEFT:
        return vk::left;
    case SDLK_UP:
        return vk::up;
    case SDLK_RIGHT:
        return vk::right;
    case SDLK_DOWN:
        return vk::down;
    case SDLK_PRINTSCREEN:
        return vk::snapshot;
    case SDLK_INSERT:
        return vk::insert;
    case SDLK_DELETE:
        return vk::delete_key;
    case SDLK_LGUI:
        return vk::lwin;
    case SDLK_RGUI:
        return vk::rwin;
    case SDLK_APPLICATION:
        return vk::apps;
    case SDLK_KP_0:
        return vk::numpad0;
    case SDLK_KP_1:
    case SDLK_KP_2:
    case SDLK_KP_3:
    case SDLK_KP_4:
    case SDLK_KP_5:
    case SDLK_KP_6:
    case SDLK_KP_7:
    case SDLK_KP_8:
    case SDLK_KP_9:
        return vk::numpad0 + 1 + static_cast<wparam>(sym - SDLK_KP_1);
    case SDLK_KP_MULTIPLY:
        return vk::multiply;
    case SDLK_KP_PLUS:
        return vk::add;
    case SDLK_KP_MINUS:
        return vk::subtract;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
        return vk::decimal;
    case SDLK_KP_DIVIDE:
        return vk::divide;
    case SDLK_NUMLOCKCLEAR:
        return vk::numlock;
    case SDLK_SCROLLLOCK:
        return vk::scroll;
    default:
        break;
    }
    // Punctuation keys by their place on the keyboard, as the desktop's
    // "OEM" keys are.
    switch (key.scancode) {
    case SDL_SCANCODE_SEMICOLON:
        return vk::oem_1;
    case SDL_SCANCODE_EQUALS:
        return vk::oem_plus;
    case SDL_SCANCODE_COMMA:
        return vk::oem_comma;
    case SDL_SCANCODE_MINUS:
        return vk::oem_minus;
    case SDL_SCANCODE_PERIOD:
        return vk::oem_period;
    case SDL_SCANCODE_SLASH:
        return vk::oem_2;
    case SDL_SCANCODE_GRAVE:
        return vk::oem_3;
    case SDL_SCANCODE_LEFTBRACKET:
        return vk::oem_4;
    case SDL_SCANCODE_BACKSLASH:
        return vk::oem_5;
    case SDL_SCANCODE_RIGHTBRACKET:
        return vk::oem_6;
    case SDL_SCANCODE_APOSTROPHE:
        return vk::oem_7;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return vk::oem_102;
    case SDL_SCANCODE_INTERNATIONAL1:
        return vk::abnt_c1;
    default:
        return 0;
    }
}

bool is_extended(const SDL_Keysym& key)
{
    switch (key.sym) {
    case SDLK_RCTRL:
    case SDLK_RALT:
    case SDLK_INSERT:
    case SDLK_DELETE:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_KP_ENTER:
    case SDLK_KP_DIVIDE:
    case SDLK_NUMLOCKCLEAR:
        return true;
    default:
        return false;
    }
}

wparam modifier_flags()
{
    const std::uint16_t mods = state().key_mods;
    wparam f = 0;
    if (mods & KMOD_SHIFT)
        f |= mouse_flags::shift;
    if (mods & KMOD_CTRL)
        f |= mouse_flags::control;
    return f;
}

wparam button_flag(std::uint8_t sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return mouse_flags::left;
    case SDL_BUTTON_RIGHT:
        return mouse_flags::right;
    case SDL_BUTTON_MIDDLE:
        return mouse_flags::middle;
    default:
        return 0;
    }
}

bool is_main_sdl_window(std::uint32_t sdl_id)
{
    window_rec* m = find(state().main);
    return m && m->sdl && SDL_GetWindowID(m->sdl) == sdl_id;
}

void convert(const SDL_Event& e)
{
    auto& s = state();
    if (s.main == window_handle::none)
        return;
    switch (e.type) {
    case SDL_QUIT:
        // A termination request (Ctrl+C, the session ending) is a close.
        push_message(make(s.main, msg::close, 0, 0));
        break;
    case SDL_WINDOWEVENT: {
        if (!is_main_sdl_window(e.window.windowID))
            break;
        window_rec* m = find(s.main);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            push_message(make(s.main, msg::close, 0, 0));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m->update = {0, 0, m->r.width(), m->r.height()};
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window surface is made anew at the next present.
            m->surface_stale = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            push_message(make(keyboard_target(), msg::set_focus, 0, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            push_message(make(keyboard_target(), msg::kill_focus, 0, 0));
            break;
        // The window cannot be resized by the player, and our own resizes
        // are announced when made: the window system's late notices of them
        // (an older size among them) are not news and must not start a
        // tug of war with the buffer's owner.
        default:
            break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        s.key_mods = e.key.keysym.mod;
        const wparam key = sdl_key_to_vk(e.key.keysym);
        if (key == 0)
            break;
        lparam flags = 1;
        if (is_extended(e.key.keysym))
            flags |= key_flags::extended;
        if (e.type == SDL_KEYUP)
            flags |= key_flags::previous_down | key_flags::released;
        else if (e.key.repeat)
            flags |= key_flags::previous_down;
        push_message(make(keyboard_target(), e.type == SDL_KEYDOWN ? msg::key_down : msg::key_up, key, flags));
        break;
    }
    case SDL_TEXTINPUT: {
        std::u16string units;
        try {
            units = utf8_to_wstring(e.text.text);
        } catch (const std::invalid_argument&) {
            break; // not UTF-8: nothing a player typed
        }
        const window_handle target = keyboard_target();
        for (char16_t u : units)
            push_message(make(target, msg::character, u, 1));
        break;
    }
    case SDL_MOUSEMOTION: {
        if (!is_main_sdl_window(e.motion.windowID))
            break;
        s.mouse_x = e.motion.x;
        s.mouse_y = e.motion.y;
        wparam f = modifier_flags();
        if (e.motion.state & SDL_BUTTON_LMASK)
            f |= mouse_flags::left;
        if (e.motion.state & SDL_BUTTON_RMASK)
            f |= mouse_flags::right;
        if (e.motion.state & SDL_BUTTON_MMASK)
            f |= mouse_flags::middle;
        int lx, ly;
        const window_handle target = mouse_target(e.motion.x, e.motion.y, lx, ly);
        push_message(make(target, msg::mouse_move, f, make_lparam(lx, ly)));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!is_main_sdl_window(e.button.windowID))
            break;
        const wparam b = button_flag(e.button.button);
        if (b == 0)
            break;
        s.mouse_x = e.button.x;
        s.mouse_y = e.button.y;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down)
            s.buttons |= b;
        else
            s.buttons &= ~b;
        std::uint32_t id = 0;
        if (b == mouse_flags::left)
            id = down ? msg::lbutton_down : msg::lbutton_up;
        else if (b == mouse_flags::right)
            id = down ? msg::rbutton_down : msg::rbutton_up;
        else
            id = down ? msg::mbutton_down : msg::mbutton_up;
        int lx, ly;
        const window_handle target = mouse_target(e.button.x, e.button.y, lx, ly);
        push_message(make(target, id, s.buttons | modifier_flags(), make_lparam(lx, ly)));
        break;
    }
    default:
        break;
    }
}

void pump_input()
{
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1)
        convert(e);
    auto& s = state();
    if (display_news() && s.main != window_handle::none)
        push_message(make(s.main, msg::close, 0, 0));
}

rect clamp_to_buffer(const rect& r, const pixel_view& b)
{
    rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, b.width), std::min(r.bottom, b.height)};
    if (c.empty())
        return {};
    return c;
}

// The window's own surface, ready to take `c` (clamped to the buffer): a
// surface that is new or lost its pixels to a size change is filled from
// the whole buffer first, and `whole` is set so the caller shows all of it.
SDL_Surface* surface_for(window_rec& m, bool& whole)
{
    whole = false;
    if (!m.sdl || !m.back.pixels || m.back.width <= 0 || m.back.height <= 0)
        return nullptr;
    SDL_Surface* surf = SDL_GetWindowSurface(m.sdl);
    if (!surf)
        return nullptr;
    if (m.surface_stale || surf != m.surface || surf->w != m.surface_w || surf->h != m.surface_h) {
        m.surface = surf;
        m.surface_w = surf->w;
        m.surface_h = surf->h;
        m.surface_stale = false;
        whole = true;
    }
    return surf;
}

// Copies the rectangle (inside the buffer) to the same place of the surface,
// clipped to the surface; false when nothing was copied.
bool copy_to_surface(SDL_Surface* surf, const pixel_view& back, rect c)
{
    c.right = std::min(c.right, surf->w);
    c.bottom = std::min(c.bottom, surf->h);
    if (c.empty())
        return false;
    if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0)
        return false;
    const std::uint8_t* src =
        back.pixels + static_cast<std::ptrdiff_t>(c.top) * back.stride + static_cast<std::ptrdiff_t>(c.left) * 4;
    std::uint8_t* dst = static_cast<std::uint8_t*>(surf->pixels) + static_cast<std::ptrdiff_t>(c.top) * surf->pitch +
                        static_cast<std::ptrdiff_t>(c.left) * surf->format->BytesPerPixel;
    // XRGB: the buffer's bytes B, G, R are taken and its alpha byte ignored;
    // the same format is a plain copy of rows.
    SDL_ConvertPixels(c.width(), c.height(), SDL_PIXELFORMAT_RGB888, src, back.stride, surf->format->format, dst,
                      surf->pitch);
    if (SDL_MUSTLOCK(surf))
        SDL_UnlockSurface(surf);
    return true;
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
    // Input that arrived before the window existed belongs to nobody.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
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

bool open_display_size(int& width, int& height)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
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
            s.queue.push_back(m);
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
        if (!s.queue.empty()) {
            out = s.queue.front();
            s.queue.pop_front();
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

void translate_message(const message&) {}

lresult dispatch_message(const message& m)
{
    if (m.id == msg::quit)
        return 0;
    return call_proc(m.window, m.id, m.w, m.l);
}

bool wait_message(std::uint32_t timeout_ms)
{
    auto& s = state();
    if (s.quit_pending)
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

// ---- painting ------------------------------------------------------------

void set_back_buffer(window_handle window, const pixel_view& buffer, std::shared_ptr<const void> keep_alive)
{
    window_rec* rec = find(window);
    if (!rec || !rec->sdl)
        return;
    rec->back = buffer;
    rec->back_owner = std::move(keep_alive);
}

rect present(window_handle window)
{
    const window_rec* rec = find(window);
    if (!rec)
        return {};
    return present_rect(window, {0, 0, rec->back.width, rec->back.height});
}

rect present_rect(window_handle window, const rect& r)
{
    window_rec* rec = find(window);
    if (!rec || !rec->sdl)
        return {};
    const rect c = clamp_to_buffer(r, rec->back);
    if (c.empty())
        return {};
    bool whole = false;
    SDL_Surface* surf = surface_for(*rec, whole);
    if (!surf)
        return {};
    if (whole) {
        SDL_FillRect(surf, nullptr, 0);
        copy_to_surface(surf, rec->back, {0, 0, rec->back.width, rec->back.height});
        SDL_UpdateWindowSurface(rec->sdl);
    } else if (copy_to_surface(surf, rec->back, c)) {
        // Only the changed rectangle travels to the window system.
        const SDL_Rect area{c.left, c.top, std::min(c.right, surf->w) - c.left, std::min(c.bottom, surf->h) - c.top};
        SDL_UpdateWindowSurfaceRects(rec->sdl, &area, 1);
    }
    rec->shown = true;
    return c;
}

bool get_update_rect(window_handle window, rect& out)
{
    const window_rec* rec = find(window);
    if (!rec || rec->update.empty()) {
        out = {};
        return false;
    }
    out = rec->update;
    return true;
}

rect begin_paint(window_handle window)
{
    rect r;
    get_update_rect(window, r);
    validate_window(window);
    return r;
}

void validate_window(window_handle window)
{
    if (window_rec* rec = find(window))
        rec->update = {};
}

void invalidate_window(window_handle window)
{
    if (window_rec* rec = find(window); rec && rec->sdl)
        rec->update = {0, 0, rec->r.width(), rec->r.height()};
}

std::vector<std::uint8_t> read_window_pixels(window_handle window, int& width, int& height)
{
    width = height = 0;
    window_rec* rec = find(window);
    if (!rec || !rec->sdl || !rec->shown)
        return {};
    bool whole = false;
    SDL_Surface* surf = surface_for(*rec, whole);
    if (!surf)
        return {};
    if (whole) {
        // The window lost what it showed; it shows the buffer again next.
        SDL_FillRect(surf, nullptr, 0);
        copy_to_surface(surf, rec->back, {0, 0, rec->back.width, rec->back.height});
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(surf->w) * surf->h * 4);
    if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0)
        return {};
    const int converted = SDL_ConvertPixels(surf->w, surf->h, surf->format->format, surf->pixels, surf->pitch,
                                            SDL_PIXELFORMAT_ARGB8888, pixels.data(), surf->w * 4);
    if (SDL_MUSTLOCK(surf))
        SDL_UnlockSurface(surf);
    if (converted != 0)
        return {};
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    width = surf->w;
    height = surf->h;
    return pixels;
}

// ---- time, cursor, message box -------------------------------------------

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

namespace {
bool display_available()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return !headless_driver(SDL_GetCurrentVideoDriver());
    if (headless_driver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}
} // namespace

void show_error_box(std::u16string_view caption, std::u16string_view text)
{
    const std::string c = utf16_to_utf8_lossy(caption);
    const std::string t = utf16_to_utf8_lossy(text);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    if (!display_available())
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), nullptr);
}

} // namespace platform
