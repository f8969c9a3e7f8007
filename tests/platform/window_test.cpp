// The window layer under SDL's dummy video driver, with input injected as
// SDL events the way a display server would deliver it.
#include "platform/window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <pthread.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

struct seen {
    window_handle window;
    std::uint32_t id;
    wparam w;
    lparam l;
    bool operator==(const seen&) const = default;
};

std::vector<seen> g_seen;
std::function<void(const seen&)> g_hook; // extra behaviour of the main procedure

lresult main_proc(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    const seen s{h, id, w, l};
    g_seen.push_back(s);
    if (g_hook)
        g_hook(s);
    if (id == msg::close)
        post_quit_message(0);
    if (id == msg::paint)
        begin_paint(h);
    return id == msg::user + 9 ? 77 : 0;
}

// A subclassing procedure like the GUI's: the control's own procedure first,
// then the record.
lresult subclass_proc(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    auto old = reinterpret_cast<window_proc>(get_prop(h, "ORX POINTER"));
    const lresult r = call_window_proc(old, h, id, w, l);
    g_seen.push_back({h, id, w, l});
    return r;
}

window_handle subclassed_edit(window_handle parent, int x, int y, int w, int h)
{
    const window_handle e = create_edit_control(parent, x, y, w, h);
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
        drain();
        g_seen.clear();
    }
    void TearDown() override
    {
        destroy_window(main);
        g_hook = nullptr;
    }

public:
    pixel_view view() { return {buffer.data(), 200, 150, 200 * 4}; }

    // Runs the queue dry, the way every message loop does.
    std::vector<message> drain()
    {
        std::vector<message> taken;
        message m;
        while (peek_message(m)) {
            taken.push_back(m);
            if (m.id == msg::quit)
                break;
            translate_message(m);
            dispatch_message(m);
        }
        return taken;
    }

    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    void key(SDL_Keycode sym, bool down, bool repeat = false, std::uint16_t mod = 0,
             SDL_Scancode code = SDL_SCANCODE_UNKNOWN)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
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

    std::vector<std::uint8_t> buffer;
    window_handle main = window_handle::none;
};

std::vector<seen> only(const std::vector<seen>& all, std::initializer_list<std::uint32_t> ids)
{
    std::vector<seen> out;
    for (const seen& s : all)
        for (auto id : ids)
            if (s.id == id)
                out.push_back(s);
    return out;
}

} // namespace

TEST_F(Window, PostedMessagesAndInputKeepArrivalOrderOneMessagePerPeek)
{
    post_message(main, msg::user + 1, 1, 0);
    key(SDLK_a, true);
    post_message(main, msg::user + 2, 2, 0);
    button(5, 6, SDL_BUTTON_LEFT, true);
    post_message(main, msg::user + 3, 3, 0);

    const std::uint32_t expected[] = {msg::user + 1, msg::key_down, msg::user + 2, msg::lbutton_down, msg::user + 3};
    for (std::uint32_t id : expected) {
        message m;
        ASSERT_TRUE(peek_message(m));
        EXPECT_EQ(m.id, id);
        EXPECT_EQ(m.window, main);
        EXPECT_TRUE(g_seen.empty()) << "peek alone dispatches nothing";
    }
    message m;
    EXPECT_FALSE(peek_message(m));
}

TEST_F(Window, SendIsADirectCallAndPostToAGoneWindowFails)
{
    EXPECT_EQ(send_message(main, msg::user + 9, 0, 0), 77);
    ASSERT_EQ(g_seen.size(), 1u);
    message m;
    EXPECT_FALSE(peek_message(m));
    EXPECT_FALSE(post_message(static_cast<window_handle>(999999), msg::user, 0, 0));
    EXPECT_EQ(dispatch_message({static_cast<window_handle>(999999), msg::user + 9, 0, 0}), 0);
}

