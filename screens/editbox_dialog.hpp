#pragma once
// The user-name editor (form 20): a prompt in the box's header band, a
// one-line entry, OK and Cancel. It names a new user (on the first start and
// on the users screen) and renames one. OK with a name that is empty once
// its surrounding spaces are gone is refused and the entry keeps the
// keyboard; a name keeps at most 30 UTF-16 units, cut between characters.
#include "gui/dialog.hpp"
#include "player_data/user_management.hpp"
#include "platform/window.hpp"
#include "screens/dialog_views.hpp"

#include <functional>
#include <memory>
#include <string>

namespace EditboxForm {

// The entry's keys (the control types, moves the caret and refuses control
// characters itself): Tab and Up go on to the buttons, Down and Shift+Tab
// back round.
// Return and Escape mean nothing here.
struct UpDownInTab {
    template <class V>
    bool on_event(V&, notus::impl::ev_key& k)
    {
        auto* s = notus::impl::details::display_scope::current();
        if (k.action != notus::impl::key_action::down || !s)
            return true;
        if (k.code == notus::impl::key_code::tab && platform::shift_held())
            s->focus_previous_group();
        else if (k.code == notus::impl::key_code::tab || k.code == notus::impl::key_code::up)
            s->focus_next_group();
        else if (k.code == notus::impl::key_code::down)
            s->focus_previous_group();
        return true;
    }
};

using entry_view = notus::view<notus::displays::virtual_window_editbox, std::tuple<UpDownInTab>, std::u16string>;

class Model {
public:
    virtual ~Model() = default;
    std::shared_ptr<screens::box_label> prompt;          // item 1
    std::shared_ptr<entry_view> entry;                   // item 4
    std::shared_ptr<screens::dialog_push_button> ok;     // item 2
    std::shared_ptr<screens::dialog_push_button> cancel; // item 3
    // The name as the dialog ended: trimmed and cut, also after Cancel.
    std::u16string text;
    // True once OK ended the dialog with a name.
    bool result = false;
    // The question the prompt asks, shown again once the player types after
    // a refusal has taken its place.
    std::u16string asked;
    bool refusal_shown = false;
    // Why a name cannot be taken, as the number of the text that says so in
    // the prompt's place; 0 lets it through. Empty names are refused anyway.
    std::function<int(const std::u16string& name)> refusal;
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct ButtonClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

// Typing in the entry after a refusal brings the question back.
struct PromptBackOnTyping {
    void on_event(Model& m, notus::impl::ev_state& s);
};

using form = notus::managers::view_manager<Model, std::tuple<Create, ButtonClickedStrategy, PromptBackOnTyping>>;

} // namespace EditboxForm

// Use: construct (its scope becomes current), set the starting text and the
// prompt, create, run_modal, read form->result and form->text, let it go.
class editbox_dialog : public notus::impl::virtual_window_dialog {
public:
    explicit editbox_dialog(std::shared_ptr<notus::displays::display> parent);
    void create() override;

    std::shared_ptr<notus::displays::display> parent;
    std::shared_ptr<EditboxForm::form> form;
    std::u16string starting_text;
    std::u16string prompt;
    // Handed to the form: see EditboxForm::Model::refusal.
    std::function<int(const std::u16string& name)> refusal;
};

namespace screens {

// Spaces at either end dropped, then at most 30 UTF-16 units without
// splitting a character.
std::u16string tidy_user_name(const std::u16string& typed);

// The editor as the player data's user operations ask for it (prompt text 401).
class user_name_editor_dialog final : public player_data::user_name_editor {
public:
    bool edit(std::u16string& name) override;
};

} // namespace screens
