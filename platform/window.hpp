#pragma once
// The windowing layer under the GUI framework, on SDL2: one main window, our
// own text-entry child controls, a message queue with window procedures,
// focus, the back buffer's presentation, ticks, cursors and the error box.
//
// The model is the classic desktop one the GUI code is written for:
//
// * Every window has a window procedure, `window_proc`, that receives
//   (window, message number, wparam, lparam) and returns a result. A
//   procedure can be replaced (`set_window_proc` returns the one it had, to be
//   called first through `call_window_proc`), and windows carry named
//   properties (`set_prop`; the GUI keeps its "ORX POINTER" there).
//
// * Input (mouse, keys, characters, focus in and out of the application, the
//   close button, exposure) and posted messages share one FIFO in the order
//   they arrived. `peek_message` takes at most one message per call,
//   `translate_message` and `dispatch_message` hand it to its window's
//   procedure. A handler may run a loop of its own (a modal dialog): the queue
//   is never locked while a procedure runs, so loops nest freely.
//
// * `send_message` is a direct call of the procedure; it returns after it.
//
// * Quit is a flag, not a queued message: `post_quit_message` sets it and the
//   next `peek_message`, whichever loop calls it (so the innermost running
//   one), takes it before any other message and reports `msg::quit`. When the
//   main window's procedure answers `msg::close` by posting quit, the quit
//   stays raised for every loop from then on: a modal loop that is running
//   ends, and the loops around it (the main loop) end too, so closing the
//   window during a dialog is never lost.
//
// * Focus moves synchronously: `set_focus` sends `msg::kill_focus` to the
//   window that loses it and then `msg::set_focus` to the one that gets it,
//   before it returns. Keys and characters go to the focused window (the main
//   window when nothing has the focus). Mouse messages go to the text-entry
//   control under the cursor, in its own coordinates, else to the main window.
//
// * `msg::paint` is made when the window was exposed: `peek_message` returns
//   it only when nothing else is waiting (so exposures coalesce), and again
//   until the window procedure calls `begin_paint` or `validate_window`.
//
// Everything here runs on the thread that created the main window, except
// `post_message`, which may be called from any thread.
//
// Message numbers and parameters (x and y are client coordinates packed as
// two signed 16-bit halves of lparam: read them with `get_x` and `get_y`):
//
// | message            | value  | wparam                         | lparam                           |
// |--------------------|--------|--------------------------------|----------------------------------|
// | msg::destroy       | 0x0002 | 0                              | 0                                |
// | msg::size          | 0x0005 | 0                              | width low word, height high word |
// | msg::set_focus     | 0x0007 | window that lost the focus     | 0                                |
// | msg::kill_focus    | 0x0008 | window that gets the focus     | 0                                |
// | msg::paint         | 0x000F | 0                              | 0                                |
// | msg::close         | 0x0010 | 0                              | 0                                |
// | msg::quit          | 0x0012 | exit code (only from peek)     | 0                                |
// | msg::key_down      | 0x0100 | virtual key (vk::)             | key_flags (repeat count, bit 30 auto-repeat) |
// | msg::key_up        | 0x0101 | virtual key                    | key_flags (bits 30 and 31 set)   |
// | msg::character     | 0x0102 | one UTF-16 code unit           | 1                                |
// | msg::command       | 0x0111 | notification << 16 (id 0)      | the text-entry control           |
// | msg::mouse_move    | 0x0200 | mouse_flags held               | x, y                             |
// | msg::lbutton_down/up | 0x0201/0x0202 | mouse_flags after the change | x, y                  |
// | msg::rbutton_down/up | 0x0204/0x0205 | mouse_flags after the change | x, y                  |
// | msg::mbutton_down/up | 0x0207/0x0208 | mouse_flags after the change | x, y                  |
// | msg::user + 4      | 0x0404 | 0 (sent: repaint now)          | 0                                |
// | msg::user + 5      | 0x0405 | event code (posted)            | the receiving window object      |
// | msg::user + 6      | 0x0406 | 0 (sent: size event)           | the window object                |
//
// There are no double-click messages: every press is a button-down. A press
// that continues a double click begun on another screen (see
// new_screen_shown) is dropped with its release before any window sees it. An
// unbroken run of moves waiting in the queue keeps only its latest position.
// The application losing and regaining the keyboard (another program's window
// in front) queues msg::kill_focus and msg::set_focus with wparam 0 for the
// focused window; the layer's own focus stays where it was. Alt keys arrive
// as vk::lmenu and vk::rmenu key messages like any other key. The
// private messages WM_USER+4/+5/+6 are only carried; their meaning is the
// GUI's. The text-entry control's notifications (msg::command) are
// edit_notify::set_focus 0x100, kill_focus 0x200 and change 0x300.
#include "platform/gui_font.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class window_handle : std::uint32_t { none = 0 };