TEST_F(Window, QuitIsTakenByTheInnermostLoopBeforeOtherMessages)
{
    std::vector<std::uint32_t> inner_saw;
    bool inner_ended = false;
    g_hook = [&](const seen& s) {
        if (s.id != msg::user + 1)
            return;
        // A modal loop inside a handler.
        message m;
        for (;;) {
            if (!peek_message(m)) {
                wait_message(5);
                continue;
            }
            if (m.id == msg::quit)
                break;
            inner_saw.push_back(m.id);
            dispatch_message(m);
            if (m.id == msg::user + 2) {
                post_quit_message(3);
                post_message(main, msg::user + 4, 0, 0);
            }
        }
        inner_ended = true;
    };
    post_message(main, msg::user + 1, 0, 0);
    post_message(main, msg::user + 2, 0, 0);
    post_message(main, msg::user + 3, 0, 0);
    const std::vector<message> outer = drain();

    EXPECT_TRUE(inner_ended);
    EXPECT_EQ(inner_saw, (std::vector<std::uint32_t>{msg::user + 2}))
        << "the quit ends the inner loop before the messages still waiting";
    std::vector<std::uint32_t> outer_ids;
    for (const message& m : outer)
        outer_ids.push_back(m.id);
    EXPECT_EQ(outer_ids, (std::vector<std::uint32_t>{msg::user + 1, msg::user + 3, msg::user + 4}))
        << "the outer loop goes on and never sees the inner loop's quit";
}

TEST_F(Window, ClosingDuringAModalLoopEndsItAndTheMainLoop)
{
    int inner_runs = 0;
    g_hook = [&](const seen& s) {
        if (s.id != msg::user + 1)
            return;
        ++inner_runs;
        message m;
        for (int guard = 0; guard < 400; ++guard) {
            if (!peek_message(m)) {
                wait_message(5);
                continue;
            }
            if (m.id == msg::quit)
                return;
            dispatch_message(m);
        }
        ADD_FAILURE() << "the modal loop never ended";
    };
    post_message(main, msg::user + 1, 0, 0);
    window_event(SDL_WINDOWEVENT_CLOSE);
    post_message(main, msg::user + 1, 0, 0); // a second dialog the first one's end would show

    const std::vector<message> outer = drain();
    ASSERT_FALSE(outer.empty());
    EXPECT_EQ(outer.back().id, msg::quit) << "the close reached the main loop";
    EXPECT_EQ(only(g_seen, {msg::close}).size(), 1u);
    EXPECT_EQ(inner_runs, 1) << "the main loop ended before showing anything more";

    // Every loop from now on ends too, until the window is gone.
    message m;
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::quit);
    destroy_window(main);
    main = create_main_window(u"again", 100, 100, main_proc);
    post_message(main, msg::user, 0, 0);
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::user);
}

TEST_F(Window, AQuitFromAButtonEndsOnlyItsOwnLoopEvenWithoutNesting)
{
    post_quit_message(5);
    message m;
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::quit);
    EXPECT_EQ(m.w, 5u);
    EXPECT_FALSE(peek_message(m));
}

TEST_F(Window, ResizingFromCodeDeliversTheSizeBeforeReturning)
{
    resize_client(main, 320, 240);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].id, msg::size);
    EXPECT_EQ(low_word(static_cast<std::uintptr_t>(g_seen[0].l)), 320u);
    EXPECT_EQ(high_word(static_cast<std::uintptr_t>(g_seen[0].l)), 240u);
    EXPECT_EQ(get_client_rect(main), (rect{0, 0, 320, 240}));
    buffer.assign(320 * 240 * 4, 0);
    set_back_buffer(main, {buffer.data(), 320, 240, 320 * 4});
    drain();
    EXPECT_EQ(only(g_seen, {msg::size}).size(), 1u) << "the window system's own notice is not a second size";
}

