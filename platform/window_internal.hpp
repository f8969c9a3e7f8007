#pragma once
// What the window layer's files share; not for use outside platform/.
#include "platform/window.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
struct SDL_Keysym;

namespace platform::detail {

struct window_rec {
    window_handle handle = window_handle::none;
    window_handle parent = window_handle::none;
    window_proc proc = nullptr;
    std::map<std::string, void*, std::less<>> props;
    std::u16string text; // title or the control's text
    rect r;              // main: (0, 0, client size); child: place in the parent

    // main window
    SDL_Window* sdl = nullptr;
    SDL_Surface* surface = nullptr; // the window surface last filled, only compared
    int surface_w = 0;
    int surface_h = 0;
    bool surface_stale = true; // the window system dropped its pixels (new size)
    bool shown = false;        // something was presented
    pixel_view back;
    std::shared_ptr<const void> back_owner; // keeps the buffer's memory while it is registered
    rect update;
    cursor_kind cursor = cursor_kind::arrow;

    // text-entry control
    bool is_edit = false;
    int caret = 0;
    int scroll = 0;
    char16_t pending_high = 0; // first half of a pair typed as two characters
    std::size_t limit = 0;     // most UTF-16 units typing may reach; 0 for no limit
};

// A message waiting in the queue; a press also carries the number of clicks
// SDL counted for it (2 for the second press of a double click, 0 for
// anything else), which only the queue looks at. Keyboard input waits
// without a window: it goes to the window that has the keyboard when it is
// taken, as a key typed after a Tab reaches what the Tab moved to.
struct queued_message {
    message m;
    std::uint8_t clicks = 0;
    bool to_keyboard = false;
};

// The mouse buttons' runs of clicks as the queue has handed them out, for
// left, right and middle (see goes_on in message_queue.cpp).
struct click_runs {
    // The count of new screens shown when the run of the button's last press
    // taken began; none before its first press.
    std::optional<std::uint32_t> begun_on[3];
    bool drop_release[3] = {}; // its press was dropped, so its release goes too
};

struct layer_state {
    std::map<std::uint32_t, std::unique_ptr<window_rec>> windows; // ordered by creation
    std::uint32_t next_id = 1;
    window_handle main = window_handle::none;
    window_handle focus = window_handle::none;

    std::mutex queue_mutex; // guards `queue` only: posts may come from other threads
    std::deque<queued_message> queue;
    std::condition_variable queue_filled; // wakes a headless wait on posts from other threads

    bool quit_pending = false;
    int quit_code = 0;
    unsigned quit_posts = 0;
    bool closing = false;

    int mouse_x = 0;
    int mouse_y = 0;
    wparam buttons = 0;
    std::uint16_t key_mods = 0;
    bool shift_held = false;         // as of the key messages taken from the queue so far
    std::uint32_t screens_shown = 0; // calls of new_screen_shown so far
    click_runs clicks;

    std::thread::id main_thread;
    std::uint32_t wake_event = 0;
    SDL_Cursor* cursors[2] = {nullptr, nullptr};
};

// The registry (window.cpp).
layer_state& state();
window_rec* find(window_handle h);
lresult call_proc(window_handle h, std::uint32_t id, wparam w, lparam l);
// A video driver that shows nothing (the tests' and benchmarks' own).
bool headless_driver(const char* name);

// The queue (message_queue.cpp): a message stamped with the time and the
// mouse position, and its place at the end of the queue.
message make(window_handle h, std::uint32_t id, wparam w, lparam l);
void push_message(const message& m, std::uint8_t clicks = 0);
// Keyboard input (a key, a typed character), for the window that has the
// keyboard when the message is taken.
void push_keyboard_message(std::uint32_t id, wparam w, lparam l);
// The window keys go to now: the focused control, else the main window.
window_handle keyboard_target();

// SDL's pending events into the queue (window_events.cpp).
void pump_input();

// Termination requests (termination.cpp): hear_termination_requests takes
// SIGTERM, SIGINT and the hang-up (SIGHUP), and the broken pipe (SIGPIPE),
// each where it is at its default, in place of SDL's handlers. A request
// heard waits (termination_waiting) until pass_on_termination gives it to
// SDL's queue as the close it then is; termination_asked stays true for the
// rest of the run, so that no error box waits for an answer after it.
void hear_termination_requests();
// The error box's processes (SDL forks each): share_box_processes makes what
// the game and they share, before the first box (false when it cannot be
// had: a box then could not be ended by a request). In such a process, as
// it starts, box_process_started tells the game's handler whom a request
// ends, and is true when one came already; box_processes_ended, once SDL
// is done with the box, leaves the handler nobody to end.
bool share_box_processes();
bool box_process_started();
void box_processes_ended();
bool termination_waiting();
bool termination_asked();
void pass_on_termination();

// The key table (window_keys.cpp): a key's virtual-key code (0 for none the
// game knows), and whether it is one of the extended keys.
wparam sdl_key_to_vk(const SDL_Keysym& key);
bool is_extended(const SDL_Keysym& key);

// The window system lost or refusing (display_loss.cpp): watch_display puts
// our handlers on the window's display; display_news says once, on stderr,
// that it happened, and is true then; display_news_waiting tells whether it
// has yet to say so. note_display_lost and note_refused_request are what our
// Xlib handlers record; the first refusal's codes are kept, and a loss
// outweighs a refusal.
void watch_display(SDL_Window* window);
void note_display_lost();
void note_refused_request(int error, int request);
bool display_news();
bool display_news_waiting();

// Text-entry control (edit_control.cpp).
void edit_refresh(window_rec& rec);
void edit_set_text(window_rec& rec, std::u16string_view text);

} // namespace platform::detail
