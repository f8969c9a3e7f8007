/*
 * Turns window messages into the event records that the GUI delivers. make_event resets a record
 * and stores the message in it, then translate_message picks the payload by message number, using
 * the helpers for mouse, key and paint input. Messages with no payload kind of their own mostly
 * travel as raw ev_message blocks. Notifications and control commands with an unlisted code leave
 * the payload alone, so after make_event it is empty. Ids in translated payloads stay 0; the
 * window is found through the record's message block.
 */
#include "gui/events.hpp"

#include "gui/window_object.hpp"

namespace notus::impl {

payload make_clicked_event(std::int32_t control_id, std::int32_t handled)
{
    return payload(ev_clicked{control_id, handled});
}

payload make_size_event(const ev_size& size)
{
    // The id is the caller's, whereas translate_message builds its size payloads with id 0.
    return payload(size);
}

payload make_state_event(const ev_state& state)
{
    return payload(state);
}

namespace details {

namespace {

namespace wm {
// Standard window message numbers; user is the base of the private range, where only +2 (paint a
// rectangle) and +5 (user event) get their own translation.
constexpr std::uint32_t destroy = 0x0002, size = 0x0005, set_focus = 0x0007, kill_focus = 0x0008, paint = 0x000F,
                        draw_item = 0x002B, notify = 0x004E, key_down = 0x0100, key_up = 0x0101, init_dialog = 0x0110,
                        command = 0x0111, syscommand = 0x0112, timer = 0x0113, user = 0x0400;
}

payload raw(const event& record)
{
    return payload(ev_message{0, record.message});
}

// Expects a message from 0x200 to 0x209, the range translate_message lets through. A move compares
// the whole key word, so two buttons held together (0x3) report no button.
ev_mouse mouse_of(const message_block& m)
{
    ev_mouse e;
    e.x = platform::get_x(m.l);
    e.y = platform::get_y(m.l);
    if (m.message == platform::msg::mouse_move) {
        e.action = mouse_action::move;
        e.button = m.w == 0x1    ? mouse_button::left
                   : m.w == 0x2  ? mouse_button::right
                   : m.w == 0x10 ? mouse_button::middle
                                 : mouse_button::none;
        return e;
    }
    // 0x201-0x209: left, right and middle, each as down, up and double click.
    static constexpr std::int32_t actions[] = {mouse_action::down, mouse_action::up, mouse_action::double_click};
    static constexpr std::int32_t buttons[] = {mouse_button::left, mouse_button::right, mouse_button::middle};
    // Messages come in threes per button: 0x205 gives n = 4, so 4 % 3 = 1 is up and 4 / 3 = 1 is
    // right. Beyond 0x209 the index would leave the tables.
    const std::uint32_t n = m.message - 0x201;
    e.action = actions[n % 3];
    e.button = buttons[n / 3];
    return e;
}

ev_key key_of(const message_block& m)
{
    ev_key k;
    k.action = m.message == wm::key_down ? key_action::down : key_action::up;
    // Keypad digits arrive as the digits they type.
    const auto vk = m.w;
    // For example 0x65 becomes 0x35, the character '5'. The code below is still looked up from the
    // untouched key.
    k.virtual_key = static_cast<std::int32_t>(vk >= 0x60 && vk <= 0x69 ? vk - 0x60 + '0' : vk);
    k.code = key_code_of(vk);
    return k;
}

// Where a child window's client area lies in the main window.
void origin_of(platform::window_handle window, std::int32_t& x, std::int32_t& y)
{
    if (window == platform::main_window() || window == platform::window_handle::none) {
        x = y = 0;
        return;
    }
    const platform::rect r = platform::get_window_rect(window);
    x = r.left;
    y = r.top;
}

// Builds one paint payload from three kinds of message: a native paint, an owner-drawn item, or a
// private request for one rectangle. It may also write to the record's own message block, since m
// is a reference.
void translate_paint(event& record)
{
    message_block& m = record.message;
    ev_paint p;
    if (m.message == wm::paint) {
        platform::rect update;
        // With no update area there is nothing to paint, so the window is validated and the
        // message goes on as a raw block, not as a paint.
        if (!platform::get_update_rect(m.window, update)) {
            platform::validate_window(m.window);
            record.data = raw(record);
            return;
        }
        // Read before begin_paint, which validates the window; afterwards the update area would be
        // gone.
        p.update = update;
        p.client = platform::get_client_rect(m.window);
        // Our layer's begin_paint validates; nothing has to end the painting.
        m.paint = platform::begin_paint(m.window);
        origin_of(m.window, p.origin_x, p.origin_y);
        p.target = nullptr;
    } else if (m.message == wm::draw_item) {
        // A null pointer leaves the default paint payload, with empty rectangles and no target.
        if (const auto* item = reinterpret_cast<const draw_item*>(m.l)) {
            p.target = item->target;
            p.update = p.client = item->item;
            p.item_id = item->item_id;
            p.item_data = item->item_data;
            // One value, not a mask: the first flag that holds wins, so an item both checked and
            // disabled reports 4.
            p.item_state = item->checked ? 4 : item->disabled ? 8 : item->focused ? 1 : item->selected ? 2 : 0;
        }
    } else { // WM_USER+2: paint one rectangle
        if (const auto* r = reinterpret_cast<const platform::rect*>(m.l))
            p.update = *r;
        p.client = platform::get_client_rect(m.window);
        origin_of(m.window, p.origin_x, p.origin_y);
    }
    record.data = payload(p);
}

} // namespace

// Maps virtual keys to the numbers named in key_code. Controls compare against those, so the two
// must change together.
std::int32_t key_code_of(platform::wparam vk)
{
    switch (vk) {
    case 0x08:
        return 1;
    case 0x09:
        return 2;
    case 0x0D:
        return 3;
    case 0x1B:
        return 4;
    case 0x20:
        return 5;
    case 0x2E:
        return 6;
    case 0x13:
        return 7;
    case 0x24:
        return 8;
    case 0x23:
        return 9;
    case 0x21:
        return 10;
    case 0x22:
        return 11;
    case 0x2D:
        return 12;
    case 0x25:
        return 13;
    case 0x27:
        return 14;
    case 0x26:
        return 15;
    case 0x28:
        return 16;
    case 0x10:
        return 17;
    case 0xA4:
        return 19;
    case 0xA5:
        return 20;
    case 0x11:
        return 21;
    default:
        break;
    }
    // The function keys run in step: 0x70 gives 23 (f1) and 0x7B gives 23 + 11 = 34 (f12).
    if (vk >= 0x70 && vk <= 0x7B)
        return static_cast<std::int32_t>(23 + (vk - 0x70));
    // Carries on right after f12, from 35 to 38.
    if (vk >= 0xC1 && vk <= 0xC4)
        return static_cast<std::int32_t>(35 + (vk - 0xC1));
    return 0;
}

event& make_event(const message_block& message, event& record)
{
    record.handled = 0;
    record.message = message;
    // Cleared before translating because some branches of translate_message set nothing; a reused
    // record would otherwise keep its previous payload.
    record.data = payload();
    translate_message(record);
    return record;
}

void translate_message(event& record)
{
    const message_block& m = record.message;
    const std::uint32_t id = m.message;
    // Wheel and extra-button messages start at 0x20A and must stay out of this branch, as mouse_of
    // has no entries for them.
    if (id >= 0x200 && id <= 0x209) {
        record.data = payload(mouse_of(m));
    } else if (id >= 0x20A && id <= 0x20D) {
        record.data = raw(record);
    } else if (id == wm::key_down || id == wm::key_up) {
        record.data = payload(key_of(m));
    } else if (id >= 0x102 && id <= 0x108) {
        record.data = raw(record);
    } else if (id == wm::init_dialog) {
        record.data = payload(ev_state{0, state_code::dialog_initialised});
    } else if (id == wm::destroy) {
        record.data = payload(ev_state{0, state_code::destroyed});
    } else if (id == wm::set_focus) {
        record.data = payload(ev_state{0, state_code::focus_gained});
    } else if (id == wm::kill_focus) {
        record.data = payload(ev_state{0, state_code::focus_lost});
    } else if (id == wm::size) {
        // Width is the low word and height the high word: 0x02580320 gives 800 by 600.
        record.data =
            payload(ev_size{0, static_cast<std::int32_t>(platform::low_word(static_cast<std::uintptr_t>(m.l))),
                            static_cast<std::int32_t>(platform::high_word(static_cast<std::uintptr_t>(m.l)))});
    } else if (id == wm::paint || id == wm::draw_item || id == wm::user + 2) {
        translate_paint(record);
    } else if (id == wm::notify) {
        const auto* header = reinterpret_cast<const notify_header*>(m.l);
        const std::int32_t code = header ? header->code : 0;
        // The standard codes for a control gaining (-7) and losing (-8) the focus; a null header
        // counts as code 0 and matches neither.
        if (code == -7)
            record.data = payload(ev_state{0, state_code::focus_gained});
        else if (code == -8)
            record.data = payload(ev_state{0, state_code::focus_lost});
    } else if (id == wm::command) {
        // A zero lParam means a menu or accelerator command; otherwise it names the control that
        // sent the notification.
        if (m.l == 0) {
            record.data = payload(ev_command{0, 1});
        } else {
            // Buttons send 6 and 7 for focus, edit fields 0x100 and 0x200. With w = 0x03000005 the
            // high word is 0x300, an edit field's text change.
            const unsigned note = platform::high_word(m.w);
            if (note == 6 || note == 0x100)
                record.data = payload(ev_state{0, state_code::focus_gained});
            else if (note == 7 || note == 0x200)
                record.data = payload(ev_state{0, state_code::focus_lost});
            else if (note == 0x300)
                record.data = payload(ev_state{0, state_code::text_changed});
        }
    } else if (id == wm::syscommand) {
        // 0xF060 is the system's close command.
        if (m.w == 0xF060)
            record.data = payload(ev_syscommand{0, 0});
        else
            record.data = raw(record);
    } else if (id == wm::timer) {
        record.data = payload(ev_timer{0, static_cast<std::int32_t>(m.w)});
    } else if (id == wm::user + 5) {
        record.data = payload(ev_user{static_cast<std::int32_t>(m.w)});
    } else {
        record.data = raw(record);
    }
}

void get_window_text(const winobj_virtual_window& window, std::u16string& text)
{
    const platform::window_handle native = window.native_window();
    if (native == platform::window_handle::none || !platform::is_window(native))
        return;
    // Text of length zero is not copied, so a caller that reuses a string must clear it first to
    // tell an empty window from old text.
    if (platform::get_window_text_length(native) != 0)
        text = platform::get_window_text(native);
}

} // namespace details
} // namespace notus::impl