TEST_F(Window, MouseMessagesCarrySignedCoordinatesAndButtonFlags)
{
    struct mouse_case {
        const char* what;
        std::function<void(Window&)> inject;
        std::uint32_t id;
        wparam flags;
        int x, y;
    };
    // clang-format off
    const mouse_case cases[] = {
        {"move, nothing held", [](Window& t) { t.motion(10, 20); }, msg::mouse_move, 0, 10, 20},
        {"move with left held", [](Window& t) { t.motion(11, 21, SDL_BUTTON_LMASK); }, msg::mouse_move, mouse_flags::left, 11, 21},
        {"move with right and middle", [](Window& t) { t.motion(12, 22, SDL_BUTTON_RMASK | SDL_BUTTON_MMASK); },
         msg::mouse_move, mouse_flags::right | mouse_flags::middle, 12, 22},
        {"left down left of the window", [](Window& t) { t.button(-1, 5, SDL_BUTTON_LEFT, true); }, msg::lbutton_down, mouse_flags::left, -1, 5},
        {"right down above it", [](Window& t) { t.button(7, -300, SDL_BUTTON_RIGHT, true); }, msg::rbutton_down,
         mouse_flags::left | mouse_flags::right, 7, -300},
        {"left up", [](Window& t) { t.button(8, 9, SDL_BUTTON_LEFT, false); }, msg::lbutton_up, mouse_flags::right, 8, 9},
        {"a double click is a plain press", [](Window& t) { t.button(3, 4, SDL_BUTTON_MIDDLE, true, 2); }, msg::mbutton_down,
         mouse_flags::right | mouse_flags::middle, 3, 4},
        {"middle up", [](Window& t) { t.button(3, 4, SDL_BUTTON_MIDDLE, false); }, msg::mbutton_up, mouse_flags::right, 3, 4},
        {"right up", [](Window& t) { t.button(199, 149, SDL_BUTTON_RIGHT, false); }, msg::rbutton_up, 0, 199, 149},
        {"shift and control held", [](Window& t) {
             t.key(SDLK_LSHIFT, true, false, KMOD_LSHIFT | KMOD_LCTRL);
             t.motion(1, 1, SDL_BUTTON_LMASK);
         }, msg::mouse_move, mouse_flags::left | mouse_flags::shift | mouse_flags::control, 1, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        g_seen.clear();
        c.inject(*this);
        drain();
        const auto mouse = only(g_seen, {msg::mouse_move, msg::lbutton_down, msg::lbutton_up, msg::rbutton_down,
                                         msg::rbutton_up, msg::mbutton_down, msg::mbutton_up});
        ASSERT_EQ(mouse.size(), 1u) << c.what;
        EXPECT_EQ(mouse[0].window, main) << c.what;
        EXPECT_EQ(mouse[0].id, c.id) << c.what;
        EXPECT_EQ(mouse[0].w, c.flags) << c.what;
        EXPECT_EQ(get_x(mouse[0].l), c.x) << c.what;
        EXPECT_EQ(get_y(mouse[0].l), c.y) << c.what;
    }
    EXPECT_EQ(get_x(make_lparam(0xFFFF, 0)), -1);
}

TEST_F(Window, KeysBecomeVirtualKeysWithRepeatAndReleaseBits)
{
    struct key_case {
        SDL_Keycode sym;
        SDL_Scancode code;
        wparam vk;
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
        key(c.sym, true, true, c.mod, c.code);
        key(c.sym, false, false, c.mod, c.code);
        drain();
        const auto keys = only(g_seen, {msg::key_down, msg::key_up});
        ASSERT_EQ(keys.size(), 3u) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
        for (const seen& k : keys) {
            EXPECT_EQ(k.w, c.vk) << SDL_GetKeyName(c.sym);
            EXPECT_EQ(k.window, main);
            EXPECT_EQ(k.l & 0xFFFF, 1);
        }
        EXPECT_EQ(keys[0].id, msg::key_down);
        EXPECT_EQ(keys[0].l & key_flags::previous_down, 0) << "first press";
        EXPECT_EQ(keys[1].id, msg::key_down);
        EXPECT_NE(keys[1].l & key_flags::previous_down, 0) << "auto-repeat";
        EXPECT_EQ(keys[2].id, msg::key_up);
        EXPECT_NE(keys[2].l & key_flags::released, 0);
        EXPECT_NE(keys[2].l & key_flags::previous_down, 0);
    }
    g_seen.clear();
    key(SDLK_UNKNOWN, true);
    drain();
    EXPECT_TRUE(only(g_seen, {msg::key_down}).empty()) << "a key without a code sends nothing";
}

TEST_F(Window, TypedTextArrivesAsUtf16CharactersInOrderWithKeys)
{
    key(SDLK_a, true);
    text("a\xC3\xA9\xF0\x9F\x98\x80"); // a, e-acute, U+1F600
    key(SDLK_a, false);
    drain();
    const auto in = only(g_seen, {msg::key_down, msg::key_up, msg::character});
    const std::vector<std::pair<std::uint32_t, wparam>> expected = {{msg::key_down, 'A'},     {msg::character, u'a'},
                                                                    {msg::character, 0xE9},   {msg::character, 0xD83D},
                                                                    {msg::character, 0xDE00}, {msg::key_up, 'A'}};
    ASSERT_EQ(in.size(), expected.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(in[i].id, expected[i].first) << i;
        EXPECT_EQ(in[i].w, expected[i].second) << i;
    }
}

TEST_F(Window, FocusMovesSynchronouslyAndInputFollowsIt)
{
    const window_handle a = subclassed_edit(main, 10, 10, 80, 20);
    const window_handle b = subclassed_edit(main, 10, 40, 80, 20);
    g_seen.clear();

    EXPECT_EQ(set_focus(a), window_handle::none);
    EXPECT_EQ(get_focus(), a);
    EXPECT_EQ(set_focus(b), a);
    // Each control's own procedure runs before the subclass records the
    // message, so the parent's notice comes first.
    const std::vector<seen> expected = {
        {main, msg::command, edit_notify::set_focus << 16, static_cast<lparam>(a)},
        {a, msg::set_focus, 0, 0},
        {main, msg::command, edit_notify::kill_focus << 16, static_cast<lparam>(a)},
        {a, msg::kill_focus, static_cast<wparam>(b), 0},
        {main, msg::command, edit_notify::set_focus << 16, static_cast<lparam>(b)},
        {b, msg::set_focus, static_cast<wparam>(a), 0},
    };
    EXPECT_EQ(g_seen, expected);

    g_seen.clear();
    set_focus(b);
    EXPECT_TRUE(g_seen.empty()) << "focusing the focused window again sends nothing";

    // Keys go to the focused control; leaving the application takes its
    // focus away and coming back gives it again.
    key(SDLK_x, true);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    drain();
    const auto got = only(g_seen, {msg::key_down, msg::set_focus, msg::kill_focus});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].window, b);
    EXPECT_EQ(got[0].id, msg::key_down);
    EXPECT_EQ(got[1].window, b);
    EXPECT_EQ(got[1].id, msg::kill_focus);
    EXPECT_EQ(got[2].window, b);
    EXPECT_EQ(got[2].id, msg::set_focus);

    // Focus on nothing: keys reach the main window; a destroyed control
    // loses its focus first.
    set_focus(window_handle::none);
    g_seen.clear();
    key(SDLK_x, true);
    drain();
    ASSERT_EQ(only(g_seen, {msg::key_down}).size(), 1u);
    EXPECT_EQ(only(g_seen, {msg::key_down})[0].window, main);
    set_focus(a);
    g_seen.clear();
    destroy_window(a);
    EXPECT_EQ(get_focus(), window_handle::none);
    EXPECT_FALSE(is_window(a));
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].id, msg::kill_focus);
    EXPECT_EQ(g_seen.back().id, msg::destroy);
}

