#pragma once
// The users screen (form 11): every user of the users file in a list with the
// active one selected; new, rename, delete (after a question) and select,
// which makes the chosen user active and goes back to the menu, and Back,
// which goes back with the active user as it is. Each change is written to
// the users file at once; the list on the screen follows it.
#include "gui/controls/buttons.hpp"
#include "resource_manager/resource_names.hpp"
#include "gui/controls/list_box.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UsersForm {

class Model {
public:
    Model();
    virtual ~Model() = default;
    std::shared_ptr<notus::ownerdraw::form_label> caption;
    // New, rename, delete, select, back.
    std::array<std::shared_ptr<notus::ownerdraw::push_button>, 5> buttons;
    // Made on the main frame, not a child: its events stay its own.
    std::shared_ptr<notus::ownerdraw::listbox_manager> users;
    // The id of each row's user, row by row: a list may hold two users of
    // one name, and each action is for the user of the row chosen.
    std::vector<std::int32_t> ids;
    // The row that shows the player, -1 for none: Play as on it is for the
    // player wherever the list has her by then (a sync may have renumbered
    // her while the screen showed), not for the row's id and name.
    int player_row = -1;
    std::shared_ptr<screens::form_background> background;
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct ClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<Model, std::tuple<Create, ClickedStrategy>>;

// Why a name cannot be taken: the number of the text that says so, 0 when
// it can.
using name_refusal = std::function<int(const std::u16string& name)>;

// The modal questions the screen asks: a name (starting from `name`, with the
// prompt of text `prompt`, refusing what `refuse` refuses; true and the
// entered text on OK), whether to delete (true on OK) and a notice of text
// `text` under `caption` that only OK closes: the user-name editor and the
// ok/cancel dialog unless something else is put in their place.
struct dialogs {
    std::function<bool(std::u16string& name, int prompt, const name_refusal& refuse)> edit_name;
    std::function<bool()> confirm_delete;
    std::function<void(const std::u16string& caption, int text)> tell;
};
dialogs real_dialogs();
dialogs& users_dialogs();

// Prompts of the user-name editor.
constexpr int rename_prompt_text = res::text::rename_prompt;
constexpr int new_user_prompt_text = res::text::new_user_prompt;
constexpr int last_user_text = res::text::last_user_kept;
constexpr int name_taken_text = res::text::name_taken;
constexpr int user_gone_text = res::text::user_gone;
constexpr int users_not_saved_text = res::text::users_not_saved;
// Captions of the notices after a new user, a rename and a choice of user;
// those about deleting bear the delete question's own caption.
constexpr int new_user_caption_text = res::text::new_user_caption;
constexpr int rename_caption_text = res::text::rename_caption;
constexpr int choose_user_caption_text = res::text::choose_user_caption;

// The selected entry's text; the caller has checked the selection.
std::u16string selected_list_item(const notus::ownerdraw::single_listbox_model& list);
// Erases entry i; the selection goes when it was that entry, and an emptied
// list starts again at its top.
void remove_list_item(notus::ownerdraw::single_listbox_model& list, int i);

} // namespace UsersForm

namespace commands {

struct ShowUsersFormCommand {
    bool execute();
};

} // namespace commands

namespace screens {
void post_show_users();
} // namespace screens
