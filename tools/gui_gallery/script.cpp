/*
 * Turns the text of the input options into a queue of actions and plays them as window messages.
 * The add functions parse words and append to the queue, so actions play in the order they were
 * added. After each frame advance() compares the frames passed since its first call with each
 * action's due frame and posts what is due to the main window. When the shot frame is reached it
 * saves the back buffer, if a path was given, and posts a close message that ends the run.
 */
#include "tools/gui_gallery/script.hpp"

#include "gui/app.hpp"
#include "platform/window.hpp"
#include "tools/png_io/png_io.hpp"

#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

namespace gallery {

namespace {

// Both numbers must fill their side of the comma completely: "12,34" gives 12 and 34, while "12,",
// "1,2,3", "1,2x" and a number too large for int are refused. A minus sign is accepted, a plus
// sign is not. After a failure x and y may already have changed.
bool parse_point(const std::string& word, int& x, int& y)
{
    const auto comma = word.find(',');
    if (comma == std::string::npos)
        return false;
    const char* b = word.data();
    const char* e = b + word.size();
    auto r1 = std::from_chars(b, b + comma, x);
    auto r2 = std::from_chars(b + comma + 1, e, y);
    return r1.ec == std::errc() && r1.ptr == b + comma && r2.ec == std::errc() && r2.ptr == e;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Names are matched with their exact case. Letters and digits use their ASCII code as the key
// code, with lower case folded to upper, so "a" and "A" both give 65. For an unknown name vk is
// left alone.
bool virtual_key_of(const std::string& name, std::uintptr_t& vk)
{
    namespace k = platform::vk;
    static const std::map<std::string, std::uintptr_t> named{
        {"Tab", k::tab},   {"Return", k::return_key}, {"Space", k::space},    {"Escape", k::escape},
        {"Left", k::left}, {"Right", k::right},       {"Up", k::up},          {"Down", k::down},
        {"Home", k::home}, {"End", k::end},           {"BackSpace", k::back}, {"Delete", k::delete_key},
    };
    if (auto it = named.find(name); it != named.end()) {
        vk = it->second;
        return true;
    }
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        vk = static_cast<unsigned char>(name[0]);
        return true;
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        vk = static_cast<unsigned char>(name[0] - 'a' + 'A');
        return true;
    }
    return false;
}

} // namespace

// Stops at the first bad word and leaves the reason in error_; the points before it stay queued.
bool input_script::add_clicks(const std::string& text)
{
    for (const std::string& w : words(text)) {
        int x = 0, y = 0;
        if (!parse_point(w, x, y)) {
            error_ = "not a point: " + w;
            return false;
        }
        action a;
        a.down = platform::msg::lbutton_down;
        a.up = platform::msg::lbutton_up;
        // The press reports the left button as held; the release keeps w_up at 0 because the
        // button is then up.
        a.w_down = platform::mouse_flags::left;
        a.l = platform::make_lparam(x, y);
        actions_.push_back(a);
    }
    return true;
}

bool input_script::add_moves(const std::string& text)
{
    for (const std::string& w : words(text)) {
        int x = 0, y = 0;
        if (!parse_point(w, x, y)) {
            error_ = "not a point: " + w;
            return false;
        }
        action a;
        // Tells advance() to post a single message, as a pointer move has no release.
        a.move = true;
        a.down = platform::msg::mouse_move;
        a.l = platform::make_lparam(x, y);
        actions_.push_back(a);
    }
    return true;
}

bool input_script::add_keys(const std::string& text)
{
    for (const std::string& w : words(text)) {
        std::uintptr_t vk = 0;
        if (!virtual_key_of(w, vk)) {
            error_ = "unknown key: " + w;
            return false;
        }
        action a;
        a.down = platform::msg::key_down;
        a.up = platform::msg::key_up;
        a.w_down = a.w_up = vk;
        // A repeat count of one for the press; advance() works out the value for the release.
        a.l = 1;
        actions_.push_back(a);
    }
    return true;
}

void input_script::set_shot(std::string path, std::uint64_t at_frame)
{
    shot_path_ = std::move(path);
    shot_frame_ = at_frame;
}

// One interval more than the last action's due frame, which leaves time to handle it. Two actions
// at 3 frames each are due at frames 3 and 6, and the length is 9.
std::uint64_t input_script::length() const
{
    return (actions_.size() + 1) * frames_per_action_;
}

void input_script::reset()
{
    *this = input_script();
}

void input_script::advance()
{
    const std::uint64_t now = notus::impl::details::application().frames();
    // Counting starts at the first call, so frames the application ran earlier do not make actions
    // due too soon.
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    const std::uint64_t frame = now - start_;
    const platform::window_handle main = platform::main_window();
    // Action 0 is due at frame 3 by default, action 1 at frame 6. The loop catches up when the
    // frame count has jumped past several due frames.
    while (next_ < actions_.size() && frame >= (next_ + 1) * frames_per_action_) {
        const action& a = actions_[next_++];
        platform::post_message(main, a.down, a.w_down, a.l);
        if (!a.move) {
            // A key release carries its own flags plus the repeat count of one; a mouse release
            // repeats the point of the press.
            const platform::lparam up_flags =
                a.down == platform::msg::key_down
                    ? (platform::key_flags::previous_down | platform::key_flags::released | 1)
                    : a.l;
            platform::post_message(main, a.up, a.w_up, up_flags);
        }
    }
    // A shot frame of 0 means no shot and no automatic end. The flag is set before the work, so
    // later steps that run before the close takes effect do not repeat it.
    if (shot_frame_ != 0 && !shot_taken_ && frame >= shot_frame_) {
        shot_taken_ = true;
        const auto& buffer = notus::impl::details::back_buffer();
        if (buffer && !shot_path_.empty()) {
            std::string error;
            if (!png_io::write_png(shot_path_, *buffer, error)) {
                std::fprintf(stderr, "gui_gallery: %s\n", error.c_str());
                shot_failed_ = true;
            }
        }
        // Posted even without a path or after a failed write, so a frame limit alone also ends the
        // run. The gallery's window procedure turns it into the quit.
        platform::post_message(main, platform::msg::close, 0, 0);
    }
}

// The one instance that the command line fills and step() plays.
input_script& script()
{
    static input_script s;
    return s;
}

} // namespace gallery