TEST_F(Window, ProceduresCanBeReplacedAndWindowsCarryNamedProperties)
{
    int value = 4;
    EXPECT_EQ(get_prop(main, "ORX POINTER"), nullptr);
    EXPECT_TRUE(set_prop(main, "ORX POINTER", &value));
    EXPECT_EQ(get_prop(main, "ORX POINTER"), &value);
    EXPECT_EQ(get_prop(main, "ORX"), nullptr);
    EXPECT_EQ(remove_prop(main, "ORX POINTER"), &value);
    EXPECT_EQ(get_prop(main, "ORX POINTER"), nullptr);

    static int calls = 0;
    calls = 0;
    window_proc mine = [](window_handle, std::uint32_t, wparam, lparam) -> lresult { return ++calls; };
    EXPECT_EQ(set_window_proc(main, mine), &main_proc);
    EXPECT_EQ(send_message(main, msg::user, 0, 0), 1);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(set_window_proc(main, main_proc), mine);

    const window_handle e = create_edit_control(main, 0, 0, 50, 20);
    set_prop(e, "ORX POINTER", &value);
    destroy_window(e);
    EXPECT_EQ(get_prop(e, "ORX POINTER"), nullptr);
    EXPECT_FALSE(set_prop(e, "x", &value));
}

TEST_F(Window, ExposurePaintsOnlyWhenNothingElseWaitsUntilValidated)
{
    window_event(SDL_WINDOWEVENT_EXPOSED);
    post_message(main, msg::user, 0, 0);
    message m;
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::user);
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::paint);
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.id, msg::paint) << "still exposed: nobody painted";
    rect r;
    ASSERT_TRUE(get_update_rect(main, r));
    EXPECT_EQ(r, (rect{0, 0, 200, 150}));
    EXPECT_EQ(begin_paint(main), (rect{0, 0, 200, 150}));
    EXPECT_FALSE(get_update_rect(main, r));
    EXPECT_FALSE(peek_message(m));

    // A paint handed to the default procedure is done with too.
    window_event(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(peek_message(m));
    ASSERT_EQ(m.id, msg::paint);
    def_window_proc(m.window, m.id, m.w, m.l);
    EXPECT_FALSE(peek_message(m));
    EXPECT_FALSE(wait_message(0));
}

