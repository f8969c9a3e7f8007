#pragma once
// The first start's messages (form 27): a box with a caption and a few
// wrapped lines, drawn over the start-up background while the skin loads
// for the first time. It takes no input and runs no loop: each message is a
// form made, painted once and let go; its pixels stay on the window until
// the next message or the next screen paints over them.
#include "gui/controls/text_box.hpp"
#include "screens/dialog_views.hpp"

#include <memory>
#include <string>
#include <vector>

namespace commands::first_start_dialog {

// The simple text box: wrapped lines, no scroll bar, never focused.
using text_view = notus::view<notus::displays::virtual_window_nonfocusable,
                              std::tuple<notus::custom_texbox::textbox_paint_strategy,
                                         notus::custom_texbox::simpletextbox_model_update_strategies>,
                              notus::ownerdraw::textbox_model>;

class model {
public:
    virtual ~model() = default;
    std::shared_ptr<screens::box_label> caption; // the box
    std::shared_ptr<text_view> text;
};

// Places the box and the text box from form 27, the text box wrapping the
// item's own text until the caller gives it the message.
struct create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

using form = notus::managers::view_manager<model, std::tuple<create>>;

} // namespace commands::first_start_dialog

namespace screens {

struct first_start_message {
    std::u16string caption;
    std::vector<std::u16string> lines; // the body as wrapped to the box
};

// Copies the start-up background onto the screen, then paints the message of
// texts `caption` and `text` (its body) over it into the window at once, in a
// display scope of its own. Returns what it showed.
first_start_message show_first_start_text(int caption, int text,
                                          const std::shared_ptr<notus::displays::display>& parent);

} // namespace screens
