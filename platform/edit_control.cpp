// Our single-line text-entry control. It stands where the desktop's native
// edit control stood: a child of the main window with a procedure of its own
// (which the GUI subclasses), drawing itself into the main window's back
// buffer and showing the change at once.
#include "foundation/utf.hpp"
#include "platform/window_internal.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {

using namespace detail;

namespace {

constexpr int text_inset = 2; // pixels between the control's left edge and the text

bool is_high(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool is_control(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

int text_width(const std::u16string& text, int units)
{
    return gui_font::measure(std::u16string_view(text).substr(0, static_cast<std::size_t>(units))).cx;
}

// One character back or forward from a caret position; a pair counts as one.
int step_left(const std::u16string& t, int caret)
{
    if (caret <= 0)
        return 0;
    if (caret >= 2 && is_low(t[caret - 1]) && is_high(t[caret - 2]))
        return caret - 2;
    return caret - 1;
}

int step_right(const std::u16string& t, int caret)
{
    const int n = static_cast<int>(t.size());
    if (caret >= n)
        return n;
    return caret + read_utf16_char(t, static_cast<std::size_t>(caret)).units;
}

// Keeps the caret inside the visible part of the line.
void scroll_to_caret(window_rec& rec)
{
    const int visible = std::max(rec.r.width() - 2 * text_inset, 1);
    const int caret_x = text_width(rec.text, rec.caret);
    const int total = text_width(rec.text, static_cast<int>(rec.text.size()));
    if (caret_x - rec.scroll > visible - 1)
        rec.scroll = caret_x - visible + 1;
    if (caret_x < rec.scroll)
        rec.scroll = caret_x;
    // Deleting at the end pulls the text back in rather than leaving a gap.
    rec.scroll = std::max(0, std::min(rec.scroll, total - visible + 1));
}

void draw_look(const window_rec& rec, const pixel_view& target, const rect& dest)
{
    if (!target.pixels)
        return;
    const rect c{std::max(dest.left, 0), std::max(dest.top, 0), std::min(dest.right, target.width),
                 std::min(dest.bottom, target.height)};
    if (c.empty())
        return;
    for (int y = c.top; y < c.bottom; ++y) {
        std::uint8_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
        std::fill(row + static_cast<std::ptrdiff_t>(c.left) * 4, row + static_cast<std::ptrdiff_t>(c.right) * 4,
                  std::uint8_t(255));
    }
    const int line = gui_font::line_height();
    const int text_top = dest.top + (dest.height() - line) / 2;
    const int text_left = dest.left + text_inset - rec.scroll;
    const gui_font::clip_rect clip{c.left, c.top, c.right, c.bottom};
    gui_font::draw(rec.text, target, text_left, text_top, clip);
    if (state().focus == rec.handle) {
        const int x = text_left + text_width(rec.text, rec.caret);
        if (x >= c.left && x < c.right) {
            for (int y = std::max(text_top, c.top); y < std::min(text_top + line, c.bottom); ++y) {
                std::uint8_t* p =
                    target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + static_cast<std::ptrdiff_t>(x) * 4;
                p[0] = p[1] = p[2] = 0;
                p[3] = 255;
            }
        }
    }
}

void notify_parent(const window_rec& rec, wparam code)
{
    send_message(rec.parent, msg::command, code << 16, static_cast<lparam>(rec.handle));
}

void changed(window_handle h)
{
    window_rec* rec = find(h);
    if (!rec)
        return;
    scroll_to_caret(*rec);
    edit_refresh(*rec);
    notify_parent(*rec, edit_notify::change);
}

void insert_units(window_rec& rec, std::u16string_view units)
{
    // Typing past the limit is refused whole, so a pair is never split.
    if (rec.limit != 0 && rec.text.size() + units.size() > rec.limit)
        return;
    rec.text.insert(static_cast<std::size_t>(rec.caret), units);
    rec.caret += static_cast<int>(units.size());
    changed(rec.handle);
}

void on_character(window_rec& rec, char16_t c)
{
    if (is_high(c)) {
        // Wait for the second half; a first half left waiting is dropped.
        rec.pending_high = c;
        return;
    }
    const char16_t high = std::exchange(rec.pending_high, char16_t(0));
    if (is_low(c)) {
        if (high != 0) {
            const char16_t pair[2] = {high, c};
            insert_units(rec, std::u16string_view(pair, 2));
        }
        return;
    }
    if (is_control(c))
        return;
    insert_units(rec, std::u16string_view(&c, 1));
}

void on_key(window_rec& rec, wparam key)
{
    rec.pending_high = 0;
    const int n = static_cast<int>(rec.text.size());
    int caret = std::clamp(rec.caret, 0, n);
    switch (key) {
    case vk::back: {
        if (caret == 0)
            return;
        const int from = step_left(rec.text, caret);
        rec.text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(caret - from));
        rec.caret = from;
        changed(rec.handle);
        return;
    }
    case vk::delete_key: {
        if (caret >= n)
            return;
        const int to = step_right(rec.text, caret);
        rec.text.erase(static_cast<std::size_t>(caret), static_cast<std::size_t>(to - caret));
        changed(rec.handle);
        return;
    }
    case vk::left:
        caret = step_left(rec.text, caret);
        break;
    case vk::right:
        caret = step_right(rec.text, caret);
        break;
    case vk::home:
        caret = 0;
        break;
    case vk::end:
        caret = n;
        break;
    default:
        return;
    }
    if (caret != rec.caret) {
        rec.caret = caret;
        scroll_to_caret(rec);
        edit_refresh(rec);
    }
}

// The caret position nearest to a point of the control. Widths are summed one
// character at a time (the width of a text is the sum of its advances), so a
// click costs one pass over the text however long it is.
int caret_at(const window_rec& rec, int x)
{
    const int target = x - text_inset + rec.scroll;
    int best = 0;
    int best_distance = std::abs(target);
    const std::u16string_view text(rec.text);
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const int units = read_utf16_char(text, i).units;
        width += gui_font::measure(text.substr(i, static_cast<std::size_t>(units))).cx;
        i += static_cast<std::size_t>(units);
        const int d = std::abs(width - target);
        if (d < best_distance) {
            best = static_cast<int>(i);
            best_distance = d;
        }
        if (width - target > best_distance)
            break; // every later position is further right still
    }
    return best;
}

lresult edit_proc(window_handle h, std::uint32_t id, wparam w, lparam l)
{
    window_rec* rec = find(h);
    if (!rec)
        return 0;
    switch (id) {
    case msg::lbutton_down:
        rec->caret = caret_at(*rec, get_x(l));
        if (get_focus() != h)
            set_focus(h); // repaints through msg::set_focus
        else if ((rec = find(h)) != nullptr)
            edit_refresh(*rec);
        return 0;
    case msg::set_focus:
        edit_refresh(*rec);
        notify_parent(*rec, edit_notify::set_focus);
        return 0;
    case msg::kill_focus:
        rec->pending_high = 0;
        edit_refresh(*rec);
        notify_parent(*rec, edit_notify::kill_focus);
        return 0;
    case msg::key_down:
        on_key(*rec, w);
        return 0;
    case msg::character:
        on_character(*rec, static_cast<char16_t>(w));
        return 0;
    default:
        return 0;
    }
}

} // namespace

