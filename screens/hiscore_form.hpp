#pragma once
// The hiscore screen (form 18): the table of one difficulty as ten rows of
// rank, name and score, a combo box that chooses the difficulty, the web
// hiscore page and the way back to the menu. A click on a row opens the
// stored board of that entry.
#include "gui/controls/buttons.hpp"
#include "gui/controls/list_box.hpp"
#include "gui/view_manager.hpp"
#include "screens/about_form.hpp"
#include "screens/screen_commands.hpp"

#include <memory>
#include <string>
#include <vector>

namespace hiscore_form {

// A row: a push button whose clicks carry the first row's item number plus
// its row index.
struct hiscore_model : notus::ownerdraw::push_button_model {
    std::u16string name;
    int rank = 0;
    int score = 0;
    bool highlight = false;
};

// "rank. name", the row's left text.
std::u16string row_caption(const hiscore_model& m);

// The row's look: a grey band (a tinted one when highlighted), "rank. name"
// at the left, the score at the right, the focus frame around the text. The
// name ends at least `name_score_gap` pixels before the score.
constexpr int name_score_gap = 8;
void paint_row(const notus::gdi::paint_origin& d, int w, int h, const hiscore_model& m, bool focused);

struct hiscore_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        paint_row(d, w.width(), w.height(), v.model(), w.focused != 0);
    }
};

using row_view = notus::view<
    notus::displays::virtual_window,
    std::tuple<notus::ownerdraw::push_button_mouse_strategy, notus::ownerdraw::generate_buttonClicked_strategy,
               common_controls_types::clip_paint_strategy, hiscore_paint_strategy,
               notus::ownerdraw::push_button_key_strategy, notus::common_key_strategy::UpDownInGroupLeftRightInTab>,
    hiscore_model>;

constexpr int row_count = 10;
// No difficulty shown yet: the first show_difficulty always fills the rows.
constexpr int no_difficulty = 4;

class model {
public:
    model();
    virtual ~model() = default;
    model(const model&) = delete;
    model& operator=(const model&) = delete;

    // Fills the rows from the table of the difficulty; the one already shown
    // is left as it is. Also what choosing in the combo box does.
    void show_difficulty(unsigned int difficulty);

    std::shared_ptr<notus::ownerdraw::form_label> heading;
    std::shared_ptr<notus::ownerdraw::push_button> back;
    std::shared_ptr<notus::ownerdraw::push_button> web;
    std::shared_ptr<notus::ownerdraw::combo_box> difficulties;
    std::shared_ptr<notus::ownerdraw::label_right_text> right_label;
    std::shared_ptr<screens::form_background> background;
    std::vector<std::shared_ptr<row_view>> rows;
    int shown_difficulty = no_difficulty;
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>& frame);
};

// Rows open their entry's map; the web button the web page of the shown
// difficulty.
struct ClickedStrategy {
    bool on_event(model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<
    model, std::tuple<Create, aboutform::back_to_menu<res::item::hiscores_back.item()>, ClickedStrategy>>;

} // namespace hiscore_form

namespace commands {
// The table of a difficulty, with one row (0 to 9) highlighted or none (-1).
struct ShowHiScoreFormCommand {
    int row = -1;
    int difficulty = 0;
    bool execute();
};
} // namespace commands

namespace screens {
void post_show_hiscores(int difficulty, int row = -1);
} // namespace screens
