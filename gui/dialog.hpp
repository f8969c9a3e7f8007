#pragma once
// Modal dialogs. A dialog embeds a display scope, current for the dialog's
// lifetime, so its views register there and only they get input, repaint and
// ticks. The code that shows a dialog constructs it as a local object, sets
// its inputs, calls create, runs the frame step until the quit (run_modal),
// reads the results and lets it go, which makes the previous scope current.
// Closing the main window during a dialog ends the dialog and then the
// program: the platform keeps that quit raised for every loop.
#include "gui/app.hpp"
#include "gui/display_scope.hpp"

#include <cstddef>
#include <string>

namespace notus::impl {

class virtual_window_dialog {
public:
    virtual_window_dialog() = default;
    virtual_window_dialog(const virtual_window_dialog&) = delete;
    virtual_window_dialog& operator=(const virtual_window_dialog&) = delete;
    // The dialog's views are gone by now (they are the derived class's): the
    // screens below it are repainted whole, so no trace of the box stays.
    virtual ~virtual_window_dialog();

    // Builds the dialog's view manager and views in the dialog's scope.
    virtual void create() {}

    // Runs the frame step until it takes the quit message.
    static void run_modal()
    {
        while (!details::application().pump_message_step()) {
        }
    }

    details::display_scope scope;
};

namespace details {

// The first `limit` characters of a text; a surrogate pair at the cut is
// kept out whole rather than split.
std::u16string cut_to_characters(const std::u16string& text, std::size_t limit);

} // namespace details
} // namespace notus::impl
