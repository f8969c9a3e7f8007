#include "screens/dialog_views.hpp"

#include "screens/host.hpp"

namespace screens {

void configure_dialog_label(std::int32_t form_id, box_label& label)
{
    place_item(form_id, label, 1);
}

void focus_control(notus::impl::details::winobj_virtual_window& w)
{
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&w);
}

std::shared_ptr<notus::displays::display> dialog_parent()
{
    return current_host().main_frame();
}

} // namespace screens
