#include "screens/editbox_dialog.hpp"

#include "resource_manager/resource_manager.hpp"
#include "platform/window.hpp"

namespace EditboxForm {

namespace {
constexpr std::int32_t refused_name_text = res::text::name_refused_empty; // why an empty name is not taken
} // namespace

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.ok = m.template create_child<screens::dialog_push_button>();
    m.cancel = m.template create_child<screens::dialog_push_button>();
    m.prompt = m.template create_child<screens::box_label>();
    m.entry = m.template create_child<entry_view>();
    screens::configure_dialog_label(res::item::name_editor_box, *m.prompt);
    screens::place_item(res::item::name_editor_ok, *m.ok);
    screens::place_item(res::item::name_editor_cancel, *m.cancel);
    screens::place_item(res::item::name_editor_entry, *m.entry);
    // The entry takes no more than a name may hold, so what is typed is what
    // the name will be.
    platform::set_edit_limit(m.entry->window_object().native_window(), player_data::max_user_name_length);
    screens::focus_control(m.entry->window_object());
    return true;
}

bool ButtonClickedStrategy::on_event(Model& m, notus::impl::ev_clicked& c)
{
    std::u16string typed;
    notus::impl::details::get_window_text(m.entry->window_object(), typed);
    const std::u16string name = screens::tidy_user_name(typed);
    const int refused = c.id != res::item::name_editor_ok.item() ? 0
                        : name.empty()                           ? refused_name_text
                        : m.refusal                              ? m.refusal(name)
                                                                 : 0;
    if (refused != 0) {
        // Blanks left in the entry would count toward the name's limit while
        // the player types the name in their place; emptied first, as the
        // entry's change notice would bring the prompt back.
        if (name.empty())
            platform::set_window_text(m.entry->window_object().native_window(), u"");
        // Refused, saying why in the prompt's place: the player types on.
        m.prompt->model().text = ResourceManager::GetString(refused);
        m.prompt->window_object().dirty = 1;
        m.refusal_shown = true;
        screens::focus_control(m.entry->window_object());
        return true;
    }
    m.text = name;
    m.result = c.id == res::item::name_editor_ok.item();
    platform::post_quit_message(0);
    return true;
}

void PromptBackOnTyping::on_event(Model& m, notus::impl::ev_state& s)
{
    if (s.state != notus::impl::state_code::text_changed || !m.refusal_shown)
        return;
    m.refusal_shown = false;
    m.prompt->model().text = m.asked;
    m.prompt->window_object().dirty = 1;
}

} // namespace EditboxForm

editbox_dialog::editbox_dialog(std::shared_ptr<notus::displays::display> parent_display)
    : parent(std::move(parent_display))
{}

void editbox_dialog::create()
{
    form = std::make_shared<EditboxForm::form>(parent);
    platform::set_window_text(form->entry->window_object().native_window(), starting_text);
    form->prompt->model().text = prompt;
    form->asked = prompt;
    form->refusal = refusal;
}

namespace screens {

namespace {

bool is_space(char16_t c)
{
    return c == u' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

std::u16string trimmed(const std::u16string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && is_space(text[first]))
        ++first;
    while (last > first && is_space(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The editor itself, with the prompt of a new user's name; true for OK.
bool edit_name(std::u16string& name)
{
    editbox_dialog d(dialog_parent());
    d.starting_text = name;
    d.prompt = ResourceManager::GetString(res::text::new_user_prompt);
    d.create();
    d.run_modal();
    name = d.form->text;
    return d.form->result;
}

} // namespace

std::u16string tidy_user_name(const std::u16string& typed)
{
    return trimmed(notus::impl::details::cut_to_characters(trimmed(typed), player_data::max_user_name_length));
}

bool user_name_editor_dialog::edit(std::u16string& name)
{
    return edit_name(name);
}

} // namespace screens
