#pragma once
// Publishing a finished game from the game over screen: a modal dialog (form 9)
// shows the player's name and asks for a group (the box takes at most
// max_group_name_length units, as the name's), then the game goes to the
// maker's server while a wait notice stays on the screen.
#include "game/game_over.hpp"
#include "resource_manager/resource_names.hpp"
#include "gui/controls/buttons.hpp"
#include "gui/dialog.hpp"
#include "gui/display.hpp"
#include "gui/view_manager.hpp"
#include "platform/window.hpp"
#include "screens/dialog_views.hpp"

#include <memory>
#include <string>
#include <tuple>

// One publish of a finished game, built by the game over screen.
struct publish_request {
    bool sent = false;     // the player confirmed and the upload was made
    bool accepted = false; // the server's whole answer was "ok\n"
    std::u16string name;
    std::u16string group_text;
    game_over_result result;
};

namespace publish_score {

// Texts of the dialog beside its form's own.
constexpr int refused_text = res::text::refused_name_or_group; // a name or group that cannot be sent

struct editbox_model {
    std::u16string text;
    std::int32_t item_id = 0;
};

// The group box's keys: Tab and Up go on to the buttons' group, Down and
// Shift+Tab back.
// The other keys stay with the text-entry control.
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

using edit_box = notus::view<notus::displays::virtual_window_editbox, std::tuple<UpDownInTab>, editbox_model>;
struct model {
    std::shared_ptr<screens::box_label> box;
    std::shared_ptr<notus::ownerdraw::boxed_text> name_box;
    std::shared_ptr<edit_box> edit;
    std::shared_ptr<notus::ownerdraw::form_label> name_caption, group_caption;
    std::shared_ptr<screens::question_push_button> publish, cancel;
    std::u16string name;
    std::u16string group_text;
    bool result = false; // Publish was pressed with texts that can be sent
};

struct create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

// Publish takes the group box's text as it stands (an emptied box means no
// group). A name or group that holds control characters or is not whole
// UTF-16 cannot be sent: the dialog then stays open and says so. Cancel, and
// Publish with texts that can be sent, end the dialog.
struct ButtonClickedStrategy {
    bool on_event(model& m, notus::impl::ev_clicked& c);
};

using form = notus::managers::view_manager<model, std::tuple<create, ButtonClickedStrategy>>;

} // namespace publish_score

class publish_score_dialog : public notus::impl::virtual_window_dialog {
public:
    explicit publish_score_dialog(std::shared_ptr<notus::displays::display> display) : display_(std::move(display)) {}
    void create() override;

    std::shared_ptr<publish_score::form> form;
    std::u16string name;
    std::u16string group_text;

private:
    std::shared_ptr<notus::displays::display> display_;
};

// Runs the dialog; on confirmation shows the wait notice, uploads the game
// and fills the request's texts and flags. Cancel leaves the request's texts
// as they were and sends nothing.
void run_publish_dialog(publish_request& request);
