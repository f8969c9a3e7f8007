#pragma once
// The tutorial's hint: a modal box over the game screen with a caption, the
// hint's text, an OK button and an arrow at the part of the screen the hint
// speaks of. The playback of a show-hint command runs it from inside the game
// screen's tick, so the game stands still until OK. Form 28 lays out the
// inside of the box; each hint has a form of its own whose box (rectangle and
// caption) and arrow (rectangle and its direction word UP, DOWN, LEFT or
// RIGHT) have the numbers of the first hint form's.
#include "game/replay.hpp"
#include "graphics/primitives.hpp"
#include "gui/common_strategies.hpp"
#include "gui/controls/button_models.hpp"
#include "gui/controls/buttons.hpp"
#include "gui/controls/text_box.hpp"
#include "gui/dialog.hpp"
#include "gui/dialog_parts.hpp"
#include "gui/view_manager.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

namespace game_dialog_form {

enum direction : int { up = 0, right = 1, down = 2, left = 3 };

// The direction a hint's arrow item names: the whole word, case-sensitive;
// anything else points right.
int direction_of(const std::u16string& word);

// Where the arrow's parts lie for a rectangle (l, t, r, b): the shaft is the
// middle third across, the head as long as the rectangle is wide (up, down)
// or high (left, right). A shaft whose corners cross (the head is longer than
// the rectangle) is empty and not drawn.
struct arrow_shape {
    int shaft_left, shaft_top, shaft_right, shaft_bottom;
    agg::point_d head[3];
    bool shaft_empty() const { return shaft_right < shaft_left || shaft_bottom < shaft_top; }
};
arrow_shape arrow_geometry(int direction, int l, int t, int r, int b);

struct arrow_model {
    int direction = right;
};

// Paints the arrow over the whole view in the hint's pale green.
void paint_arrow(const notus::gdi::paint_origin& device, int width, int height, int direction);

struct arrow_paint {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        paint_arrow(d, v.window_object().width(), v.window_object().height(), v.model().direction);
    }
};

// OK: the form hears the click first; when nobody handled it, the dialog's
// loop ends.
struct button_clicked {
    template <class V>
    bool on_event(V&, notus::impl::ev_clicked& c)
    {
        if (c.handled == 0)
            platform::post_quit_message(0);
        return true;
    }
};

using box_label_view =
    notus::view<notus::displays::virtual_window_label, std::tuple<common_controls_types::box_label_paint_strategy_>,
                notus::ownerdraw::label_model>;
using text_box_view =
    notus::view<notus::displays::virtual_window_nonfocusable,
                std::tuple<common_controls_types::clip_paint_strategy, notus::custom_texbox::textbox_paint_strategy,
                           notus::custom_texbox::simpletextbox_model_update_strategies>,
                notus::ownerdraw::textbox_model>;
using ok_button_view = notus::view<
    notus::displays::virtual_window,
    std::tuple<notus::ownerdraw::push_button_mouse_strategy, notus::ownerdraw::generate_buttonClicked_strategy,
               common_controls_types::button_paint_strategy, notus::ownerdraw::push_button_key_strategy,
               button_clicked>,
    notus::ownerdraw::push_button_model>;
using arrow_view = notus::view<notus::displays::virtual_window_label, std::tuple<arrow_paint>, arrow_model>;

struct rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class Model {
public:
    virtual ~Model() = default;

    // Moves the box to `r`; the text box keeps its margins to the box's left
    // and top edges and grows with the box, the button stays centred and keeps
    // its distance to the bottom edge.
    void place_at(const rect& r);
    // A new hint text, wrapped again to the text box's width.
    void set_text(const std::u16string& text);

    std::shared_ptr<box_label_view> box_label;
    std::shared_ptr<text_box_view> text_box;
    std::shared_ptr<ok_button_view> ok_button;
    std::shared_ptr<arrow_view> arrow;
};

// Builds the box from form 28 with the focus on OK.
struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

using form = notus::managers::view_manager<Model, std::tuple<Create>>;

} // namespace game_dialog_form

class game_dialog : public notus::impl::virtual_window_dialog {
public:
    // Builds the form from the fields below, in the dialog's own scope.
    void create() override;

    std::u16string caption;
    std::u16string hint_text;
    game_dialog_form::rect box;
    game_dialog_form::rect arrow;
    int direction = game_dialog_form::right;
    std::shared_ptr<game_dialog_form::form> form;
};

// Shows hint `text_id` in the box and arrow of hint form `form_id` until OK or
// the window's close, then has the whole window repainted at the next frame.
// A hint whose form items or text the resources do not hold is skipped. True
// when the hint was shown.
bool run_game_dialog(std::int32_t form_id, std::int32_t text_id);

namespace screens {

// The playback's hint dialog; the shell installs it with commands::set_hint_dialog.
class hint_dialog final : public commands::hint_dialog {
public:
    void run_game_dialog(std::int32_t form_id, std::int32_t text_id) override;
};

} // namespace screens
