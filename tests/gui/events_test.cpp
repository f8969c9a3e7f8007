// Window messages becoming event records.
#include "gui/events.hpp"
#include "gui/window_object.hpp"
#include "gui_fixture.hpp"

using namespace gui_test;
using namespace notus::impl;

namespace {

// Runs one message through make_event and returns the record. The window matters to the paint
// test, where the result depends on the window's update area; the other tests leave it at none.
event translate(std::uint32_t message, platform::wparam w, platform::lparam l,
                platform::window_handle window = platform::window_handle::none)
{
    message_block b;
    b.window = window;
    b.message = message;
    b.w = w;
    b.l = l;
    event record;
    // Starts non-zero so that the check for 0 in the test of the other messages proves that
    // make_event resets it.
    record.handled = 1;
    details::make_event(b, record);
    return record;
}

} // namespace

// After 0x200 the messages come in threes: 0x201 to 0x203 carry button 1, 0x204 to 0x206 button 3
// and 0x207 to 0x209 button 2, each with the actions 3, 4 and 2. For 0x200 the action is 0 and the
// button comes from w, matched as a whole value and not bit by bit: 1 gives button 1, but 3 and 5
// give 0.
TEST(EventRecord, MouseMessagesGiveActionButtonAndSignedPoint)
{
    struct row {
        std::uint32_t message;
        platform::wparam w;
        std::int32_t action, button;
    };
    const row rows[] = {
        {0x200, 0x1, 0, 1}, {0x200, 0x2, 0, 3}, {0x200, 0x10, 0, 2}, {0x200, 0x5, 0, 0}, // left with Shift: none
        {0x200, 0x3, 0, 0}, {0x201, 0, 3, 1},   {0x202, 0, 4, 1},    {0x203, 0, 2, 1},   {0x204, 0, 3, 3},
        {0x205, 0, 4, 3},   {0x206, 0, 2, 3},   {0x207, 0, 3, 2},    {0x208, 0, 4, 2},   {0x209, 0, 2, 2},
    };
    for (const row& r : rows) {
        // x is the low word read as signed 16 bits, so 0xFFFF is -1, as for a point left of the
        // window; y is the high word.
        event e = translate(r.message, r.w, platform::make_lparam(0xFFFF, 300));
        auto* m = e.get<ev_mouse>();
        ASSERT_NE(m, nullptr) << std::hex << r.message;
        EXPECT_EQ(m->action, r.action) << std::hex << r.message;
        EXPECT_EQ(m->button, r.button) << std::hex << r.message << " w " << r.w;
        EXPECT_EQ(m->x, -1);
        EXPECT_EQ(m->y, 300);
    }
}

// A key outside the table gets code 0 and still keeps its virtual key. The keypad digit is the one
// row whose key changes: 0x65 becomes 0x35, which is '5'. Runs of keys get runs of codes: 0x70 is
// 23, so 0x7B, eleven further, is 34.
TEST(EventRecord, KeysMapThroughTheKeyTableAndKeypadDigitsBecomeDigits)
{
    struct row {
        platform::wparam vk;
        std::int32_t stored_vk, code;
    };
    const row rows[] = {
        {0x08, 0x08, 1},  {0x09, 0x09, 2},  {0x0D, 0x0D, 3},  {0x1B, 0x1B, 4},  {0x20, 0x20, 5},  {0x2E, 0x2E, 6},
        {0x13, 0x13, 7},  {0x24, 0x24, 8},  {0x23, 0x23, 9},  {0x21, 0x21, 10}, {0x22, 0x22, 11}, {0x2D, 0x2D, 12},
        {0x25, 0x25, 13}, {0x27, 0x27, 14}, {0x26, 0x26, 15}, {0x28, 0x28, 16}, {0x10, 0x10, 17}, {0xA4, 0xA4, 19},
        {0xA5, 0xA5, 20}, {0x11, 0x11, 21}, {0x70, 0x70, 23}, {0x7B, 0x7B, 34}, {0xC1, 0xC1, 35}, {0xC4, 0xC4, 38},
        {0xC5, 0xC5, 0},  {0x65, '5', 0},   {0x35, '5', 0},   {0x41, 0x41, 0},  {0x12, 0x12, 0},
    };
    for (const row& r : rows) {
        event down = translate(0x100, r.vk, 1);
        event up = translate(0x101, r.vk, 1);
        ASSERT_NE(down.get<ev_key>(), nullptr);
        EXPECT_EQ(down.get<ev_key>()->action, 1);
        EXPECT_EQ(up.get<ev_key>()->action, 0);
        EXPECT_EQ(down.get<ev_key>()->virtual_key, r.stored_vk) << std::hex << r.vk;
        EXPECT_EQ(down.get<ev_key>()->code, r.code) << std::hex << r.vk;
    }
}

