#pragma once
// The options screen (form 16): sound on or off, the music and effects
// volumes, the language, and the way back to the menu. Every change goes into
// the active user's options at once and reaches the audio engine at once; the
// options are written with the user's settings at shut-down or a change of user.
#include "gui/controls/buttons.hpp"
#include "gui/controls/paints.hpp"
#include "gui/controls/scroll_bar.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <memory>

namespace OptionsForm {

// The sliders run over 64 units with a page of 4: positions 0 to 60.
constexpr int slider_maximum = 64;
constexpr int slider_page = 4;

struct label_paint {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        notus::ownerdraw::looks::options_label(d, v.window_object().width(), v.window_object().height(),
                                               v.model().caption);
    }
};

using options_label = notus::view<notus::displays::virtual_window_nonfocusable,
                                  std::tuple<common_controls_types::clip_paint_strategy, label_paint>,
                                  notus::ownerdraw::push_button_model>;

class Model {
public:
    Model();
    virtual ~Model() = default;
    std::shared_ptr<notus::ownerdraw::form_label> form_label;
    std::shared_ptr<options_label> music_label;
    std::shared_ptr<options_label> effects_label;
    std::shared_ptr<notus::ownerdraw::push_button> back;
    std::shared_ptr<notus::ownerdraw::push_button> language;
    std::shared_ptr<notus::ownerdraw::slider_view> music;
    std::shared_ptr<notus::ownerdraw::slider_view> effects;
    std::shared_ptr<notus::ownerdraw::checkbox> sound;
    std::shared_ptr<screens::form_background> background;
    // The sliders report their first placing too; only the player's moves count.
    bool built = false;
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

// Back (item 3) goes to the menu.
struct back_ClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

// Either slider moved: both volumes are taken and applied.
struct slider_manager_button_clicked_strategy {
    bool on_event(Model& m, notus::impl::ev_scroll& s);
};

// The sound check box (item 2) and the language button (item 9).
struct checkbox_ClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<
    Model, std::tuple<Create, back_ClickedStrategy, slider_manager_button_clicked_strategy, checkbox_ClickedStrategy>>;

// A stored volume as a slider can show it: 0 to 60.
int slider_position(int volume);

} // namespace OptionsForm

namespace commands {

struct ShowOptionsFormCommand {
    bool execute();
};

} // namespace commands

namespace screens {
void post_show_options();
} // namespace screens
