/*
 * Runs a modal question and reports whether OK ended it. The caller sets caption and message, then
 * create builds the form and copies them in, run_modal waits, and a click sets the model's result
 * and posts the quit message that ends the loop. Texts or offer_cancel changed after create have
 * no effect on the form.
 */
#include "screens/ok_cancel_dialog.hpp"
#include "resource_manager/resource_manager.hpp"
#include "resource_manager/resource_names.hpp"

#include "gui/controls/list_box.hpp"
#include "platform/window.hpp"

namespace OkCancelForm {

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.ok = m.template create_child<screens::question_push_button>();
    m.cancel = m.template create_child<screens::question_push_button>();
    m.box = m.template create_child<screens::box_label>();
    m.message = m.template create_child<notus::ownerdraw::label>();
    screens::configure_dialog_label(res::item::question_box, *m.box);
    screens::place_item(res::item::question_ok, *m.ok);
    screens::place_item(res::item::question_cancel, *m.cancel);
    screens::place_item(res::item::question_text, *m.message);
    screens::focus_control(m.ok->window_object());
    return true;
}

bool ButtonClickedStrategy::on_event(Model& m, notus::impl::ev_clicked& c)
{
    // Only OK touches result, and does so before the loop is told to end. Cancel leaves it false.
    if (c.id == res::item::question_ok.item())
        m.result = true;
    platform::post_quit_message(0);
    return true;
}

} // namespace OkCancelForm

ok_cancel_dialog::ok_cancel_dialog() : ok_cancel_dialog(screens::dialog_parent()) {}

ok_cancel_dialog::ok_cancel_dialog(std::shared_ptr<notus::displays::display> parent) : parent_(std::move(parent)) {}

void ok_cancel_dialog::create()
{
    // The child controls are ready as soon as the form is constructed, which is why they are used
    // right below. Calling create again would replace the form and its result.
    form = std::make_shared<OkCancelForm::form>(parent_);
    form->message->model().text = message;
    form->box->model().text = caption;
    if (!offer_cancel) {
        notus::ownerdraw::hide_control(*form->cancel);
        // OK alone stands in the middle of the box, not off to the side where
        // it stands beside Cancel.
        const ItemConfig& box = ResourceManager::GetItemConfig(res::item::question_box);
        auto& ok = form->ok->window_object();
        // With a box from 100 to 400 and an OK 80 wide, the left edge becomes 100 + (300 - 80) / 2
        // = 210. The top stays as laid out.
        ok.move_to(box.left + (box.right - box.left - ok.width()) / 2, ok.top);
    }
}

namespace screens {

bool ask_ok_cancel(const std::u16string& caption, const std::u16string& message)
{
    ok_cancel_dialog d;
    d.caption = caption;
    d.message = message;
    d.create();
    d.run_modal();
    // The answer is copied out before d and its form are destroyed.
    return d.result();
}

} // namespace screens