TEST(EventRecord, OtherMessagesBecomeStatesSizesCommandsOrRawRecords)
{
    // The rows keep the addresses of these two headers in l, so both must outlive the loop. Their
    // last value decides the result: -7 gives state 3, -2 leaves the record empty.
    notify_header gained{platform::window_handle::none, 0, -7};
    notify_header other{platform::window_handle::none, 0, -2};
    struct row {
        std::uint32_t message;
        platform::wparam w;
        platform::lparam l;
        int kind; // -1: stays empty
        // Compared for states, commands, timers and user events; in the other rows the 0 is a
        // filler.
        std::int32_t value;
    };
    // For 0x111 with l set, the high word of w picks the result: 0x0300 gives state 5, 0x0100
    // state 3, 0x0007 state 4 and 0x0400 nothing. For 0x112, w 0xF060 becomes a syscommand while
    // 0xF020 passes through raw.
    const row rows[] = {
        {0x110, 0, 0, kind::state, 1},
        {0x002, 0, 0, kind::state, 2},
        {0x007, 0, 0, kind::state, 3},
        {0x008, 0, 0, kind::state, 4},
        {0x04E, 0, reinterpret_cast<platform::lparam>(&gained), kind::state, 3},
        {0x04E, 0, reinterpret_cast<platform::lparam>(&other), -1, 0},
        {0x111, 0, 0, kind::command, 1},
        {0x111, 0x0300u << 16, 5, kind::state, 5},
        {0x111, 0x0100u << 16, 5, kind::state, 3},
        {0x111, 0x0007u << 16, 5, kind::state, 4},
        {0x111, 0x0400u << 16, 5, -1, 0},
        {0x112, 0xF060, 0, kind::syscommand, 0},
        {0x112, 0xF020, 0, kind::message, 0},
        {0x113, 42, 0, kind::timer, 42},
        {0x405, 9, 0, kind::user, 9},
        {0x20A, 0, 0, kind::message, 0},
        {0x102, 'a', 1, kind::message, 0},
        {0x001, 0, 0, kind::message, 0},
        {0x000, 0, 0, kind::message, 0},
    };
    for (const row& r : rows) {
        event e = translate(r.message, r.w, r.l);
        EXPECT_EQ(e.handled, 0);
        if (r.kind < 0) {
            EXPECT_TRUE(e.empty()) << std::hex << r.message << " " << r.w;
            continue;
        }
        ASSERT_FALSE(e.empty()) << std::hex << r.message;
        // The kind needs its own check: get returns null for another type, so a record of the
        // wrong kind would skip its value check below without a failure.
        EXPECT_EQ(e.kind(), r.kind) << std::hex << r.message << " " << r.w;
        if (auto* s = e.get<ev_state>()) {
            EXPECT_EQ(s->state, r.value) << std::hex << r.message;
        }
        if (auto* c = e.get<ev_command>()) {
            EXPECT_EQ(c->code, r.value);
        }
        if (auto* t = e.get<ev_timer>()) {
            EXPECT_EQ(t->timer, r.value);
        }
        if (auto* u = e.get<ev_user>()) {
            EXPECT_EQ(u->code, r.value);
        }
        if (auto* raw = e.get<ev_message>()) {
            EXPECT_EQ(raw->message.message, r.message);
            EXPECT_EQ(raw->message.w, r.w);
            EXPECT_EQ(raw->message.l, r.l);
        }
    }
    // Sizes are unsigned words.
    event size = translate(0x005, 0, platform::make_lparam(40000, 7));
    // 40000 has the top bit of its word set; read as signed, the way mouse points are, it would be
    // -25536.
    EXPECT_EQ(size.get<ev_size>()->width, 40000);
    EXPECT_EQ(size.get<ev_size>()->height, 7);
}

TEST_F(Gui, APaintOfAWindowWithNothingToUpdateValidatesItAndStaysRaw)
{
    // Drops any pending update, so that the first 0x00F finds nothing to paint and comes out as a
    // raw message.
    platform::validate_window(main);
    event e = translate(0x00F, 0, 0, main);
    ASSERT_NE(e.get<ev_message>(), nullptr);
    platform::invalidate_window(main);
    event p = translate(0x00F, 0, 0, main);
    ASSERT_NE(p.get<ev_paint>(), nullptr);
    EXPECT_EQ(p.get<ev_paint>()->client.right, 200);
    platform::rect left;
    // Making the paint record also uses up the update area; if it stayed, the window would still
    // count as needing a paint.
    EXPECT_FALSE(platform::get_update_rect(main, left));
}

TEST_F(Gui, TheTextOfAnEditBoxIsReadAndAnEmptyOneLeavesTheStringAlone)
{
    notus::impl::details::winobj_virtual_window edit(notus::impl::details::style::edit_control);
    std::u16string text = u"before";
    // An empty text does not clear the string, so a caller that reuses one must expect the old
    // contents.
    notus::impl::details::get_window_text(edit, text);
    EXPECT_EQ(text, u"before");
    // Longer than the old contents and partly outside ASCII, so the read has to resize the string
    // and keep the UTF-16 units intact.
    platform::set_window_text(edit.native_window(), u"Ærøskøbing");
    notus::impl::details::get_window_text(edit, text);
    EXPECT_EQ(text, u"Ærøskøbing");
}
