#include "screens/users_form.hpp"

#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "screens/editbox_dialog.hpp"
#include "screens/host.hpp"
#include "screens/ok_cancel_dialog.hpp"

#include <utility>

namespace UsersForm {

namespace {

// The editor and the question as the player data's user operations ask them.
// A name that another user has would leave one of the two out of reach of
// every lookup by name: the editor refuses it and says why. Renaming a user to
// its own name is no change, and allowed.
class name_editor final : public player_data::user_name_editor {
public:
    name_editor(int prompt, std::u16string own_name = {}) : prompt_(prompt), own_name_(std::move(own_name)) {}
    bool edit(std::u16string& name) override
    {
        auto& ask = users_dialogs().edit_name;
        const std::u16string own = own_name_;
        const name_refusal refuse = [own](const std::u16string& n) {
            return n != own && data_objects::user_names().taken(n) ? name_taken_text : 0;
        };
        return ask && ask(name, prompt_, refuse);
    }

private:
    int prompt_;
    std::u16string own_name_;
};

class delete_question final : public player_data::delete_question {
public:
    bool ask() override
    {
        auto& ask = users_dialogs().confirm_delete;
        return ask && ask();
    }
};

bool has_selection(const notus::ownerdraw::single_listbox_model& list)
{
    return list.selected >= 0 && list.selected < list.count();
}

// The delete question's caption, which the notices about deleting share.
std::u16string delete_caption()
{
    return ResourceManager::GetItemConfig(res::item::question_box).text;
}

void tell(const std::u16string& caption, int text)
{
    if (auto& t = users_dialogs().tell)
        t(caption, text);
}

// A change the users list could not take (a full disk, a folder that refuses
// writing) is told where the player made it, under a caption that names what
// the player did; stderr names the file and why.
void tell_not_saved(const std::u16string& caption)
{
    tell(caption, users_not_saved_text);
}

// The id of the selected row's user; the caller has checked the selection.
std::int32_t selected_id(const Model& m)
{
    return m.ids[static_cast<std::size_t>(m.users->list->model().selected)];
}

// Which row a list shows chosen when it is filled.
enum class chosen_row { playing_user, none };

// Every user of the list as it now is, in its order. The row of the user
// the game plays as is chosen and scrolled into view: the session's user in
// the list, as the save, a rename and a deletion find them (another program
// may have put a list in place that names someone else active, or knows the
// player under another id). Where the list has nobody who can be them, no
// row is chosen: the list's active user may be a user the run knows as
// another, of the player's name, and Play as on their row would hand the
// game to that user's options. Only before anybody plays (the session holds
// nobody yet) is that the active user's row. A user is their id: of two
// users of one name, the other's row is another user's, and a player who
// took its highlight for their own would play as, or delete, someone else.
void fill_list(Model& m, chosen_row choose)
{
    auto& entries = m.users->list->model();
    entries.items.clear();
    m.ids.clear();
    entries.selected = -1;
    m.player_row = -1;
    player_data::session& playing = screens::current_host().user().session;
    const data_objects::users list = playing.read_list();
    const auto player = playing.user_in(list);
    for (auto u = list.begin(); u != list.end(); ++u) {
        if (u == player)
            m.player_row = entries.count();
        entries.items.push_back(std::make_shared<std::u16string>((*u)->name));
        m.ids.push_back((*u)->id);
    }
    if (choose == chosen_row::playing_user)
        entries.selected = m.player_row;
    // A list another program made shorter than the scroll position shows
    // its last rows: the list box's refresh scrolls back (sync_list_bar).
    m.users->list->update_model();
    if (entries.selected >= 0)
        notus::ownerdraw::show_selected(*m.users);
}

// Takes row i out after its user was deleted. Where the deletion took the
// player's session with it (it was hers, under whatever id), the session
// now holds the list's new active user, whose row shows the player from now
// on.
void remove_row(Model& m, int i, bool session_taken)
{
    auto& entries = m.users->list->model();
    m.ids.erase(m.ids.begin() + i);
    remove_list_item(entries, i);
    if (session_taken) {
        const player_data::session& playing = screens::current_host().user().session;
        m.player_row = -1;
        for (std::size_t row = 0; row < m.ids.size(); ++row)
            if (playing.id() == m.ids[row] && playing.name() == *entries.items[row])
                m.player_row = static_cast<int>(row);
    } else if (i < m.player_row)
        --m.player_row;
    else if (i == m.player_row)
        m.player_row = -1;
    m.users->list->update_model();
}

// Another program (a sync tool, a backup put back) took the chosen user out
// of the list, or renamed them, while this screen showed it: say so under
// the action's caption, then show the list as it now stands. No row of it is
// the user chosen any more, whatever its name, and none is chosen for the
// player: an action repeated after the notice (Return pressed again) must
// reach nobody until the player picks a row, as after a deletion.
void tell_gone(Model& m, const std::u16string& caption)
{
    tell(caption, user_gone_text);
    fill_list(m, chosen_row::none);
}

// What the player must be told of a change that was not made.
void tell_unmade(Model& m, user_change outcome, const std::u16string& caption)
{
    if (outcome == user_change::not_saved)
        tell_not_saved(caption);
    else if (outcome == user_change::gone)
        tell_gone(m, caption);
}

// The button shows its release before a dialog covers the screen.
void repaint_now(notus::ownerdraw::push_button& button)
{
    button.display().invalidate_now();
}

} // namespace

dialogs real_dialogs()
{
    dialogs d;
    d.edit_name = [](std::u16string& name, int prompt, const name_refusal& refuse) {
        editbox_dialog dialog(screens::current_host().main_frame());
        dialog.starting_text = name;
        dialog.prompt = ResourceManager::GetString(prompt);
        dialog.refusal = refuse;
        dialog.create();
        dialog.run_modal();
        name = dialog.form->text;
        return dialog.form->result;
    };
    d.confirm_delete = [] {
        return screens::ask_ok_cancel(ResourceManager::GetItemConfig(res::item::question_box).text,
                                      ResourceManager::GetItemConfig(res::item::question_text).text);
    };
    d.tell = [](const std::u16string& caption, int text) {
        ok_cancel_dialog notice;
        notice.caption = caption;
        notice.message = ResourceManager::GetString(text);
        notice.offer_cancel = false;
        notice.create();
        notice.run_modal();
    };
    return d;
}

dialogs& users_dialogs()
{
    static dialogs installed = real_dialogs();
    return installed;
}

std::u16string selected_list_item(const notus::ownerdraw::single_listbox_model& list)
{
    return *list.items[static_cast<std::size_t>(list.selected)];
}

void remove_list_item(notus::ownerdraw::single_listbox_model& list, int i)
{
    list.items.erase(list.items.begin() + i);
    if (list.selected == i)
        list.selected = -1;
    else if (list.selected > i)
        --list.selected; // the same user stays selected
    if (list.items.empty()) {
        list.selected = -1;
        list.first_visible = 0;
    }
}

namespace {
// The buttons, in the order of Model::buttons.
constexpr res::item_ref button_items[5] = {res::item::users_new_user, res::item::users_rename, res::item::users_delete,
                                           res::item::users_play_as, res::item::users_back};
} // namespace

Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>& frame)
{
    m.caption = m.template create_child<notus::ownerdraw::form_label>();
    for (auto& b : m.buttons)
        b = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::users_title, *m.caption);
    for (std::size_t i = 0; i < m.buttons.size(); ++i)
        screens::place_item(button_items[i], *m.buttons[i]);
    screens::place_form_background(*m.background, res::item::users_background);

    const ItemConfig& c = ResourceManager::GetItemConfig(res::item::users_names);
    m.users = std::make_shared<notus::ownerdraw::listbox_manager>(
        notus::ownerdraw::part_rect{c.left, c.top, c.right, c.bottom}, frame);
    notus::details::set_tab_and_order(m.users->list->window_object(), c);

    fill_list(m, chosen_row::playing_user);
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.users->list->window_object());
    return true;
}

