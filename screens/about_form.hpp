#pragma once
// The about screen (form 14): the program's name, version, maker and support
// address in a scrolling text box, and the way back to the menu. Its click
// strategy, the "back to the menu", serves the hiscore screen too.
#include "gui/controls/buttons.hpp"
#include "gui/controls/text_box.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <memory>
#include <string>

namespace aboutform {

// The text the box shows, from the four texts of the resources and the
// support address. Lines end with LF CR: the box ends a line at CR and skips
// the LF, so the pieces read the same however the texts are worded.
std::u16string about_text(const std::u16string& support_address);

// The maker's support e-mail address, shown by the about screen. A setting of
// the program: VARNHOLT_SUPPORT_ADDRESS when that is set to clean UTF-8 (read on
// first use), else a neutral address that reaches no one.
const std::u16string& support_address();
void set_support_address(const std::u16string& address);

class Model {
public:
    Model();
    virtual ~Model() = default;
    std::shared_ptr<notus::ownerdraw::form_label> caption;
    std::shared_ptr<notus::ownerdraw::textbox_manager> text;
    std::shared_ptr<notus::ownerdraw::push_button> back;
    std::shared_ptr<screens::form_background> background;
};

struct Create_s {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>& frame);
};

// The back button of that number goes back to the menu; every click passes
// on to later strategies.
template <std::int32_t back_item>
struct back_to_menu {
    template <class M>
    bool on_event(M&, notus::impl::ev_clicked& c)
    {
        if (c.id == back_item)
            screens::post_show_menu();
        return true;
    }
};

using screen = notus::managers::view_manager<Model, std::tuple<Create_s, back_to_menu<res::item::about_back.item()>>>;

} // namespace aboutform

namespace commands {
struct ShowAboutFormCommand {
    bool execute();
};
} // namespace commands

namespace screens {
void post_show_about();
} // namespace screens