TEST_F(Window, PresentCopiesAClampedRectangleAndIgnoresAlpha)
{
    std::fill(buffer.begin(), buffer.end(), 0);
    present(main);
    // Blue, green, red set; alpha 0 everywhere: shown as is.
    for (std::size_t i = 0; i < buffer.size(); i += 4) {
        buffer[i] = 10;
        buffer[i + 1] = 20;
        buffer[i + 2] = 30;
        buffer[i + 3] = 0;
    }
    struct present_case {
        rect asked;
        rect copied;
    };
    const present_case cases[] = {
        {{-10, -20, 30, 40}, {0, 0, 30, 40}},
        {{190, 140, 500, 500}, {190, 140, 200, 150}},
        {{300, 10, 400, 20}, {}},
        {{50, 50, 40, 60}, {}},
    };
    int w = 0, h = 0;
    for (const auto& c : cases) {
        const rect got = present_rect(main, c.asked);
        EXPECT_EQ(got, c.copied);
    }
    const std::vector<std::uint8_t> shown = read_window_pixels(main, w, h);
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 150);
    auto pixel = [&](int x, int y) { return shown.data() + (static_cast<std::size_t>(y) * w + x) * 4; };
    auto is_new = [&](int x, int y) { return pixel(x, y)[0] == 10 && pixel(x, y)[1] == 20 && pixel(x, y)[2] == 30; };
    EXPECT_TRUE(is_new(0, 0));
    EXPECT_TRUE(is_new(29, 39));
    EXPECT_FALSE(is_new(30, 39));
    EXPECT_FALSE(is_new(29, 40));
    EXPECT_TRUE(is_new(190, 140));
    EXPECT_TRUE(is_new(199, 149));
    EXPECT_FALSE(is_new(189, 149));
    EXPECT_FALSE(is_new(100, 100));
    EXPECT_EQ(pixel(100, 100)[0], 0);
    EXPECT_EQ(present(main), (rect{0, 0, 200, 150}));
    EXPECT_EQ(read_window_pixels(main, w, h)[(100 * 200 + 100) * 4], 10);
}

// A GL library in the process means frames go through a GL stack (on most
// machines a software rasteriser with threads of its own) to copy memory.
// Only a real display shows it: CTest also runs this on Xvfb.
TEST_F(Window, PresentsWithoutLoadingAGraphicsLibrary)
{
    for (std::size_t i = 0; i < buffer.size(); i += 4)
        buffer[i + 2] = 200;
    EXPECT_EQ(present(main), (rect{0, 0, 200, 150}));
    EXPECT_EQ(present_rect(main, {10, 10, 20, 20}), (rect{10, 10, 20, 20}));
    int w = 0, h = 0;
    const std::vector<std::uint8_t> shown = read_window_pixels(main, w, h);
    ASSERT_EQ(w, 200);
    EXPECT_EQ(shown[(75 * 200 + 100) * 4 + 2], 200);

    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    ASSERT_NE(maps, nullptr);
    std::vector<std::string> found;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        const std::string l = line;
        for (const char* lib : {"libGL", "libEGL", "libOpenGL", "_dri.so", "libgallium", "libLLVM", "libvulkan"})
            if (l.find(lib) != std::string::npos)
                found.push_back(l.substr(l.find('/') == std::string::npos ? 0 : l.find('/')));
    }
    std::fclose(maps);
    EXPECT_TRUE(found.empty()) << "driver " << SDL_GetCurrentVideoDriver() << " mapped " << found.front();
}

