/*
 * Small helpers for dialogs that pass placement, focus and the parent display on to the framework
 * and the current host.
 */
#include "screens/dialog_views.hpp"

#include "screens/host.hpp"

namespace screens {

void configure_dialog_label(res::item_ref box, box_label& label)
{
    place_item(box, label);
}

void focus_control(notus::impl::details::winobj_virtual_window& w)
{
    // Without a current display scope the call does nothing.
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&w);
}

std::shared_ptr<notus::displays::display> dialog_parent()
{
    return current_host().main_frame();
}

} // namespace screens
