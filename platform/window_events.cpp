// SDL's events turned into the layer's messages: keys, typed text, the mouse
// (to the control under it), the window's close, exposure and focus.
#include "platform/window_internal.hpp"

#include "foundation/utf.hpp"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace platform::detail {

namespace {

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
        // A termination request (Ctrl+C, the session ending, the terminal
        // closed) is a close.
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
        push_keyboard_message(e.type == SDL_KEYDOWN ? msg::key_down : msg::key_up, key, flags);
        break;
    }
    case SDL_TEXTINPUT: {
        std::u16string units;
        try {
            units = utf8_to_wstring(e.text.text);
        } catch (const std::invalid_argument&) {
            break; // not UTF-8: nothing a player typed
        }
        for (char16_t u : units)
            push_keyboard_message(msg::character, u, 1);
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
        push_message(make(target, id, s.buttons | modifier_flags(), make_lparam(lx, ly)), down ? e.button.clicks : 0);
        break;
    }
    default:
        break;
    }
}

} // namespace

void pump_input()
{
    pass_on_termination();
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1)
        convert(e);
    auto& s = state();
    if (display_news() && s.main != window_handle::none)
        push_message(make(s.main, msg::close, 0, 0));
}

} // namespace platform::detail
