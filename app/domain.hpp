#pragma once
// The one application state: the screen on display, the main frame every
// screen is built on, the game, the display that hears the game world's
// notices, and the active user's options and statistics while the program
// runs.
#include "player_data/user_management.hpp"

#include <memory>

namespace game_object {
class game;
}
namespace notus::impl::details {
class winobj_virtual_window;
}

// The polymorphic base of every screen model: a screen is owned and destroyed
// through it.
class FormBase {
public:
    virtual ~FormBase() = default;
};

namespace app {
class main_frame_view;
}

class domain {
public:
    // Makes the main frame, sizes it to item (0, 1) and delivers its size
    // event at once. The resources must be loaded.
    domain();
    ~domain();
    domain(const domain&) = delete;
    domain& operator=(const domain&) = delete;

    // The one instance, null while none exists.
    static domain* instance();
    // Makes the instance; a second one throws std::logic_error
    // "Only one domain is possible.".
    static domain& create();
    static void destroy();

    // The window object of the main frame, which the asynchronous commands wake.
    notus::impl::details::winobj_virtual_window& main_frame_window() const;

    std::shared_ptr<FormBase> current_form;
    // The screen on display, as the screens make it current.
    std::shared_ptr<void> screen;
    std::shared_ptr<app::main_frame_view> main_frame;
    std::shared_ptr<game_object::game> game;
    // Set by the game screen while it exists, cleared by it when it goes.
    notus::impl::details::winobj_virtual_window* game_event_target = nullptr;
    user_state user;
};

namespace app {

// Makes a new screen current: it is complete before the old one is released.
void make_current(std::shared_ptr<FormBase> screen);

} // namespace app
