/*
 * Shows one start-up message by building a form over the background, painting it at once and
 * letting it go again. The form is first laid out with the resource item's own text, then given
 * the caption and body of the message.
 */
#include "screens/first_start_dialog.hpp"

#include "resource_manager/resource_manager.hpp"
#include "graphics/devices.hpp"

namespace commands::first_start_dialog {

template <class M>
bool create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.caption = m.template create_child<screens::box_label>();
    m.text = m.template create_child<text_view>();
    screens::configure_dialog_label(res::item::first_start_box, *m.caption);
    const ItemConfig& c = ResourceManager::GetItemConfig(res::item::first_start_text);
    // Position and size are set separately; the size is the plain difference of the edges, so left
    // 10 and right 110 give a width of 100.
    m.text->window_object().move_to(c.left, c.top);
    m.text->display().resize_and_notify(c.right - c.left, c.bottom - c.top);
    m.text->model().set_text(c.text);
    m.text->update_model();
    return true;
}

} // namespace commands::first_start_dialog

namespace screens {

first_start_message show_first_start_text(int caption, int text,
                                          const std::shared_ptr<notus::displays::display>& parent)
{
    // The background wipes the message before, so they never pile up.
    draw_background_surface();
    // Declared before the form, so that the form is made inside this scope and is gone before the
    // scope ends.
    notus::impl::details::display_scope scope;
    auto f = std::make_shared<commands::first_start_dialog::form>(parent);
    first_start_message shown{ResourceManager::GetString(caption), {}};
    f->caption->model().text = shown.caption;
    f->text->model().set_text(ResourceManager::GetString(text));
    f->text->update_model();
    // Copied while the form still exists, and after update_model() has taken in the new text.
    shown.lines = f->text->model().wrapper.lines();
    f->caption->display().invalidate_now();
    f.reset();
    return shown;
}

} // namespace screens
