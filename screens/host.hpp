#pragma once
// What the screens need of the application shell around them: the display
// every screen is built on, making a built screen current, running the next
// screen's command after the current handler has returned, the active user's
// state, the music, and where the game world's notices go. The shell installs
// its host at start-up; tests install their own.
#include <functional>
#include <memory>
#include <string>

struct user_state;
namespace player_data {
class audio_settings_target;
}
namespace notus::displays {
class display;
}
namespace notus::impl::details {
class winobj_virtual_window;
}

namespace screens {

class host {
public:
    virtual ~host() = default;
    virtual std::shared_ptr<notus::displays::display> main_frame() = 0;
    // The new screen is complete when this is called; the old one goes after.
    virtual void make_current(std::shared_ptr<void> screen) = 0;
    // Runs `command` from the main loop once the current handler has returned;
    // a newer post replaces one that has not run yet.
    virtual void post(std::function<void()> command) = 0;
    virtual user_state& user() = 0;
    // The window that hears the game world's notices; null when no game screen exists.
    virtual void set_game_event_target(notus::impl::details::winobj_virtual_window* target) = 0;
    virtual notus::impl::details::winobj_virtual_window* game_event_target() const = 0;
    // Music: the game's or the menu's module from its start, at a volume.
    virtual void play_game_music() = 0;
    virtual void play_menu_music() = 0;
    virtual void set_music_volume(int volume) = 0;
    virtual void stop_music() = 0;
    virtual void play_effect(int sound) = 0;
    // The audio engine as the user operations drive it (volumes, pause and
    // resume); null while there is none.
    virtual player_data::audio_settings_target* audio() { return nullptr; }
    // What the loaded resources lack of the game's items and texts, in words;
    // empty when nothing is missing (the start checks the same).
    virtual std::string missing_resources() { return {}; }
};

void install_host(host* h);
// The installed host; std::logic_error when none is.
host& current_host();

} // namespace screens
