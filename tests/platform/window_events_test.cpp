// SDL's events turned into messages: the mouse and typed text.
#include "tests/platform/window_fixture.hpp"

#include <functional>
#include <utility>

using namespace window_testing;

namespace {

class WindowEvents : public Window {};

} // namespace

TEST_F(WindowEvents, MouseMessagesCarrySignedCoordinatesAndButtonFlags)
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

TEST_F(WindowEvents, TypedTextArrivesAsUtf16CharactersInOrderWithKeys)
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
