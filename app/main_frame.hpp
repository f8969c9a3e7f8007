#pragma once
// The main frame: the full-window view every screen is built on. It paints the
// start-up background and runs the pending asynchronous command when the
// main window's WM_USER+5 reaches it.
#include "app/commands.hpp"
#include "graphics/devices.hpp"
#include "gui/view.hpp"

#include <string>

namespace mainwindow {

struct size_paint {
    template <class V>
    void on_event(V&, notus::impl::ev_paint&)
    {
        // Only the part of the pass: the rest of the buffer still holds the
        // screen, which a dialog's present may show.
        draw_background_surface_in_clip();
    }
};

struct common_e_strategy {
    template <class V>
    void on_event(V&, notus::impl::ev_user&)
    {
        commands::run_pending();
    }
};

} // namespace mainwindow

namespace app {

class main_frame_view final
    : public notus::view<notus::displays::virtual_window_frame,
                         std::tuple<mainwindow::size_paint, mainwindow::common_e_strategy>, std::u16string> {};

} // namespace app
