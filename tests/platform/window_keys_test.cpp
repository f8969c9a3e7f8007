// The key table: SDL's keys as the virtual keys the game knows, with the
// repeat and release bits.
#include "tests/platform/window_fixture.hpp"

using namespace window_testing;

namespace {

// Runs the key table through the shared fixture: each row is pressed, repeated and released, and
// the three recorded messages are checked for the virtual key and the bits in l.
class WindowKeys : public Window {};

} // namespace

TEST_F(WindowKeys, KeysBecomeVirtualKeysWithRepeatAndReleaseBits)
{
    struct key_case {
        SDL_Keycode sym;
        SDL_Scancode code;
        // Letters expect the capital's code whatever the shift state: SDLK_a is 97, but the
        // message carries 'A', 65.
        wparam vk;
        // Left at 0, NumLock counts as off. The same keypad 8 then expects 0x26, where KMOD_NUM
        // makes it 0x68.
        std::uint16_t mod = 0;
    };
    // clang-format off
    const key_case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},         {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_5, SDL_SCANCODE_5, '5'},         {SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65, KMOD_NUM},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60, KMOD_NUM}, {SDLK_KP_8, SDL_SCANCODE_KP_8, 0x68, KMOD_NUM},
        // NumLock off: the keypad moves like the cursor block.
        {SDLK_KP_8, SDL_SCANCODE_KP_8, 0x26},  {SDLK_KP_2, SDL_SCANCODE_KP_2, 0x28},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 0x25},  {SDLK_KP_6, SDL_SCANCODE_KP_6, 0x27},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, 0x24},  {SDLK_KP_1, SDL_SCANCODE_KP_1, 0x23},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 0x21},  {SDLK_KP_3, SDL_SCANCODE_KP_3, 0x22},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x2D},  {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0x2E},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 0x0C},  {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0x6B},
        {SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {SDLK_F12, SDL_SCANCODE_F12, 0x7B},    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x08},
        {SDLK_TAB, SDL_SCANCODE_TAB, 0x09},    {SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B}, {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E}, {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0x13},
        {SDLK_HOME, SDL_SCANCODE_HOME, 0x24},  {SDLK_END, SDL_SCANCODE_END, 0x23},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0x21}, {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x22},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 0x2D}, {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x27}, {SDLK_UP, SDL_SCANCODE_UP, 0x26},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},  {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x11}, {SDLK_LALT, SDL_SCANCODE_LALT, 0xA4},
        {SDLK_RALT, SDL_SCANCODE_RALT, 0xA5},  {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
    };
    // clang-format on
    for (const auto& c : cases) {
        g_seen.clear();
        key(c.sym, true, false, c.mod, c.code);
        // Same key with the repeat flag set and no release between, as a held key delivers it.
        key(c.sym, true, true, c.mod, c.code);
        key(c.sym, false, false, c.mod, c.code);
        drain();
        const auto keys = only(g_seen, {msg::key_down, msg::key_up});
        // Fatal, since the checks below index three messages; the modifier is printed because
        // keypad keys appear twice in the table.
        ASSERT_EQ(keys.size(), 3u) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
        for (const seen& k : keys) {
            EXPECT_EQ(k.w, c.vk) << SDL_GetKeyName(c.sym);
            EXPECT_EQ(k.window, main);
            // The low word is the repeat count. It stays 1 for the auto-repeat as well, which
            // arrives as a message of its own rather than raising the count.
            EXPECT_EQ(k.l & 0xFFFF, 1);
        }
        EXPECT_EQ(keys[0].id, msg::key_down);
        // This bit tells whether the key was already down before the message: clear on the first
        // press, set on the repeat, and set on the release, which also carries the released bit.
        EXPECT_EQ(keys[0].l & key_flags::previous_down, 0) << "first press";
        EXPECT_EQ(keys[1].id, msg::key_down);
        EXPECT_NE(keys[1].l & key_flags::previous_down, 0) << "auto-repeat";
        EXPECT_EQ(keys[2].id, msg::key_up);
        EXPECT_NE(keys[2].l & key_flags::released, 0);
        EXPECT_NE(keys[2].l & key_flags::previous_down, 0);
    }
    // The last row's key_down messages are still recorded here and would make the check for none
    // fail.
    g_seen.clear();
    key(SDLK_UNKNOWN, true);
    drain();
    EXPECT_TRUE(only(g_seen, {msg::key_down}).empty()) << "a key without a code sends nothing";
}