using wparam = std::uintptr_t;
using lparam = std::intptr_t;
using lresult = std::intptr_t;
using window_proc = lresult (*)(window_handle window, std::uint32_t message, wparam w, lparam l);

namespace msg {
constexpr std::uint32_t null = 0x0000;
constexpr std::uint32_t destroy = 0x0002;
constexpr std::uint32_t size = 0x0005;
constexpr std::uint32_t set_focus = 0x0007;
constexpr std::uint32_t kill_focus = 0x0008;
constexpr std::uint32_t paint = 0x000F;
constexpr std::uint32_t close = 0x0010;
constexpr std::uint32_t quit = 0x0012;
constexpr std::uint32_t key_down = 0x0100;
constexpr std::uint32_t key_up = 0x0101;
constexpr std::uint32_t character = 0x0102;
constexpr std::uint32_t command = 0x0111;
constexpr std::uint32_t mouse_move = 0x0200;
constexpr std::uint32_t lbutton_down = 0x0201;
constexpr std::uint32_t lbutton_up = 0x0202;
constexpr std::uint32_t rbutton_down = 0x0204;
constexpr std::uint32_t rbutton_up = 0x0205;
constexpr std::uint32_t mbutton_down = 0x0207;
constexpr std::uint32_t mbutton_up = 0x0208;
constexpr std::uint32_t user = 0x0400;
constexpr std::uint32_t repaint_now = user + 4; // sent; repaint the dirty parts at once
constexpr std::uint32_t user_event = user + 5;  // posted; wparam code, lparam receiver
constexpr std::uint32_t size_event = user + 6;  // sent; lparam the window object
} // namespace msg

// wparam bits of the mouse messages.
namespace mouse_flags {
constexpr wparam left = 0x01;
constexpr wparam right = 0x02;
constexpr wparam shift = 0x04;
constexpr wparam control = 0x08;
constexpr wparam middle = 0x10;
} // namespace mouse_flags

// lparam bits of the key messages: bits 0-15 the repeat count (always 1).
namespace key_flags {
constexpr lparam extended = 1 << 24;
constexpr lparam previous_down = 1 << 30; // auto-repeat, and every key-up
constexpr lparam released = lparam(1) << 31;
} // namespace key_flags

namespace edit_notify {
constexpr wparam set_focus = 0x100;
constexpr wparam kill_focus = 0x200;
constexpr wparam change = 0x300;
} // namespace edit_notify

// Virtual-key codes, with the values the GUI's key table is written for.
// Letters are 'A'-'Z' and the main-row digits '0'-'9'.
namespace vk {
constexpr wparam back = 0x08, tab = 0x09, clear = 0x0C, return_key = 0x0D, shift = 0x10, control = 0x11, menu = 0x12,
                 pause = 0x13, capital = 0x14, escape = 0x1B, space = 0x20, prior = 0x21, next = 0x22, end = 0x23,
                 home = 0x24, left = 0x25, up = 0x26, right = 0x27, down = 0x28, snapshot = 0x2C, insert = 0x2D,
                 delete_key = 0x2E, lwin = 0x5B, rwin = 0x5C, apps = 0x5D, numpad0 = 0x60, multiply = 0x6A, add = 0x6B,
                 subtract = 0x6D, decimal = 0x6E, divide = 0x6F, f1 = 0x70, numlock = 0x90, scroll = 0x91, lmenu = 0xA4,
                 rmenu = 0xA5, oem_1 = 0xBA, oem_plus = 0xBB, oem_comma = 0xBC, oem_minus = 0xBD, oem_period = 0xBE,
                 oem_2 = 0xBF, oem_3 = 0xC0, abnt_c1 = 0xC1, oem_4 = 0xDB, oem_5 = 0xDC, oem_6 = 0xDD, oem_7 = 0xDE,
                 oem_102 = 0xE2;
} // namespace vk

struct message {
    window_handle window = window_handle::none;
    std::uint32_t id = msg::null;
    wparam w = 0;
    lparam l = 0;
    std::uint32_t time = 0; // tick_count() when it arrived
    int x = 0;              // mouse position then, main-window client coordinates
    int y = 0;
};

// Right and bottom exclusive.
struct rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const rect&, const rect&) = default;
};

