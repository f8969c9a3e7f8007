#pragma once
// The language dialog (form 23): a combo box of the resources' language
// codes with the current one chosen, OK and, when the caller allows it,
// Cancel. Choosing only changes the combo box; OK with another language
// shows the wait notice while the texts and layouts are loaded again for
// it and stores it in the active user's options.
#include "gui/controls/list_box.hpp"
#include "gui/dialog.hpp"
#include "screens/dialog_views.hpp"

#include <memory>
#include <string>

namespace commands {

// The request handed to the language dialog: cancel allowed (in) and whether
// the language changed (out).
class LanguageChangeCommand {
public:
    LanguageChangeCommand(bool cancel_allowed_ = false) : cancel_allowed(cancel_allowed_) {}
    virtual ~LanguageChangeCommand() = default;
    bool cancel_allowed = false;
    bool changed = false;
};

} // namespace commands

namespace change_language_dialog {

class Model {
public:
    explicit Model(std::u16string current_language) : current(std::move(current_language)) {}
    virtual ~Model();
    std::shared_ptr<screens::box_label> caption;            // item 1
    std::shared_ptr<screens::dialog_push_button> ok;        // item 3
    std::shared_ptr<screens::dialog_push_button> cancel;    // item 4
    std::shared_ptr<notus::ownerdraw::combo_box> combo_box; // item 5
    // True once OK ended the dialog.
    bool accepted = false;
    std::u16string current;
};

// The caption, the buttons, the combo box filled with the language codes
// and the current one chosen (the first when none matches); OK focused.
struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>& parent);
};

struct ButtonClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

using form = notus::managers::view_manager<Model, std::tuple<Create, ButtonClickedStrategy>>;

} // namespace change_language_dialog

class change_language_dialog_type : public notus::impl::virtual_window_dialog {
public:
    change_language_dialog_type(std::shared_ptr<notus::displays::display> parent, std::u16string current_language,
                                bool cancel_allowed);
    ~change_language_dialog_type() override;
    // Builds the form; without Cancel its button goes at once.
    void create() override;

    std::shared_ptr<change_language_dialog::form> form;
    bool cancel_allowed = false;

private:
    std::shared_ptr<notus::displays::display> parent_;
    std::u16string current_;
    agg::rect_i clip_before_;
};

// Shows the dialog on the screens' main frame for the active user's
// language. True when OK was pressed on a language (also the current one);
// false for Cancel, a closed window, or OK with no language to offer. The
// request's changed flag says whether the language was switched.
bool show_change_language_dialog(commands::LanguageChangeCommand& request);
