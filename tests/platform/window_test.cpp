// The window layer's registry: windows, their procedures and properties, the
// focus, the clock, the cursor, and the display the window needs.
#include "tests/platform/window_fixture.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace window_testing;

TEST_F(Window, SendIsADirectCallAndPostToAGoneWindowFails)
{
    EXPECT_EQ(send_message(main, msg::user + 9, 0, 0), 77);
    ASSERT_EQ(g_seen.size(), 1u);
    message m;
    EXPECT_FALSE(peek_message(m));
    EXPECT_FALSE(post_message(static_cast<window_handle>(999999), msg::user, 0, 0));
    EXPECT_EQ(dispatch_message({static_cast<window_handle>(999999), msg::user + 9, 0, 0}), 0);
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

namespace {
// A Tab that moves the focus away from an entry, as a dialog's entry passes
// it on to the next control.
window_handle g_tab_moves_to = window_handle::none;
lresult entry_passing_tab(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    g_seen.push_back({h, id, w, l});
    if (id == msg::key_down && w == vk::tab)
        set_focus(g_tab_moves_to);
    return 0;
}
} // namespace

TEST_F(Window, KeysTypedAheadOfAFocusMoveReachWhereItMoved)
{
    // A busy program takes the Tab and the key after it from one pump: the
    // key still goes where the Tab moved the focus, not to the entry it left.
    const window_handle other = subclassed_edit(main, 10, 40, 80, 20);
    for (const window_handle to : {other, window_handle::none}) {
        SCOPED_TRACE(to == other ? "to another entry" : "to the main window");
        const window_handle entry = create_edit_control(main, 10, 10, 80, 20);
        set_window_proc(entry, entry_passing_tab);
        g_tab_moves_to = to;
        set_focus(entry);
        g_seen.clear();
        key(SDLK_TAB, true);
        key(SDLK_TAB, false);
        key(SDLK_RETURN, true);
        text("x");
        key(SDLK_RETURN, false);
        drain();
        const window_handle moved_to = to == other ? other : main;
        const std::vector<seen> expected = {
            {entry, msg::key_down, vk::tab, 1},
            {moved_to, msg::key_up, vk::tab, key_flags::previous_down | key_flags::released | 1},
            {moved_to, msg::key_down, vk::return_key, 1},
            {moved_to, msg::character, u'x', 1},
            {moved_to, msg::key_up, vk::return_key, key_flags::previous_down | key_flags::released | 1},
        };
        EXPECT_EQ(only(g_seen, {msg::key_down, msg::key_up, msg::character}), expected);
        destroy_window(entry);
    }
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

TEST(Ticks, AreTheMillisecondsSinceBootCutTo32Bits)
{
    // The tick counter is the uptime in milliseconds, wrapping every 49.7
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

    // It counts milliseconds, as the steady clock read around it does,
    // however long the machine kept this thread from running.
    const std::uint32_t clock_before = uptime_ms();
    const std::uint32_t a = tick_count();
    std::this_thread::sleep_for(milliseconds(30));
    const std::uint32_t elapsed = tick_count() - a;
    const std::uint32_t clock_elapsed = uptime_ms() - clock_before;
    EXPECT_GE(elapsed, 29u);
    EXPECT_LE(elapsed, clock_elapsed);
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
