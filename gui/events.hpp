#pragma once
// The event record: every input, paint request, state change and tick that
// the GUI handles travels as one `notus::impl::event`, built on the stack for
// one delivery and handed to receivers by reference. Window messages become
// records through make_event; the framework builds the rest itself (paints
// and ticks in the frame step, focus states in the scope, clicks in controls).
#include "foundation/ttl/variant.hpp"
#include "platform/window.hpp"

#include <cstdint>

namespace notus::impl {

// The window message a record came from. Records the framework builds itself
// carry an unset block that nobody reads.
struct message_block {
    platform::window_handle window = platform::window_handle::none;
    std::uint32_t message = 0;
    platform::wparam w = 0;
    platform::lparam l = 0;
    std::uint32_t time = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Filled only by the paint conversion: the update rectangle taken when
    // painting of a native child begins.
    platform::rect paint{};
};

// Payload kinds, in variant order.
namespace kind {
constexpr int message = 0, mouse = 1, key = 2, size = 3, reserved = 4, paint = 5, syscommand = 6, command = 7,
              clicked = 8, state = 9, timer = 10, scroll = 11, selection = 12, user = 13, tick = 14, count = 15;
} // namespace kind

struct ev_message {
    std::int32_t id = 0;
    message_block message;
};

// Mouse actions and buttons.
namespace mouse_action {
constexpr std::int32_t move = 0, double_click = 2, down = 3, up = 4;
}
namespace mouse_button {
constexpr std::int32_t none = 0, left = 1, middle = 2, right = 3;
}

struct ev_mouse {
    std::int32_t id = 0;
    std::int32_t action = 0;
    std::int32_t button = 0;
    std::int32_t x = 0; // client coordinates of the receiver's window; display-local once routed
    std::int32_t y = 0;
};

namespace key_action {
constexpr std::int32_t up = 0, down = 1;
}

// The key codes the controls test (virtual keys are mapped by translate_message).
namespace key_code {
constexpr std::int32_t none = 0, back = 1, tab = 2, enter = 3, escape = 4, space = 5, del = 6, pause = 7, home = 8,
                       end = 9, page_up = 10, page_down = 11, insert = 12, left = 13, right = 14, up = 15, down = 16,
                       shift = 17, left_alt = 19, right_alt = 20, control = 21, f1 = 23, f12 = 34;
}

struct ev_key {
    std::int32_t id = 0;
    std::int32_t action = 0;
    std::int32_t virtual_key = 0;
    std::int32_t code = 0;
};

struct ev_size {
    std::int32_t id = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Nothing builds it; it keeps its place in the kinds.
struct ev_reserved {
    std::int32_t id = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
};

struct ev_paint {
    std::int32_t id = 0;
    // What the painter may draw through; drawing always goes to the current
    // drawing target, so none (nullptr) is as good as any.
    void* target = nullptr;
    std::int32_t origin_x = 0; // the painted area's top-left in main-window client coordinates
    std::int32_t origin_y = 0;
    platform::rect update{}; // local to the painted area; right and bottom exclusive
    platform::rect client{}; // (0, 0, width, height)
    std::int32_t item_state = 0;
    std::int32_t item_data = 0;
    std::int32_t item_id = 0;
};

struct ev_syscommand {
    std::int32_t id = 0;
    std::int32_t command = 0; // 0 = close
};

struct ev_command {
    std::int32_t id = 0;
    std::int32_t code = 1;
};

struct ev_clicked {
    std::int32_t id = 0;      // the control's item id
    std::int32_t handled = 0; // 0 when raised
};

namespace state_code {
constexpr std::int32_t dialog_initialised = 1, destroyed = 2, focus_gained = 3, focus_lost = 4, text_changed = 5;
}

struct ev_state {
    std::int32_t id = 0;
    std::int32_t state = 0;
};

struct ev_timer {
    std::int32_t id = 0;
    std::int32_t timer = 0;
};

struct ev_scroll {
    std::int32_t id = 0; // the tag of the scroll bar's range model
    message_block message;
    std::int32_t position = 0;
};

struct ev_selection {
    std::int32_t id = 0; // id or list index of the selected item
    message_block message;
};

struct ev_user {
    std::int32_t code = 0;
};

struct ev_tick {};

using payload =
    ttl::var::variant<ev_message, ev_mouse, ev_key, ev_size, ev_reserved, ev_paint, ev_syscommand, ev_command,
                      ev_clicked, ev_state, ev_timer, ev_scroll, ev_selection, ev_user, ev_tick>;

class event {
public:
    std::uint8_t handled = 0;
    message_block message;
    payload data; // empty when built

    event() = default;
    explicit event(const payload& p) : data(p) {}

    bool empty() const { return data.empty(); }
    int kind() const { return data.which(); }

    // The held payload when it is a T, else nullptr.
    template <class T>
    T* get()
    {
        T* found = nullptr;
        data.visit([&](auto& v) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, T>)
                found = &v;
        });
        return found;
    }
};

// What a sender of WM_DRAWITEM (0x2B) points lParam at.
struct draw_item {
    void* target = nullptr;
    platform::rect item{};
    std::int32_t item_id = 0;
    std::int32_t item_data = 0;
    bool checked = false;
    bool disabled = false;
    bool focused = false;
    bool selected = false;
};

// What a sender of WM_NOTIFY (0x4E) points lParam at.
struct notify_header {
    platform::window_handle from = platform::window_handle::none;
    std::uintptr_t id = 0;
    std::int32_t code = 0;
};

payload make_clicked_event(std::int32_t control_id, std::int32_t handled);
payload make_size_event(const ev_size& size);
payload make_state_event(const ev_state& state);

namespace details {

// The key-code table: Backspace 1 ... 0xC1-0xC4 35-38; every other key 0.
std::int32_t key_code_of(platform::wparam virtual_key);

// Fills the record from a window message: handled 0, the block copied, then
// the payload translated. Returns the record.
event& make_event(const message_block& message, event& record);

// Replaces the payload according to the record's message.
void translate_message(event& record);

// Reads the native window's text into `text`; an empty window leaves it as it was.
class winobj_virtual_window;
void get_window_text(const winobj_virtual_window& window, std::u16string& text);

} // namespace details
} // namespace notus::impl
