// The text-entry control: editing by characters and keys, drawing itself,
// and placing the caret where it is clicked.
#include "tests/platform/window_fixture.hpp"

#include <algorithm>
#include <functional>
#include <string>

using namespace window_testing;

namespace {

// Tests a text-entry control through the messages, clicks and typed text it receives, and through
// the pixels it paints. The first test sends messages straight to one control and walks it through
// a table in which each row starts from the text, caret and limit the row before it left. The
// other two go through button events, with a drain before the result is read, and so also cover
// the way from the main window's coordinates to the control's.
class EditControl : public Window {};

} // namespace

TEST_F(EditControl, TheTextEntryControlEditsByCharactersAndKeys)
{
    const window_handle e = subclassed_edit(main, 20, 30, 120, 22);
    set_focus(e);
    // One character message goes out per UTF-16 unit, so a character beyond U+FFFF reaches the
    // control as two messages that it has to join.
    auto type = [&](std::u16string_view units) {
        for (char16_t u : units)
            send_message(e, msg::character, u, 1);
    };
    // Only the key-down is sent and no character follows it, so editing by backspace rests on the
    // key; as a character, \b is refused in the second row.
    auto press = [&](wparam k) { send_message(e, msg::key_down, k, 1); };

    struct step {
        const char* what;
        std::function<void()> act;
        std::u16string text;
        int caret;
    };
    // U+1D400 is the two units D835 DC00, and the caret counts units: typed after bX, the pair
    // moves it from 2 to 4.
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
             // Were the high half still waiting after the home key, the DC00 that follows would
             // complete the pair at the front. With it dropped, DC00 comes alone and is refused,
             // so the text stays bXy.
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

TEST_F(EditControl, TheControlDrawsItselfAndIsFocusedByAClick)
{
    // The fill of 0x40 differs from the white of the control's face, so untouched pixels can be
    // told from painted ones.
    std::fill(buffer.begin(), buffer.end(), 0x40);
    const window_handle e = subclassed_edit(main, 20, 30, 120, 22);
    const window_handle other = create_edit_control(main, 20, 80, 120, 22);
    // The focus starts on the other control, so finding it on e later shows that the click moved
    // it.
    set_focus(other);
    auto at = [&](int x, int y) { return buffer.data() + (static_cast<std::size_t>(y) * 200 + x) * 4; };
    EXPECT_EQ(at(21, 31)[0], 255) << "the control paints its white face at once";
    // The control spans columns 20 to 139, so 19 and 140 are the nearest columns outside it.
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
    // In a buffer of the control's own size its corner is at 0, 0, so the columns below count from
    // its left edge.
    paint_child_window(e, {copy.data(), 120, 22, 120 * 4}, {0, 0, 120, 22});
    // A column that is 0 in all of rows 4 to 17 is taken for the caret, and the last such column
    // wins; with none, the -1 fails the check.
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
TEST_F(EditControl, AClickInAVeryLongTextPlacesTheCaret)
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
    // The view shows the end of the text, so a click must count the part scrolled away; measured
    // from the unscrolled start, the caret would land near 0. At a pixel or more for each letter,
    // no more than about 120 fit, which puts the caret between 99880 and 99995.
    EXPECT_LT(caret, n - 5);
    EXPECT_GT(caret, n - 120);
}
