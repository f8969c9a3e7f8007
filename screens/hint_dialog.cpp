/*
 * Shows a tutorial hint as a modal box and holds the caller until it is closed. run_game_dialog
 * looks up the hint's items and text, repaints the screen below, fills a game_dialog and runs it.
 * Its create() builds the form from the common layout, then moves the box and arrow to the hint's
 * own rectangles and puts in the texts. Once the loop ends, the views go first, then the dialog,
 * and last the back buffer is cleared for a full repaint.
 */
#include "screens/hint_dialog.hpp"

#include "resource_manager/resource_manager.hpp"
#include "graphics/devices.hpp"
#include "gui/app.hpp"
#include "screens/host.hpp"
#include "screens/screen_commands.hpp"

#include <stdexcept>

namespace game_dialog_form {

namespace {

const agg::rgba8 arrow_colour(223, 243, 231);

rect rect_of(const notus::impl::details::winobj_virtual_window& w)
{
    return {w.left, w.top, w.right, w.bottom};
}

// Sorting is skipped when the key is unchanged, and also when no display scope is current; the key
// itself is stored either way.
void set_z(notus::impl::details::winobj_virtual_window& w, int z)
{
    if (w.z_key == z)
        return;
    w.z_key = z;
    if (auto* s = notus::impl::details::display_scope::current())
        s->sort_z_order();
}

} // namespace

int direction_of(const std::u16string& word)
{
    if (word == u"UP")
        return up;
    if (word == u"DOWN")
        return down;
    if (word == u"LEFT")
        return left;
    return right;
}

// For up in (0, 0, 30, 90) the shaft is (10, 30, 20, 90) and the head runs from (0, 30) over the
// tip (15, 0) to (30, 30). With a height of only 20 the shaft would run from 30 to 20 and so
// counts as empty, while the head keeps its length of 30 and reaches past the rectangle.
arrow_shape arrow_geometry(int direction, int l, int t, int r, int b)
{
    const int w = r - l, h = b - t;
    // The halves are whole-number divisions, so the tip lies on a whole pixel: a width of 31 puts
    // it at 15.
    const double mx = l + (r - l) / 2, my = t + (b - t) / 2;
    switch (direction) {
    case up:
        return {
            l + w / 3, t + w, r - w / 3, b, {{double(l), double(t + w)}, {mx, double(t)}, {double(r), double(t + w)}}};
    case down:
        return {
            l + w / 3, t, r - w / 3, b - w, {{double(l), double(b - w)}, {mx, double(b)}, {double(r), double(b - w)}}};
    case left:
        return {
            l + h, t + h / 3, r, b - h / 3, {{double(l + h), double(t)}, {double(l), my}, {double(l + h), double(b)}}};
    default:
        return {
            l, t + h / 3, r - h, b - h / 3, {{double(r - h), double(t)}, {double(r), my}, {double(r - h), double(b)}}};
    }
}

void paint_arrow(const notus::gdi::paint_origin& device, int width, int height, int direction)
{
    const arrow_shape a = arrow_geometry(direction, 0, 0, width, height);
    if (!a.shaft_empty())
        fill_rect(device, a.shaft_left, a.shaft_top, a.shaft_right, a.shaft_bottom, arrow_colour, 255);
    fill_polygon(device, a.head, 3, arrow_colour, 255);
}

// Works from differences between the old and new box, so it can be called again on a form already
// moved. From (100, 100, 300, 200) to (50, 50, 300, 250) the box grows by 50 and 100: a text box
// at (110, 120) sized 180 by 40 goes to (60, 70) and becomes 230 by 140.
void Model::place_at(const rect& n)
{
    // Must be read before the box moves, since every offset below is measured from the old
    // rectangle.
    const rect o = rect_of(box_label->window_object());
    box_label->window_object().move_to(n.left, n.top);
    box_label->display().resize_and_notify(n.right - n.left, n.bottom - n.top);

    const rect t = rect_of(text_box->window_object());
    text_box->display().resize_and_notify((t.right - t.left) + (n.right - n.left) - (o.right - o.left),
                                          (t.bottom - t.top) + (n.bottom - n.top) - (o.bottom - o.top));
    text_box->window_object().move_to(n.left + (t.left - o.left), n.top + (t.top - o.top));

    // The button keeps its size. Its top shifts by as much as the box's bottom edge, 50 pixels
    // down in the example above.
    const rect b = rect_of(ok_button->window_object());
    ok_button->window_object().move_to(n.left + ((n.right - n.left) - (b.right - b.left)) / 2,
                                       b.top + (n.bottom - o.bottom));
}

void Model::set_text(const std::u16string& text)
{
    text_box->model().set_text(text);
    text_box->update_model();
}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.box_label = m.template create_child<box_label_view>();
    screens::place_item(res::item::hint_box, *m.box_label);
    m.ok_button = m.template create_child<ok_button_view>();
    screens::place_item(res::item::hint_ok, *m.ok_button);
    if (auto* s = notus::impl::details::display_scope::current())
        s->sort_tab_order();
    m.text_box = m.template create_child<text_box_view>();
    const ItemConfig& text = ResourceManager::GetItemConfig(res::item::hint_text);
    m.text_box->window_object().move_to(text.left, text.top);
    m.text_box->display().resize_and_notify(text.right - text.left, text.bottom - text.top);
    m.set_text(text.text);
    m.arrow = m.template create_child<arrow_view>();
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.ok_button->window_object());
    set_z(m.arrow->window_object(), 25);
    return true;
}

} // namespace game_dialog_form