bool ClickedStrategy::on_event(Model& m, notus::impl::ev_clicked& c)
{
    auto& list = m.users->list->model();
    auto& h = screens::current_host();
    std::size_t pressed = 0;
    while (pressed < m.buttons.size() && button_items[pressed].item() != c.id)
        ++pressed;
    const bool needs_selection = c.id != res::item::users_new_user.item() && c.id != res::item::users_back.item();
    if (pressed == m.buttons.size() || (needs_selection && !has_selection(list)))
        return true;
    auto& button = *m.buttons[pressed];
    switch (c.id) {
    case res::item::users_new_user.item(): {
        repaint_now(button);
        name_editor editor(new_user_prompt_text);
        data_objects::users::item_type added;
        const user_change outcome = player_data::add_user_with_editor(editor, added, h.user());
        if (outcome == user_change::made) {
            list.items.push_back(std::make_shared<std::u16string>(added.name));
            m.ids.push_back(added.id);
            m.users->list->update_model();
        }
        tell_unmade(m, outcome, ResourceManager::GetString(new_user_caption_text));
        break;
    }
    case res::item::users_rename.item(): {
        repaint_now(button);
        name_editor editor(rename_prompt_text, selected_list_item(list));
        std::u16string renamed;
        const user_change outcome =
            player_data::rename_user_with_editor(editor, selected_list_item(list), selected_id(m), renamed, h.user());
        if (outcome == user_change::made) {
            *list.items[static_cast<std::size_t>(list.selected)] = renamed;
            m.users->list->update_model();
        }
        tell_unmade(m, outcome, ResourceManager::GetString(rename_caption_text));
        break;
    }
    case res::item::users_delete.item(): {
        repaint_now(button);
        delete_question question;
        delete_user_request request(selected_list_item(list), true, selected_id(m));
        const player_data::session& playing = h.user().session;
        const auto held_before = std::make_pair(playing.id(), playing.name());
        delete_user_confirmed(request, h.user(), h.audio(), &question);
        // A user who is gone is no last user to keep.
        if (request.gone)
            tell_gone(m, delete_caption());
        else if (request.not_saved)
            tell_not_saved(delete_caption());
        else if (request.failed)
            tell(delete_caption(), last_user_text);
        else if (request.done)
            remove_row(m, list.selected, std::make_pair(playing.id(), playing.name()) != held_before);
        break;
    }
    case res::item::users_play_as.item(): {
        // The player stays here when the switch could not be made: the menu
        // would show the old user as if the new one played. Back leaves.
        const select_user_request request = list.selected == m.player_row
                                                ? select_user_request(select_user_request::player_tag{})
                                                : select_user_request(selected_list_item(list), selected_id(m));
        const user_change outcome = select_user(request, h.user(), h.audio());
        if (outcome == user_change::made)
            screens::post_show_menu();
        tell_unmade(m, outcome, ResourceManager::GetString(choose_user_caption_text));
        break;
    }
    case res::item::users_back.item():
        // Nothing to save: every change was written when it was made.
        screens::post_show_menu();
        break;
    }
    return true;
}

} // namespace UsersForm

bool commands::ShowUsersFormCommand::execute()
{
    auto& h = screens::current_host();
    h.make_current(std::make_shared<UsersForm::screen>(h.main_frame()));
    return true;
}

namespace screens {

void post_show_users()
{
    current_host().post([] { commands::ShowUsersFormCommand().execute(); });
}

} // namespace screens