using pixel_view = gui_font::pixel_view;

constexpr lparam make_lparam(int low, int high)
{
    return static_cast<lparam>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(high) & 0xFFFF) << 16 |
                                                          (static_cast<std::uint32_t>(low) & 0xFFFF)));
}
constexpr int get_x(lparam l)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(l & 0xFFFF));
}
constexpr int get_y(lparam l)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((l >> 16) & 0xFFFF));
}
constexpr unsigned low_word(std::uintptr_t v)
{
    return static_cast<unsigned>(v & 0xFFFF);
}
constexpr unsigned high_word(std::uintptr_t v)
{
    return static_cast<unsigned>((v >> 16) & 0xFFFF);
}

// ---- windows -------------------------------------------------------------

// Opens the main window: title, client size, centred on the screen, not
// resizable by the user, shown. No message is sent while it is made; the
// first msg::size comes from resize_client. Initialises SDL's video on first
// use; throws std::runtime_error when no window can be made. Only one main
// window exists at a time (a second call throws std::logic_error).
window_handle create_main_window(std::u16string_view title, int client_width, int client_height, window_proc proc);
window_handle main_window();
// Gives the main window the icon a window manager shows in task bars and
// switchers (on X11 the _NET_WM_ICON property): width x height pixels, rows
// top-down `stride` bytes apart, each B, G, R, A with the colour premultiplied,
// as the back buffer holds them. False for another window, a picture SDL
// refuses or one larger than window_icon_fits takes; the window then keeps
// the icon it had.
bool set_window_icon(window_handle window, const std::uint8_t* pixels, int width, int height, int stride);
// Whether an icon of this size goes to the window system in one request that
// every X server takes: the core protocol's 65535 four-byte units, less the
// request's own 6 and the property's width and height, leave 65527 pixels
// (255 x 255 fits, 256 x 256 does not). Servers with the big-requests
// extension take more, but a refused request would end the game.
constexpr long max_window_icon_pixels = 65535 - 6 - 2;
constexpr bool window_icon_fits(int width, int height)
{
    return width > 0 && height > 0 && static_cast<long>(width) * height <= max_window_icon_pixels;
}
// SDL's id of the main window, for code that makes SDL events of its own
// (tests and the demo inject input this way); 0 for other windows.
std::uint32_t native_window_id(window_handle window);

// Main window: gives it that client size, centres it on the screen and sends
// msg::size (always, also when the size did not change) before returning.
// A text-entry control: its new size, position kept; it repaints itself.
void resize_client(window_handle window, int width, int height);
// Moves a child control (parent client coordinates); the main window is
// placed by resize_client only.
void move_window(window_handle window, int x, int y);

rect get_client_rect(window_handle window); // (0, 0, width, height)
rect get_window_rect(
    window_handle window); // a child's rectangle in its parent; the main window's client area on the screen

// Sends msg::destroy, takes the focus away from it (msg::kill_focus), and
// forgets the window; destroying the main window destroys its children,
// empties the queue and clears a pending quit. Handles are never reused.
void destroy_window(window_handle window);
bool is_window(window_handle window);

// The main window's title or a text-entry control's text.
void set_window_text(window_handle window, std::u16string_view text);
std::u16string get_window_text(window_handle window);
int get_window_text_length(window_handle window);

window_proc set_window_proc(window_handle window, window_proc proc); // returns the previous one
lresult call_window_proc(window_proc proc, window_handle window, std::uint32_t message, wparam w, lparam l);
// What a procedure returns for messages it leaves alone: 0. Nothing happens,
// except that a paint left here validates the window.
lresult def_window_proc(window_handle window, std::uint32_t message, wparam w, lparam l);

// Named properties; a missing name reads as nullptr.
bool set_prop(window_handle window, std::string_view name, void* value);
void* get_prop(window_handle window, std::string_view name);
void* remove_prop(window_handle window, std::string_view name);

// ---- messages ------------------------------------------------------------

bool post_message(window_handle window, std::uint32_t message, wparam w, lparam l);
lresult send_message(window_handle window, std::uint32_t message, wparam w, lparam l);
void post_quit_message(int exit_code);
// True once the main window was closed (its quit stays raised for every loop).
bool main_window_closed();
// Takes the next message (see above); false when none is waiting.
bool peek_message(message& out);
// Present for the classic loop shape; characters already arrive as
// msg::character in input order, so there is nothing to add.
void translate_message(const message& m);
// Calls the procedure of the message's window; 0 for a window that is gone.
lresult dispatch_message(const message& m);
// Drops every message and SDL event not yet taken and a raised quit (not a closed window's), and forgets the keys and
// buttons input left held: for tests, so that nothing one leaves reaches the next.
void drop_pending_messages();
// Sleeps until a message may be waiting or timeout_ms have passed, without
// spinning; true when something arrived. Returns at once when a message,
// a paint or a quit is already waiting.
bool wait_message(std::uint32_t timeout_ms);

