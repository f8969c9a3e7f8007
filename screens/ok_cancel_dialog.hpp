#pragma once
// A modal question with OK and Cancel (form 15): the caption in the box's
// header band, the message below it. It asks before a user is deleted,
// before a replay ends a game in progress, and whether to fetch a newer
// version; without Cancel it tells that a replay could not be read. OK has the focus when it opens; there is no key of
// its own for Cancel. Closing the window ends it unconfirmed, and then the program.
#include "gui/dialog.hpp"
#include "screens/dialog_views.hpp"

#include <memory>
#include <string>

namespace OkCancelForm {

class Model {
public:
    virtual ~Model() = default;
    std::shared_ptr<screens::box_label> box;               // item 1
    std::shared_ptr<screens::question_push_button> ok;     // item 2
    std::shared_ptr<screens::question_push_button> cancel; // item 3
    std::shared_ptr<notus::ownerdraw::label> message;      // item 4
    // True once OK ended the dialog.
    bool result = false;
};

// Makes OK, Cancel, the box and the message, places them from form 15 and
// focuses OK.
struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

// Any button ends the dialog's loop; OK (item 2) confirms first.
struct ButtonClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

using form = notus::managers::view_manager<Model, std::tuple<Create, ButtonClickedStrategy>>;

} // namespace OkCancelForm

// Use: construct (its scope becomes current), set caption and message,
// create, run_modal, read result(), let it go.
class ok_cancel_dialog : public notus::impl::virtual_window_dialog {
public:
    // Built on the screens' main frame.
    ok_cancel_dialog();
    explicit ok_cancel_dialog(std::shared_ptr<notus::displays::display> parent);

    void create() override;
    // True when OK ended the dialog; false before it was created.
    bool result() const { return form && form->result; }

    std::u16string caption;
    std::u16string message;
    // False makes a notice: Cancel is hidden and only OK closes it.
    bool offer_cancel = true;
    std::shared_ptr<OkCancelForm::form> form;

private:
    std::shared_ptr<notus::displays::display> parent_;
};

namespace screens {

// Asks the question in an ok/cancel dialog over the current screen; true for OK.
bool ask_ok_cancel(const std::u16string& caption, const std::u16string& message);

} // namespace screens
