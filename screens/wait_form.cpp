#include "screens/wait_form.hpp"

#include "platform/window.hpp"

namespace wait_form {

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.box = m.template create_child<screens::box_label>();
    m.notice = m.template create_child<notus::ownerdraw::label>();
    screens::configure_dialog_label(24, *m.box);
    screens::place_item(24, *m.notice, 2);
    return true;
}

std::shared_ptr<form> show(std::shared_ptr<notus::displays::display> parent)
{
    auto f = std::make_shared<form>(std::move(parent));
    // No frame is made while the work runs: paint now or never.
    f->box->display().invalidate_now();
    return f;
}

std::shared_ptr<form> show()
{
    return show(screens::dialog_parent());
}

} // namespace wait_form