void game_dialog::create()
{
    auto made = std::make_shared<game_dialog_form::form>(screens::current_host().main_frame());
    auto& arrow_view = *made->arrow;
    arrow_view.model().direction = direction;
    // The arrow has window coordinates of its own; place_at does not move it along with the box.
    arrow_view.window_object().move_to(arrow.left, arrow.top);
    arrow_view.display().resize_and_notify(arrow.right - arrow.left, arrow.bottom - arrow.top);
    made->place_at(box);
    form = made;
    // Set after place_at, so the text is wrapped to the final width and not to the layout's.
    form->set_text(hint_text);
    form->box_label->model().text = caption;
    // The caption is written straight into the model, so the label is marked for repainting by
    // hand.
    form->box_label->window_object().dirty = 1;
}

namespace {

// Gives null for an item the resources do not hold; exceptions other than std::invalid_argument
// pass through. The pointer refers to the resource manager's own entry, so the caller must not
// delete it.
const ItemConfig* find_item(res::item_ref item)
{
    try {
        return &ResourceManager::GetItemConfig(item);
    } catch (const std::invalid_argument&) {
        return nullptr;
    }
}

// The box leaves no trace: the start-up background goes over the whole back
// buffer and every view of the screen below repaints at the next frame.
void clear_after_dialog()
{
    const auto& buffer = notus::impl::details::back_buffer();
    if (!buffer)
        return;
    draw_background_surface();
    notus::impl::details::invalidate_rect({0, 0, buffer->width(), buffer->height()});
}

} // namespace

bool run_game_dialog(std::int32_t form_id, std::int32_t text_id)
{
    // A tutorial file or a language that lacks this hint must not end the
    // game: the hint is left out and the playback goes on.
    // Every hint form places its box and arrow under the numbers the first
    // one does; the tutorial file names only the form.
    const ItemConfig* box = find_item(res::item::tutorial_hint_1_box.on_form(form_id));
    const ItemConfig* arrow = find_item(res::item::tutorial_hint_1_arrow.on_form(form_id));
    const std::u16string& text = ResourceManager::GetString(text_id);
    // Checked before anything is painted or built, because Create looks up the box's layout items
    // without catching a failed lookup.
    if (!box || !arrow || text.empty() || !find_item(res::item::hint_box) || !find_item(res::item::hint_ok) ||
        !find_item(res::item::hint_text))
        return false;
    // Everything below the box is painted afresh first: the box only
    // repaints its own views while it is open.
    if (const auto& buffer = notus::impl::details::back_buffer()) {
        notus::impl::details::invalidate_rect({0, 0, buffer->width(), buffer->height()});
        platform::send_message(notus::impl::details::application().main_window(), platform::msg::repaint_now, 0, 0);
    }
    {
        game_dialog dialog;
        dialog.hint_text = text;
        dialog.caption = box->text;
        dialog.box = {box->left, box->top, box->right, box->bottom};
        dialog.arrow = {arrow->left, arrow->top, arrow->right, arrow->bottom};
        dialog.direction = game_dialog_form::direction_of(arrow->text);
        dialog.create();
        // Blocks here until the dialog's loop ends, which an OK click brings about by posting the
        // quit message.
        dialog.run_modal();
        // The views leave the dialog's scope before the scope itself goes.
        dialog.form.reset();
    }
    // Comes after the block, so the dialog is already destroyed when the screen below is marked
    // for repainting.
    clear_after_dialog();
    return true;
}

namespace screens {

// The leading :: is needed: without it the name would find this method itself and recurse without
// end. The result is dropped, so a skipped hint looks the same to the playback as a shown one.
void hint_dialog::run_game_dialog(std::int32_t form_id, std::int32_t text_id)
{
    ::run_game_dialog(form_id, text_id);
}

} // namespace screens
