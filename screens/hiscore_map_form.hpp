#pragma once
// The hiscore map: the final board of one stored hiscore game, its towers
// where they stood at the end at their stored levels, with the way back to
// the table and the buttons that replay the game at normal or fast speed.
// No game runs here: the towers live in a draw list of the screen's own,
// which stands in for the game's while the screen lives.
#include "game/draw_list.hpp"
#include "gui/controls/buttons.hpp"
#include "gui/view_manager.hpp"
#include "player_data/hiscore_table.hpp"
#include "screens/game_form.hpp"
#include "screens/screen_commands.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace hiscore_map_form {

// Which outline the board shows: one entrance for difficulty 0, two above.
struct board_model {
    int difficulty = 0;
};

// The background, the walls of the difficulty's outline and the screen's drawables.
void paint_board(const notus::gdi::paint_origin& d, int w, int h, int difficulty);

struct board_paint_strategy {
    template <class V>
    void on_event(V& v, notus::impl::ev_paint& p)
    {
        const notus::gdi::device d(p.target, p.origin_x, p.origin_y);
        const auto& w = v.window_object();
        paint_board(d, w.width(), w.height(), v.model().difficulty);
    }
};

using board_view =
    notus::view<notus::displays::virtual_window_nonfocusable,
                std::tuple<common_controls_types::clip_paint_strategy, board_paint_strategy>, board_model>;

// The drawable a stored tower shows as, at its cell and level (clamped to
// the levels there are), facing a decorative angle; nothing for an unknown
// kind or a cell off the board.
std::shared_ptr<draw::tower_base> make_stored_tower(const tower_entry& t, int angle);

class model {
public:
    model() = default;
    virtual ~model();
    model(const model&) = delete;
    model& operator=(const model&) = delete;

    // First, so it outlives the views: installed while the screen lives.
    draw::scoped_draw_list own_list;
    std::shared_ptr<notus::ownerdraw::push_button> back;
    // Items (10, 2) to (10, 4): no action here, replay, replay fast.
    std::array<std::shared_ptr<notus::ownerdraw::glyph_button>, 3> glyphs;
    std::shared_ptr<board_view> board;
    std::shared_ptr<GameForm::start_label_view> start_label = std::make_shared<GameForm::start_label_view>();
    int difficulty = 0;
    int entry_index = 0;
    std::int32_t file_index = 0;
    // Whether the table held the entry; without it the replay buttons do nothing.
    bool entry_found = false;
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct ClickedStrategy {
    bool on_event(model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<model, std::tuple<Create, ClickedStrategy>>;

// Reads the entry's table and puts its towers on the screen's board.
void build_hiscore_map_board(model& m, int entry_index, int difficulty);

} // namespace hiscore_map_form

namespace commands {
struct ShowHiScoreMapFormCommand {
    int entry_index = 0;
    int difficulty = 0;
    bool execute();
};
} // namespace commands

namespace screens {
void post_show_hiscore_map(int difficulty, int row);
} // namespace screens