namespace detail {

void edit_refresh(window_rec& rec)
{
    window_rec* parent = find(rec.parent);
    if (!parent || !parent->back.pixels)
        return;
    draw_look(rec, parent->back, rec.r);
    present_rect(parent->handle, rec.r);
}

void edit_set_text(window_rec& rec, std::u16string_view text)
{
    rec.text = std::u16string(text);
    rec.caret = static_cast<int>(rec.text.size());
    rec.pending_high = 0;
    rec.scroll = 0;
    changed(rec.handle);
}

} // namespace detail

window_handle create_edit_control(window_handle parent, int x, int y, int width, int height)
{
    auto& s = state();
    window_rec* p = find(parent);
    if (!p || !p->sdl)
        return window_handle::none;
    auto rec = std::make_unique<window_rec>();
    rec->handle = static_cast<window_handle>(s.next_id++);
    rec->parent = parent;
    rec->proc = edit_proc;
    rec->is_edit = true;
    rec->r = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    window_rec& r = *rec;
    s.windows.emplace(static_cast<std::uint32_t>(r.handle), std::move(rec));
    edit_refresh(r);
    return r.handle;
}

void paint_child_window(window_handle window, const pixel_view& target, const rect& dest)
{
    const window_rec* rec = find(window);
    if (!rec || !rec->is_edit)
        return;
    draw_look(*rec, target, dest);
}

void set_edit_limit(window_handle window, std::size_t units)
{
    if (window_rec* rec = find(window); rec && rec->is_edit)
        rec->limit = units;
}

int get_edit_caret(window_handle window)
{
    const window_rec* rec = find(window);
    return rec ? rec->caret : 0;
}

} // namespace platform