// Tells the layer that the window shows another screen from now on: a new
// screen, or a dialog opened or closed. A press taken from the queue after
// this that continues a run of clicks begun before it (SDL's click count for
// it above one) is dropped, and so is that button's release, so that the
// second click of a double click never acts on the screen the first opened.
// Single clicks, clicks of a run begun on the screen shown, moves and keys
// are not touched.
void new_screen_shown();

// Whether a Shift key is down as of the key messages taken from the queue so
// far (not the keyboard's state at this moment), so that a key reads the
// Shift that came before it, injected input included.
bool shift_held();

// ---- focus ---------------------------------------------------------------

// Returns the window that had the focus. set_focus(none) leaves no window
// focused. Setting the focused window again sends nothing.
window_handle set_focus(window_handle window);
window_handle get_focus();

// ---- painting ------------------------------------------------------------

// The main window's back buffer: 32-bit premultiplied B, G, R, A, rows
// top-down. The layer keeps the view (not a copy) until it is replaced or the
// window is destroyed, and with it `keep_alive` (for instance the buffer's own
// shared pointer), so the memory cannot go while the layer may touch it;
// without one the owner must register a new view before freeing the memory.
// Text-entry controls draw themselves into it.
void set_back_buffer(window_handle window, const pixel_view& buffer, std::shared_ptr<const void> keep_alive = {});
// Copies the whole buffer, or a rectangle of it clamped to the buffer, to the
// window (alpha ignored) and shows it. Returns the rectangle copied, empty
// when nothing was.
rect present(window_handle window);
rect present_rect(window_handle window, const rect& r);

// The area exposed since the last validation; false when there is none.
bool get_update_rect(window_handle window, rect& out);
// Returns the update rectangle (empty when there was none) and validates it.
rect begin_paint(window_handle window);
void validate_window(window_handle window);
void invalidate_window(window_handle window);

// The pixels the window shows now, B, G, R, A with alpha 255, rows top-down
// (for tests and screenshots). Empty when the window shows nothing yet.
std::vector<std::uint8_t> read_window_pixels(window_handle window, int& width, int& height);

// ---- text-entry control --------------------------------------------------

// A single-line text-entry control, child of the main window: a caret,
// typing (UTF-16 characters; control characters and lone surrogates are
// refused), Backspace, Delete, Left, Right, Home and End, focus by click. It
// draws itself, white with black text in the GUI font, into the main window's
// back buffer at its rectangle and presents that part whenever it changes.
// Text changes and focus changes are reported to the parent as msg::command.
window_handle create_edit_control(window_handle parent, int x, int y, int width, int height);
// Draws the control's current look into `target` at `dest` (the GUI's copy
// of a child's look into its buffer). Nothing for other windows.
void paint_child_window(window_handle window, const pixel_view& target, const rect& dest);
// The caret's position, in UTF-16 units from the start of the text.
int get_edit_caret(window_handle window);
// Typing stops at `units` UTF-16 units (0: no limit); a character that would
// pass it is refused. Text set by set_window_text is not cut.
void set_edit_limit(window_handle window, std::size_t units);

// ---- time, cursor, message box -------------------------------------------

// Milliseconds since some fixed moment, 32 bits, wrapping after 49.7 days.
std::uint32_t tick_count();

enum class cursor_kind { arrow, hand };
// The cursor shown over the window; returns the previous one.
cursor_kind set_window_cursor(window_handle window, cursor_kind kind);

// True once the window system was lost (the display gone, the window killed
// from outside) or refused one of the game's requests. The layer has then
// posted a close to the main window, so the game ends through its shut-down.
bool display_lost();

// An error message box with the given caption and one OK button; waits for
// it to be closed, or for a termination request (SIGTERM, SIGINT, SIGHUP),
// which closes it as its OK would. The text also goes to stderr, as given;
// in the box its lines are broken to fit the screen. stderr alone is used
// when there is no display (or the video driver is a headless one), and once
// a termination request was heard: nobody may be there to answer the box.
// The process the box is shown from ends with the program, however it ends.
void show_error_box(std::u16string_view caption, std::u16string_view text);

} // namespace platform