TEST_F(Window, TheTextEntryControlEditsByCharactersAndKeys)
{
    const window_handle e = subclassed_edit(main, 20, 30, 120, 22);
    set_focus(e);
    auto type = [&](std::u16string_view units) {
        for (char16_t u : units)
            send_message(e, msg::character, u, 1);
    };
    auto press = [&](wparam k) { send_message(e, msg::key_down, k, 1); };

    struct step {
        const char* what;
        std::function<void()> act;
        std::u16string text;
        int caret;
    };
    const std::u16string pair = u"\U0001D400";
    // clang-format off
    const step steps[] = {
        {"typing", [&] { type(u"abc"); }, u"abc", 3},
        {"control characters refused", [&] { type(u"\b\t\r\n\x1B\x7F\x85"); }, u"abc", 3},
        {"left, then typing inserts", [&] { press(vk::left); type(u"X"); }, u"abXc", 3},
        {"home, delete", [&] { press(vk::home); press(vk::delete_key); }, u"bXc", 0},
        {"backspace at the start does nothing", [&] { press(vk::back); }, u"bXc", 0},
        {"end, backspace", [&] { press(vk::end); press(vk::back); }, u"bX", 2},
        {"delete at the end does nothing", [&] { press(vk::delete_key); }, u"bX", 2},
        {"a surrogate pair typed as two characters", [&] { type(pair); }, u"bX" + pair, 4},
        {"a lone low surrogate refused", [&] { type(std::u16string(1, char16_t(0xDC01))); }, u"bX" + pair, 4},
        {"a high surrogate followed by a letter: only the letter",
         [&] { type(std::u16string(1, char16_t(0xD835)) + u"y"); }, u"bX" + pair + u"y", 5},
        {"left steps over the pair as one", [&] { press(vk::left); press(vk::left); }, u"bX" + pair + u"y", 2},
        {"right steps over it too", [&] { press(vk::right); }, u"bX" + pair + u"y", 4},
        {"backspace removes the whole pair", [&] { press(vk::back); }, u"bXy", 2},
        {"delete removes a whole pair", [&] { type(pair); press(vk::left); press(vk::delete_key); }, u"bXy", 2},
        {"arrows stop at the ends", [&] { press(vk::right); press(vk::right); press(vk::right); }, u"bXy", 3},
        {"a high surrogate waiting is dropped by a key", [&] {
             type(std::u16string(1, char16_t(0xD835)));
             press(vk::home);
             type(std::u16string(1, char16_t(0xDC00)));
         }, u"bXy", 0},
        {"other keys do nothing", [&] { press(vk::up); press(vk::f1); press(vk::escape); }, u"bXy", 0},
        {"set text puts the caret at the end", [&] { set_window_text(e, u"Player 1"); }, u"Player 1", 8},
        {"and get text reads it back", [&] {}, u"Player 1", 8},
        {"typing stops at the limit", [&] { set_edit_limit(e, 10); type(u"abc"); }, u"Player 1ab", 10},
        {"a pair that would pass the limit is refused whole", [&] { press(vk::back); type(pair); },
         u"Player 1a", 9},
        {"set text is not cut to the limit", [&] { set_window_text(e, u"0123456789AB"); }, u"0123456789AB", 12},
        {"without a limit typing goes on", [&] { set_edit_limit(e, 0); type(u"C"); }, u"0123456789ABC", 13},
    };
    // clang-format on
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(get_window_text(e), s.text) << s.what;
        EXPECT_EQ(get_window_text_length(e), static_cast<int>(s.text.size())) << s.what;
        EXPECT_EQ(get_edit_caret(e), s.caret) << s.what;
    }
    // Every change is reported to the parent; caret moves are not.
    g_seen.clear();
    type(u"!");
    press(vk::left);
    const auto notes = only(g_seen, {msg::command});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(high_word(notes[0].w), edit_notify::change);
    EXPECT_EQ(notes[0].l, static_cast<lparam>(e));
}

TEST_F(Window, TheControlDrawsItselfAndIsFocusedByAClick)
{
    std::fill(buffer.begin(), buffer.end(), 0x40);
    const window_handle e = subclassed_edit(main, 20, 30, 120, 22);
    const window_handle other = create_edit_control(main, 20, 80, 120, 22);
    set_focus(other);
    auto at = [&](int x, int y) { return buffer.data() + (static_cast<std::size_t>(y) * 200 + x) * 4; };
    EXPECT_EQ(at(21, 31)[0], 255) << "the control paints its white face at once";
    EXPECT_EQ(at(19, 31)[0], 0x40) << "and nothing outside itself";
    EXPECT_EQ(at(140, 31)[0], 0x40);

    // A click inside it: the message reaches the control in its own
    // coordinates, the control takes the focus and places the caret.
    set_window_text(e, u"abcdef");
    g_seen.clear();
    button(20 + 2, 30 + 5, SDL_BUTTON_LEFT, true);
    button(20 + 2, 30 + 5, SDL_BUTTON_LEFT, false);
    drain();
    const auto clicks = only(g_seen, {msg::lbutton_down});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].window, e);
    EXPECT_EQ(get_x(clicks[0].l), 2);
    EXPECT_EQ(get_y(clicks[0].l), 5);
    EXPECT_EQ(get_focus(), e);
    EXPECT_EQ(get_edit_caret(e), 0);

    // Typing lands in it and shows: dark ink inside its rectangle, and the
    // window shows what the buffer holds.
    for (char c : std::string("Wide"))
        text(std::string(1, c).c_str());
    drain();
    EXPECT_EQ(get_window_text(e), u"Wideabcdef");
    int dark = 0;
    for (int y = 30; y < 52; ++y)
        for (int x = 20; x < 140; ++x)
            dark += at(x, y)[0] < 128;
    EXPECT_GT(dark, 20);
    int w = 0, h = 0;
    const auto shown = read_window_pixels(main, w, h);
    ASSERT_EQ(shown.size(), buffer.size());
    for (int y = 30; y < 52; ++y)
        for (int x = 20; x < 140; ++x)
            ASSERT_EQ(shown[(static_cast<std::size_t>(y) * 200 + x) * 4], at(x, y)[0]) << x << "," << y;

    // A click far right puts the caret at the end; a long text scrolls so
    // the caret stays inside the control.
    button(20 + 115, 30 + 5, SDL_BUTTON_LEFT, true);
    drain();
    EXPECT_EQ(get_edit_caret(e), 10);
    set_window_text(e, std::u16string(60, u'W'));
    std::vector<std::uint8_t> copy(120 * 22 * 4, 0);
    paint_child_window(e, {copy.data(), 120, 22, 120 * 4}, {0, 0, 120, 22});
    int caret_column = -1;
    for (int x = 0; x < 120; ++x) {
        bool full = true;
        for (int y = 4; y < 18; ++y)
            full &= copy[(static_cast<std::size_t>(y) * 120 + x) * 4] == 0;
        if (full)
            caret_column = x;
    }
    EXPECT_GE(caret_column, 100) << "the caret is drawn near the right edge, inside the control";
}

