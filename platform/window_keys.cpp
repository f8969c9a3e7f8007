// The key table: SDL's keys as the virtual-key codes the game reads.
#include "platform/window_internal.hpp"

#include <SDL.h>

namespace platform::detail {

namespace {

// With NumLock off the keypad is a second set of cursor keys, as the desktop
// the game was made for treats it; SDL reports the digits whatever the lock.
wparam keypad_without_numlock(SDL_Keycode sym)
{
    // A result of 0 sends sdl_key_to_vk on to its own tables.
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

} // namespace

// Tries the keypad without NumLock first, then the ranges of letters, digits and function keys,
// then single keys by symbol, and last the punctuation by scancode; the first match wins.
wparam sdl_key_to_vk(const SDL_Keysym& key)
{
    const SDL_Keycode sym = key.sym;
    // This must come before the switch below, which gives the keypad digits their numpad codes:
    // keypad 8 is vk::up with NumLock off and vk::numpad0 + 8 with it on. Keypad Enter and the
    // operators get 0 here and come out the same either way.
    if ((key.mod & KMOD_NUM) == 0)
        if (const wparam moved = keypad_without_numlock(sym))
            return moved;
    // SDL's letter symbols are the lower-case characters while the codes are the capitals, so
    // SDLK_c becomes 'A' + 2, which is 'C', with or without Shift.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<wparam>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<wparam>('0' + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return vk::f1 + static_cast<wparam>(sym - SDLK_F1);
    // SDL's symbols for F13 to F24 do not follow on from F12, so they need a range of their own:
    // F15 gives vk::f1 + 12 + 2.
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
        // SDL orders the keypad 1 to 9 and then 0, so 0 has its own case above; keypad 7 gives
        // vk::numpad0 + 1 + 6.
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
    // Only a symbol matched nowhere above gets here, so a layout with a plain letter in one of
    // these places keeps that letter's code: on a French keyboard the key at the semicolon's place
    // is M and returns 'M'.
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

// Tells apart keys that share a code: right Control from left, keypad Enter from Return, and the
// Up arrow from keypad 8 without NumLock, which both give vk::up. The keypad's digits are not
// listed, so they give false whatever the lock.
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

} // namespace platform::detail
