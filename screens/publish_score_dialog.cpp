#include "screens/publish_score_dialog.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "gui/app.hpp"
#include "online/services.hpp"
#include "player_data/user_settings.hpp"
#include "screens/host.hpp"
#include "screens/screen_commands.hpp"
#include "screens/wait_form.hpp"

namespace publish_score {

namespace {
template <class V>
void place_at(V& v, res::item_ref item)
{
    const ItemConfig& c = ResourceManager::GetItemConfig(item);
    auto& w = v.window_object();
    w.move_to(c.left, c.top);
    w.resize(c.right - c.left, c.bottom - c.top);
    notus::details::set_tab_and_order(w, c);
    platform::send_message(platform::main_window(), platform::msg::size_event, 0,
                           reinterpret_cast<platform::lparam>(&w));
}
} // namespace

template <class M>
bool create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.publish = m.template create_child<screens::question_push_button>();
    m.cancel = m.template create_child<screens::question_push_button>();
    m.box = m.template create_child<screens::box_label>();
    m.name_box = m.template create_child<notus::ownerdraw::boxed_text>();
    m.edit = m.template create_child<edit_box>();
    m.name_caption = m.template create_child<notus::ownerdraw::form_label>();
    m.group_caption = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::item::publish_score_name_caption, *m.name_caption);
    screens::place_item(res::item::publish_score_group_caption, *m.group_caption);
    screens::configure_dialog_label(res::item::publish_score_box, *m.box);
    screens::place_item(res::item::publish_score_publish, *m.publish);
    screens::place_item(res::item::publish_score_cancel, *m.cancel);
    // The name and the group take only their rectangles from the layout.
    place_at(*m.name_box, res::item::publish_score_name);
    place_at(*m.edit, res::item::publish_score_group);
    // The group is kept in the player's settings file, whose size is bound.
    platform::set_edit_limit(m.edit->window_object().native_window(), max_group_name_length);
    return true;
}

bool ButtonClickedStrategy::on_event(model& m, notus::impl::ev_clicked& c)
{
    if (c.id == res::item::publish_score_publish.item()) {
        // Read as it stands: a box the player emptied means no group.
        std::u16string group =
            m.edit ? platform::get_window_text(m.edit->window_object().native_window()) : m.group_text;
        if (!online::is_publishable_text(m.name) || !online::is_publishable_text(group)) {
            m.box->model().text = ResourceManager::GetString(refused_text);
            m.box->window_object().dirty = 1;
            if (m.edit)
                screens::focus_control(m.edit->window_object());
            return true;
        }
        m.group_text = std::move(group);
        m.result = true;
    } else if (c.id != res::item::publish_score_cancel.item()) {
        return true;
    }
    m.edit.reset(); // its text-entry control goes with it
    platform::post_quit_message(0);
    return true;
}

} // namespace publish_score

void publish_score_dialog::create()
{
    form = std::make_shared<publish_score::form>(display_);
    form->name = name;
    form->group_text = group_text;
    form->name_box->model().text = name;
    form->name_box->window_object().dirty = 1;
    platform::set_window_text(form->edit->window_object().native_window(), group_text);
    form->edit->model().text = group_text;
    screens::focus_control(form->edit->window_object());
}

namespace {

online::score_upload upload_of(const publish_request& request)
{
    const game_over_result& r = request.result;
    online::score_upload u;
    u.difficulty = r.difficulty;
    u.total_score = r.points + r.bonus + r.life_bonus;
    u.name = request.name;
    u.group = request.group_text;
    u.taller_than_wide = board_state().columns < board_state().rows;
    u.file_index = r.file_index;
    u.towers = r.towers;
    u.board_offset = board_state().margin;
    return u;
}

// The screen below was neither ticked nor repainted while a dialog or the
// notice stood over it: all of it comes back at the next frame.
void invalidate_whole_window()
{
    if (const auto& buffer = notus::impl::details::back_buffer())
        notus::impl::details::invalidate_rect({0, 0, buffer->width(), buffer->height()});
}

// Paints the screen below whole at once: the dialogs repaint only their own views.
void repaint_whole_window()
{
    if (const auto& buffer = notus::impl::details::back_buffer()) {
        notus::impl::details::invalidate_rect({0, 0, buffer->width(), buffer->height()});
        platform::send_message(notus::impl::details::application().main_window(), platform::msg::repaint_now, 0, 0);
    }
}

} // namespace

void run_publish_dialog(publish_request& request)
{
    request.sent = false;
    request.accepted = false;
    const auto frame = screens::current_host().main_frame();
    repaint_whole_window();
    {
        publish_score_dialog dialog(frame);
        dialog.name = request.name;
        dialog.group_text = request.group_text;
        dialog.create();
        dialog.run_modal();
        if (!dialog.form->result) {
            invalidate_whole_window();
            return;
        }
        request.sent = true;
        request.name = dialog.form->name;
        request.group_text = dialog.form->group_text;
    }
    // The dialog is gone: the notice stands over the screen it was opened from.
    repaint_whole_window();
    {
        // The upload runs on its own thread while the window stays alive, so
        // Cancel and a close of the window end the wait at once. Leaving this
        // block cancels an upload still running and waits for its thread.
        const auto job = online::start_publishing_score(upload_of(request));
        wait_form::wait_cancellable(frame, [&job] { return job->done(); });
        request.accepted = job->accepted();
    }
    invalidate_whole_window();
}
