// SDL's events turned into messages: the mouse and typed text.
#include "tests/platform/window_fixture.hpp"

#include <functional>
#include <vector>
#include <utility>

using namespace window_testing;

namespace {

// Gives these tests a suite name of their own while the inherited fixture does the work: events
// are pushed at the main window, drained through the message loop, and the record in g_seen is
// compared with what each case expects.
class WindowEvents : public Window {};

} // namespace

TEST_F(WindowEvents, MouseMessagesCarrySignedCoordinatesAndButtonFlags)
{
    // The rows run in order on one window, and the buttons held carry over from row to row. The
    // left press at x -1 is still down when the right one follows, so that row expects left and
    // right together, and the left release then leaves only right. A motion's own mask does not
    // carry over: right and middle held in the third row are absent from the left press after it.
    // Moving a row changes what its neighbours must expect.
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
             // The motion event has no field for modifiers, so shift and control reach its flags
             // through the key event before it. That key is not released again, which is why this
             // row comes last.
             t.key(SDLK_LSHIFT, true, false, KMOD_LSHIFT | KMOD_LCTRL);
             t.motion(1, 1, SDL_BUTTON_LMASK);
         }, msg::mouse_move, mouse_flags::left | mouse_flags::shift | mouse_flags::control, 1, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        g_seen.clear();
        c.inject(*this);
        drain();
        // The last row also injects a key, so the record is cut down to mouse messages before the
        // count of one is checked.
        const auto mouse = only(g_seen, {msg::mouse_move, msg::lbutton_down, msg::lbutton_up, msg::rbutton_down,
                                         msg::rbutton_up, msg::mbutton_down, msg::mbutton_up});
        ASSERT_EQ(mouse.size(), 1u) << c.what;
        EXPECT_EQ(mouse[0].window, main) << c.what;
        EXPECT_EQ(mouse[0].id, c.id) << c.what;
        EXPECT_EQ(mouse[0].w, c.flags) << c.what;
        EXPECT_EQ(get_x(mouse[0].l), c.x) << c.what;
        EXPECT_EQ(get_y(mouse[0].l), c.y) << c.what;
    }
    // Coordinates travel as 16-bit halves of one parameter and have to be sign-extended when read:
    // 0xFFFF is -1, not 65535, just as -300 travels as 0xFED4.
    EXPECT_EQ(get_x(make_lparam(0xFFFF, 0)), -1);
}

TEST_F(WindowEvents, TypedTextArrivesAsUtf16CharactersInOrderWithKeys)
{
    key(SDLK_a, true);
    text("a\xC3\xA9\xF0\x9F\x98\x80"); // a, e-acute, U+1F600
    key(SDLK_a, false);
    drain();
    const auto in = only(g_seen, {msg::key_down, msg::key_up, msg::character});
    // The seven UTF-8 bytes become four UTF-16 units. U+1F600 lies above 0xFFFF, so 0x10000 is
    // taken off, leaving 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
    // give 0xDE00. Each half is a character message of its own.
    const std::vector<std::pair<std::uint32_t, wparam>> expected = {{msg::key_down, 'A'},     {msg::character, u'a'},
                                                                    {msg::character, 0xE9},   {msg::character, 0xD83D},
                                                                    {msg::character, 0xDE00}, {msg::key_up, 'A'}};
    // Fatal on purpose: the loop indexes expected by the length of in.
    ASSERT_EQ(in.size(), expected.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(in[i].id, expected[i].first) << i;
        EXPECT_EQ(in[i].w, expected[i].second) << i;
    }
}

TEST_F(WindowEvents, APressContinuingADoubleClickBegunOnAnotherScreenIsDroppedWithItsRelease)
{
    // Each press and release is told apart by its x; the screen changes when
    // the window handles the left release at x == change_at (0 for never),
    // as a button that opens another screen does.
    struct step {
        int x;
        std::uint8_t button;
        // A count of 1 starts a run and a higher one continues it. With the screen changed at x 1,
        // presses counted 2 and 3 are both dropped, but a new 1 on the new screen gets through,
        // and so does the 2 that follows it.
        int clicks; // SDL's count for the press
    };
    struct click_case {
        const char* what;
        std::vector<step> clicks;
        int change_at;
        bool one_batch;            // all input waits in the queue before any is handled
        // A click that arrives gives its x twice, for the press and for the release; a dropped
        // press must take its release with it, so its x is missing altogether.
        std::vector<int> reaching; // x of the presses and releases the window gets
    };
    constexpr std::uint8_t L = SDL_BUTTON_LEFT, R = SDL_BUTTON_RIGHT;
    // clang-format off
    const click_case cases[] = {
        {"a double click on a screen that stays", {{1, L, 1}, {2, L, 2}}, 0, false, {1, 1, 2, 2}},
        {"the first click opened another screen", {{1, L, 1}, {2, L, 2}}, 1, false, {1, 1}},
        {"the second click waited behind the first's release", {{1, L, 1}, {2, L, 2}}, 1, true, {1, 1}},
        {"a triple click's third press too", {{1, L, 1}, {2, L, 2}, {3, L, 3}}, 1, false, {1, 1}},
        {"a single click on the new screen", {{1, L, 1}, {2, L, 1}}, 1, false, {1, 1, 2, 2}},
        {"a double click begun on the new screen", {{1, L, 1}, {2, L, 1}, {3, L, 2}}, 1, false, {1, 1, 2, 2, 3, 3}},
        {"the second click opened it", {{1, L, 1}, {2, L, 2}, {3, L, 3}}, 2, false, {1, 1, 2, 2}},
        {"another button's run is its own", {{1, L, 1}, {2, R, 1}, {3, R, 2}}, 1, false, {1, 1, 2, 2, 3, 3}},
        {"a run the window never saw begin", {{1, L, 2}}, 0, false, {1, 1}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The layer forgets the runs of clicks with its main window.
        TearDown();
        // The framework's own SetUp and TearDown surround the whole test, so tearing down first
        // and setting up again keeps the calls paired. SetUp also clears the hook, which therefore
        // has to be installed after it.
        SetUp();
        g_hook = [&](const seen& s) {
            if (s.id == msg::lbutton_up && get_x(s.l) == c.change_at)
                new_screen_shown();
        };
        for (const step& s : c.clicks) {
            button(s.x, 5, s.button, true, s.clicks);
            button(s.x, 5, s.button, false);
            // Draining here lets the hook change the screen before the next press is even pushed.
            // In the batch case that press is already queued when the change happens, and must be
            // dropped all the same.
            if (!c.one_batch)
                drain();
        }
        drain();
        std::vector<int> reaching;
        for (const seen& s : only(g_seen, {msg::lbutton_down, msg::lbutton_up, msg::rbutton_down, msg::rbutton_up}))
            reaching.push_back(get_x(s.l));
        EXPECT_EQ(reaching, c.reaching) << c.what;
    }
}
