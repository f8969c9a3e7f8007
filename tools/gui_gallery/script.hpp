#pragma once
// Scripted input for the gallery: clicks, pointer moves and keys posted to
// the main window one action every few frames, the way input arrives, and a
// screenshot of the back buffer at a given frame, after which the window is
// closed (which ends every loop).
#include <cstdint>
#include <string>
#include <vector>

namespace gallery {

class input_script {
public:
    // "x,y x,y ...": a press and a release at each point.
    bool add_clicks(const std::string& text);
    // "x,y ...": pointer moves.
    bool add_moves(const std::string& text);
    // "Tab Return Space Left Right Up Down Escape" or single letters and digits.
    bool add_keys(const std::string& text);
    void set_shot(std::string path, std::uint64_t at_frame);
    void set_frames_per_action(std::uint64_t n) { frames_per_action_ = n; }
    // Frames the script needs before its last action has been handled.
    std::uint64_t length() const;

    // Forgets every action and the shot; frames count from the next step.
    void reset();

    // Called after every frame step: posts the due action, takes the shot.
    void advance();
    bool shot_taken() const { return shot_taken_; }
    // The shot was due but could not be written (stderr says why).
    bool shot_failed() const { return shot_failed_; }
    const std::string& error() const { return error_; }

private:
    struct action {
        std::uint32_t down = 0, up = 0;
        std::uintptr_t w_down = 0, w_up = 0;
        std::intptr_t l = 0;
        bool move = false;
    };
    std::vector<action> actions_;
    std::size_t next_ = 0;
    std::uint64_t start_ = 0;
    bool started_ = false;
    std::uint64_t frames_per_action_ = 3;
    std::string shot_path_;
    std::uint64_t shot_frame_ = 0;
    bool shot_taken_ = false;
    bool shot_failed_ = false;
    std::string error_;
};

input_script& script();

} // namespace gallery