// How fast it is placed is measured in bench/platform (BM_ClickInALongEditText).
TEST_F(Window, AClickInAVeryLongTextPlacesTheCaret)
{
    const window_handle e = create_edit_control(main, 20, 30, 120, 22);
    const int n = 100000;
    set_window_text(e, std::u16string(n, u'W')); // scrolled to its end
    button(20 + 115, 30 + 5, SDL_BUTTON_LEFT, true);
    drain();
    EXPECT_EQ(get_edit_caret(e), n);
    // Near the left edge: a control's width of characters before the end.
    button(20 + 4, 30 + 5, SDL_BUTTON_LEFT, true);
    drain();
    const int caret = get_edit_caret(e);
    EXPECT_LT(caret, n - 5);
    EXPECT_GT(caret, n - 120);
}

TEST_F(Window, WaitingSleepsUntilSomethingArrivesOrTheTimeIsUp)
{
    using clock = std::chrono::steady_clock;
    message m;
    while (peek_message(m)) {
    }
    auto t0 = clock::now();
    wait_message(60);
    const auto idle = clock::now() - t0;
    EXPECT_GE(idle, std::chrono::milliseconds(50));

    // How soon a wait wakes is measured in bench/platform.
    post_message(main, msg::user, 0, 0);
    EXPECT_TRUE(wait_message(5000));
    ASSERT_TRUE(peek_message(m));

    // A post from another thread wakes the waiting loop.
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        post_message(main, msg::user + 7, 1, 2);
    });
    t0 = clock::now();
    bool got = false;
    while (!got && clock::now() - t0 < std::chrono::seconds(5)) {
        wait_message(5000);
        got = peek_message(m) && m.id == msg::user + 7;
    }
    poster.join();
    EXPECT_TRUE(got);
}

