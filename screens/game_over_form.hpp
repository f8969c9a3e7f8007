#pragma once
// The game over screen (form 17): won or lost, the difficulty, the waves and
// the points, bonus, life bonus and their total, and the way on: to the
// hiscore table when the game entered it, otherwise to the menu.
#include "game/game_over.hpp"
#include "gui/controls/buttons.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <memory>
#include <vector>

namespace gameOverForm {

// The publish status: one line centred under the figures.
using centred_label = notus::view<
    notus::displays::virtual_window_label,
    std::tuple<common_controls_types::clip_paint_strategy, common_controls_types::form_label_paint_center_strategy>,
    notus::ownerdraw::label_model>;

class Model {
public:
    Model();
    virtual ~Model() = default;
    void set_result(const game_over_result& r);

    std::shared_ptr<notus::ownerdraw::push_button> go_on, publish;
    std::shared_ptr<notus::ownerdraw::form_label> title;
    // Captions and values in creation order: difficulty, waves, points, bonus, life bonus, total.
    std::vector<std::shared_ptr<notus::ownerdraw::form_label>> captions;
    std::vector<std::shared_ptr<notus::ownerdraw::label_right_text>> values;
    std::shared_ptr<centred_label> status;
    std::shared_ptr<screens::form_background> background;
    game_over_result result;
    int rank = -1;
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct ClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<Model, std::tuple<Create, ClickedStrategy>>;

} // namespace gameOverForm

namespace commands {
struct ShowGameOverFormCommand {
    explicit ShowGameOverFormCommand(const game_over_result& r) : result(r) {}
    bool execute();
    game_over_result result;
};
} // namespace commands
