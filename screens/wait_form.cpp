/*
 * Builds two notices from form layouts and paints them without waiting for a frame. show hands its
 * notice back, to be held while the main thread works; wait_cancellable keeps its own and steps
 * the application until the caller's test says the work is over. The Cancel handler and that loop
 * meet only in the model's cancelled flag.
 */
#include "screens/wait_form.hpp"
#include "resource_manager/resource_names.hpp"

#include "gui/app.hpp"
#include "gui/display_scope.hpp"
#include "platform/window.hpp"

namespace wait_form {

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.box = m.template create_child<screens::box_label>();
    m.notice = m.template create_child<notus::ownerdraw::label>();
    screens::configure_dialog_label(res::item::wait_box, *m.box);
    screens::place_item(res::item::wait_label, *m.notice);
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

template <class M>
bool CreateCancellable::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.box = m.template create_child<screens::box_label>();
    m.notice = m.template create_child<notus::ownerdraw::label>();
    m.cancel = m.template create_child<screens::question_push_button>();
    screens::configure_dialog_label(res::item::cancellable_wait_box, *m.box);
    screens::place_item(res::item::cancellable_wait_label, *m.notice);
    screens::place_item(res::item::cancellable_wait_cancel, *m.cancel);
    return true;
}

bool CancelClicked::on_event(CancellableModel& m, notus::impl::ev_clicked& c)
{
    // Only sets the flag: the loop in wait_cancellable sees it after the message step and lets the
    // form go there.
    if (c.id == res::item::cancellable_wait_cancel.item())
        m.cancelled = true;
    return true;
}

bool wait_cancellable(std::shared_ptr<notus::displays::display> parent, const std::function<bool()>& finished)
{
    // Declared before the notice, so that it is opened first and closed last, after the notice's
    // views are gone.
    notus::impl::details::display_scope own;
    const auto notice = std::make_shared<cancellable_form>(std::move(parent));
    screens::focus_control(notice->cancel->window_object());
    notice->box->display().invalidate_now();
    auto& application = notus::impl::details::application();
    // The frame step sleeps at most a frame when nothing happens, so the end
    // of the work is seen within one.
    while (!finished()) {
        // Work already finished returns true without a single step. When Cancel and the end of the
        // work fall in the same step, Cancel wins.
        if (application.pump_message_step() || notice->cancelled)
            return false;
    }
    return true;
}

} // namespace wait_form