// A termination request raised while the loop waits, on a thread other than
// the waiting one (as the kernel may deliver it), still ends a long wait as a
// close: the wait returns long before its time is up.
TEST_F(Window, ATerminationRequestOnAnotherThreadEndsALongWait)
{
    drain();
    std::thread other([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pthread_kill(pthread_self(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    const bool woke = wait_message(30000);
    const auto waited = std::chrono::steady_clock::now() - start;
    other.join();
    EXPECT_TRUE(woke);
    EXPECT_LT(waited, std::chrono::seconds(30)) << "the wait ran out its time";
    const std::vector<message> taken = drain();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().id, msg::quit);
    EXPECT_EQ(only(g_seen, {msg::close}).size(), 1u);
}

// A termination request that came while the window was being made (the
// start of the program) is not thrown away with the input of before: it
// closes the window once it exists.
TEST_F(Window, ATerminationRequestBeforeTheWindowExistsClosesItOnceItDoes)
{
    destroy_window(main);
    // SDL stays set up between windows, and its handler with it.
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
    std::raise(SIGTERM);
    main = create_main_window(u"Varnholt test", 200, 150, main_proc);
    const std::vector<message> taken = drain();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().id, msg::quit);
    EXPECT_TRUE(main_window_closed());
}

TEST(Ticks, AreTheMillisecondsSinceBootCutTo32Bits)
{
    // The original counter is the uptime in milliseconds, wrapping every 49.7
    // days; the steady clock counts from boot too, so both read the same.
    using namespace std::chrono;
    auto uptime_ms = [] {
        return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    const std::uint32_t before = uptime_ms();
    const std::uint32_t tick = tick_count();
    const std::uint32_t after = uptime_ms();
    EXPECT_LE(static_cast<std::int32_t>(before - tick), 0);
    EXPECT_LE(static_cast<std::int32_t>(tick - after), 0);

    const std::uint32_t a = tick_count();
    std::this_thread::sleep_for(milliseconds(30));
    const std::uint32_t elapsed = tick_count() - a;
    EXPECT_GE(elapsed, 29u);
    EXPECT_LT(elapsed, 2000u);
}

TEST_F(Window, MessagesAreStampedWithTheTickCountOfTheirArrival)
{
    const std::uint32_t before = tick_count();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    post_message(main, msg::user + 1, 0, 0);
    motion(10, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint32_t after = tick_count();
    const auto taken = drain();
    const std::uint32_t drained = tick_count();
    ASSERT_EQ(taken.size(), 2u);
    for (const message& m : taken) {
        EXPECT_GE(m.time - before, 20u) << m.id;
        EXPECT_LE(m.time - before, drained - before) << m.id;
    }
    EXPECT_GE(after - taken[0].time, 15u) << "a post is stamped when it comes, not when it is taken";
}

TEST(NoDisplay, WithoutOneTheWindowFailsInsteadOfRunningUnseen)
{
    // The video layer is set up once per process: a fresh one is needed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("WAYLAND_DISPLAY");
            setenv("DISPLAY", ":47913", 1); // no server there
            try {
                create_main_window(u"Varnholt", 200, 150, main_proc);
            } catch (const std::runtime_error& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::fflush(stderr);
                _exit(3); // no exit handlers: the leak checker would change the status
            }
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "cannot open the display");
}

TEST(ErrorBox, WithoutADisplayItGoesToStandardErrorAlone)
{
    ::testing::internal::CaptureStderr();
    show_error_box(u"Orrindale", u"Index out of range.");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Orrindale: Index out of range."), std::string::npos) << err;
}

TEST_F(Window, TheCursorShownFollowsTheKind)
{
    // Only a real display has cursors; CTest runs this under Xvfb too.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "dummy") == 0)
        GTEST_SKIP() << "no cursors on the dummy driver";
    SDL_Cursor* const at_start = SDL_GetCursor();
    EXPECT_EQ(set_window_cursor(main, cursor_kind::hand), cursor_kind::arrow);
    SDL_Cursor* const hand = SDL_GetCursor();
    EXPECT_NE(hand, at_start);
    EXPECT_EQ(set_window_cursor(main, cursor_kind::arrow), cursor_kind::hand);
    SDL_Cursor* const arrow = SDL_GetCursor();
    EXPECT_NE(arrow, hand);
    EXPECT_EQ(set_window_cursor(main, cursor_kind::hand), cursor_kind::arrow);
    EXPECT_EQ(SDL_GetCursor(), hand) << "the hand is made once and shown again";
}

TEST_F(Window, TheRegisteredBufferStaysAliveUntilReplaced)
{
    auto owned = std::make_shared<std::vector<std::uint8_t>>(200 * 150 * 4, 0x33);
    std::weak_ptr<std::vector<std::uint8_t>> watch = owned;
    set_back_buffer(main, {owned->data(), 200, 150, 200 * 4}, owned);
    owned.reset();
    ASSERT_FALSE(watch.expired());
    // A control repaints into it after its owner let go: still valid memory.
    const window_handle e = create_edit_control(main, 5, 5, 50, 20);
    set_window_text(e, u"ok");
    EXPECT_EQ(present(main), (rect{0, 0, 200, 150}));
    set_back_buffer(main, view());
    EXPECT_TRUE(watch.expired());
}

TEST_F(Window, AnIdleFrameLoopSleepsBetweenFramesInsteadOfSpinning)
{
    // The frame step's shape: take a message, else wait for the next 40 ms
    // deadline. Left alone for 300 ms it should wake about once per frame.
    message m;
    int turns = 0;
    const std::uint32_t start = tick_count();
    std::uint32_t last_frame = start;
    while (tick_count() - start < 300) {
        ++turns;
        if (peek_message(m)) {
            dispatch_message(m);
            continue;
        }
        const auto since = static_cast<std::int32_t>(tick_count() - last_frame);
        if (since >= 40) {
            last_frame = tick_count();
            continue;
        }
        wait_message(static_cast<std::uint32_t>(40 - since));
    }
    EXPECT_LT(turns, 60);
    EXPECT_GE(turns, 7);
}
