// Opens the window layer's main window (480 x 480) with one text-entry
// control and logs every message the loop takes. The loop has the shape of
// the game's frame step: one message per step, a frame every 40 ms, and a
// wait for whichever comes first instead of spinning.
//
//   platform_demo [--seconds N] [--type TEXT] [--screenshot FILE.bmp] [--quiet] [--cpu]
//
// --seconds ends the demo after N seconds; --type feeds TEXT to the control
// as injected key presses once the window is up; --screenshot writes what
// the window shows at the end as a BMP; --quiet logs nothing; --cpu prints
// the CPU time the loop used, without the start and the end (for measuring).
#include "foundation/utf.hpp"
#include "platform/gui_font.hpp"
#include "platform/window.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <string>
#include <vector>
#include "tools/tool_main/tool_main.hpp"

using namespace platform;

namespace {

// Side of the square client area in pixels. The width, height and stride of the view follow from
// it: a row is 480 * 4 = 1920 bytes.
constexpr int size = 480;
// Pixels of the back buffer, four bytes each. The window is handed a view that points straight
// into this storage, so whoever resizes the vector must hand over a fresh view, as the size
// message does.
std::vector<std::uint8_t> g_buffer;
// Silences the message log and the closing text line; the --cpu figure is printed regardless.
bool g_quiet = false;

constexpr char usage[] = "usage: platform_demo [--seconds N] [--type TEXT] [--screenshot FILE.bmp] [--quiet] [--cpu]\n";

// User plus system time of the whole process so far, every thread included. A caller takes the
// difference of two readings. Whole seconds and microseconds are summed apart, so 1 s with 700000
// and 600000 us gives 2.3.
double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Labels for the log alone; an id without a case becomes "other", and log_message prints its
// number beside it.
const char* name_of(std::uint32_t id)
{
    switch (id) {
    case msg::destroy:
        return "destroy";
    case msg::size:
        return "size";
    case msg::set_focus:
        return "set_focus";
    case msg::kill_focus:
        return "kill_focus";
    case msg::paint:
        return "paint";
    case msg::close:
        return "close";
    case msg::quit:
        return "quit";
    case msg::key_down:
        return "key_down";
    case msg::key_up:
        return "key_up";
    case msg::character:
        return "character";
    case msg::command:
        return "command";
    case msg::mouse_move:
        return "mouse_move";
    case msg::lbutton_down:
        return "lbutton_down";
    case msg::lbutton_up:
        return "lbutton_up";
    case msg::rbutton_down:
        return "rbutton_down";
    case msg::rbutton_up:
        return "rbutton_up";
    case msg::mbutton_down:
        return "mbutton_down";
    case msg::mbutton_up:
        return "mbutton_up";
    case msg::repaint_now:
        return "user+4";
    case msg::user_event:
        return "user+5";
    case msg::size_event:
        return "user+6";
    default:
        return "other";
    }
}

void log_message(const message& m)
{
    if (g_quiet)
        return;
    std::printf("%10u  window %u  %-12s 0x%04X  w=0x%llX  l=0x%llX", m.time, static_cast<unsigned>(m.window),
                name_of(m.id), m.id, static_cast<unsigned long long>(m.w), static_cast<unsigned long long>(m.l));
    // The range test relies on the mouse ids being numbered without a gap of other messages
    // between mouse_move and mbutton_up; for these, l carries the packed position.
    if (m.id >= msg::mouse_move && m.id <= msg::mbutton_up)
        std::printf("  (x %d, y %d)", get_x(m.l), get_y(m.l));
    std::printf("\n");
    // Flushed per line, so a piped log keeps up with the window and loses nothing if the demo is
    // killed.
    std::fflush(stdout);
}

pixel_view view()
{
    return {g_buffer.data(), size, size, size * 4};
}

void draw_background()
{
    // The game's fresh back buffer is 0xE1 in every byte; a darker band
    // frames the prompt so the control's white face stands out.
    std::fill(g_buffer.begin(), g_buffer.end(), std::uint8_t(0xE1));
    // The band covers x 30 to 449 and y 180 to 269, which encloses the prompt at (40, 194) and the
    // edit control that tool_main places at (40, 220), 400 x 24. Move them together.
    for (int y = 180; y < 270; ++y)
        for (int x = 30; x < 450; ++x) {
            // The band's first pixel, (30, 180), starts at byte (180 * 480 + 30) * 4 = 345720. The
            // fourth byte of each pixel keeps its 0xE1.
            std::uint8_t* p = g_buffer.data() + (static_cast<std::size_t>(y) * size + x) * 4;
            p[0] = 0xB0;
            p[1] = 0xC8;
            p[2] = 0xB4;
        }
    gui_font::draw(u"Type here, then close the window:", view(), 40, 194, {0, 0, size, size});
}

lresult demo_proc(window_handle h, std::uint32_t id, wparam, lparam l)
{
    switch (id) {
    // l packs the new width in its low word and the height in its high word; 480 x 480 needs
    // 921600 bytes. The assign may move the storage, so the view is set again, after the drawing
    // is complete.
    case msg::size:
        g_buffer.assign(static_cast<std::size_t>(low_word(static_cast<std::uintptr_t>(l))) *
                            high_word(static_cast<std::uintptr_t>(l)) * 4,
                        0xE1);
        draw_background();
        set_back_buffer(h, view());
        return 0;
    case msg::paint:
        present_rect(h, begin_paint(h));
        return 0;
    // Closing ends the loop but leaves the window standing, because tool_main still reads its
    // pixels and the control's text afterwards.
    case msg::close:
        post_quit_message(0);
        return 0;
    default:
        return def_window_proc(h, id, 0, 0);
    }
}

// Queues one SDL text event per UTF-16 unit, so the text comes in through the same queue as real
// typing. The events name the main window, not the control, which is why tool_main sets the focus
// first.
void inject_typing(window_handle main, const std::u16string& text)
{
    for (char16_t c : text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = native_window_id(main);
        const std::string utf8 = wstring_to_utf8(std::u16string(1, c));
        SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
        SDL_PushEvent(&e);
    }
}

// An ordinary top-down BMP, for any viewer.
std::string encode_bmp(const std::vector<std::uint8_t>& bgra, int w, int h)
{
    std::string out;
    // BMP fields are little-endian: the low byte goes first, whatever the host's order. For 480 x
    // 480 the file size 921654 (0xE1036) is written as 36 10 0E 00.
    auto u16 = [&](std::uint16_t v) {
        out += char(v & 0xFF);
        out += char(v >> 8);
    };
    auto u32 = [&](std::uint32_t v) {
        u16(std::uint16_t(v & 0xFFFF));
        u16(std::uint16_t(v >> 16));
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(bgra.size());
    out += "BM";
    u32(54 + bytes);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(w));
    u32(static_cast<std::uint32_t>(-h)); // top-down rows
    u16(1);
    // At 32 bits a pixel each row is already a multiple of four bytes, so the pixels can be
    // appended without row padding.
    u16(32);
    u32(0);
    u32(bytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    out.append(reinterpret_cast<const char*>(bgra.data()), bgra.size());
    return out;
}

} // namespace

static int tool_main(const tools::arguments& args)
{
    // Zero means no time limit.
    int seconds = 0;
    int status = 0;
    std::u16string to_type;
    // Points into the option's own string, which the loop below binds by reference; it stays valid
    // as long as args does.
    const char* screenshot = nullptr;
    bool report_cpu = false;
    if (!args.operands.empty())
        throw tools::bad_command_line();
    for (const auto& [option, value] : args.options) {
        if (option == "--seconds")
            seconds = tools::command_line_number("--seconds", value, 0, 3600);
        else if (option == "--type")
            to_type = utf8_to_wstring(value);
        else if (option == "--screenshot")
            screenshot = value.c_str();
        else if (option == "--quiet")
            g_quiet = true;
        else if (option == "--cpu")
            report_cpu = true;
    }

    window_handle main;
    try {
        main = create_main_window(u"Varnholt - platform demo", size, size, demo_proc);
    } catch (const std::exception& e) {
        show_error_box(u"Orrindale", utf8_to_wstring(e.what()));
        return 1;
    }
    resize_client(main, size, size);
    present(main);
    const window_handle edit = create_edit_control(main, 40, 220, 400, 24);
    set_focus(edit);
    if (!to_type.empty())
        inject_typing(main, to_type);

    // Read after the window is up, so creating it is not counted; handling the injected typing is.
    const double cpu_at_start = cpu_seconds();
    const std::uint32_t start = tick_count();
    // Backdated by one frame, so the first frame is due at once. Unsigned wrap-around does no
    // harm, since just differences are used.
    std::uint32_t last_frame = start - 40;
    for (;;) {
        message m;
        // Waiting messages go first: the time limit and the frame clock are looked at once the
        // queue is empty.
        if (peek_message(m)) {
            log_message(m);
            if (m.id == msg::quit)
                break;
            translate_message(m);
            dispatch_message(m);
            continue;
        }
        const std::uint32_t now = tick_count();
        if (seconds > 0 && now - start >= static_cast<std::uint32_t>(seconds) * 1000u)
            break;
        const auto since = static_cast<std::int32_t>(now - last_frame);
        if (since >= 40) {
            last_frame = now; // a frame: nothing here changes by itself
            continue;
        }
        // Sleeps for the rest of the frame: 15 ms after the last one, the wait is 25 ms. A message
        // may end it sooner.
        wait_message(static_cast<std::uint32_t>(40 - since));
    }

    if (report_cpu)
        std::printf("loop cpu seconds: %.4f over %.3f s\n", cpu_seconds() - cpu_at_start,
                    static_cast<double>(tick_count() - start) / 1000.0);
    // Must come before destroy_window. A failure here changes the exit status, but the text is
    // still printed and the window still torn down.
    if (screenshot) {
        int w = 0, h = 0;
        const std::vector<std::uint8_t> shown = read_window_pixels(main, w, h);
        std::string error;
        if (shown.empty())
            error = "the window's pixels cannot be read";
        else
            tools::write_output(screenshot, encode_bmp(shown, w, h), error);
        if (!error.empty())
            status = tools::report_failure("platform_demo", error);
    }
    if (!g_quiet)
        std::printf("text: %s\n", wstring_to_utf8(get_window_text(edit)).c_str());
    destroy_window(main);
    SDL_Quit();
    return status;
}

int main(int argc, char** argv)
{
    return tools::run_tool("platform_demo", usage, "--seconds= --type= --screenshot= --quiet --cpu", argc, argv,
                           tool_main);
}
