#pragma once
// The replay screen (form 10 beside the game screen's board): a stored
// hiscore game plays again through the game singleton, with exit, pause, play
// and fast. The screen shows the board, its head-up values, the next wave's
// picture and the waves coming after it, as the game screen does; the game
// behind it outlives the screen and is left paused.
#include "game/commands.hpp"
#include "gui/controls/buttons.hpp"
#include "gui/view_manager.hpp"
#include "screens/game_form_board.hpp"
#include "screens/game_form_buttons.hpp"
#include "screens/game_form_common.hpp"
#include "screens/game_form_notices.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace replay_game_form {

// The next-level button's picture: shown, never clickable.
using next_level_label = notus::view<notus::displays::virtual_window_label,
                                     std::tuple<GameForm::clip, GameForm::next_level_push_button_paint>,
                                     notus::ownerdraw::push_button_model>;

class model {
public:
    model() = default;
    // Leaves the game paused, whichever way the screen goes.
    virtual ~model();
    model(const model&) = delete;
    model& operator=(const model&) = delete;

    // The game screen's opening reveal: it paints the window's background
    // behind the board and opens the paint clip, whichever screen came before.
    std::shared_ptr<GameForm::start_label_view> start_label;
    std::shared_ptr<notus::ownerdraw::push_button> exit_button;
    // Items 2, 3 and 4: pause, play, fast.
    std::array<std::shared_ptr<notus::ownerdraw::glyph_button>, 3> speed_buttons;
    std::shared_ptr<GameForm::replay_board_view> board;
    std::shared_ptr<next_level_label> next_level;
    std::shared_ptr<GameForm::coming_waves_view> coming_waves;
    int difficulty = 0;          // the hiscore table the exit goes back to
    std::int32_t file_index = 0; // and the entry it highlights there
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct ClickedStrategy {
    bool on_event(model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<model, std::tuple<Create, ClickedStrategy>>;

// A stored replay as read from its file. Usable when it gave at least one
// command and no damaged word: a replay that stops at damage would go on live
// in the middle of a game the player did not play.
struct stored_replay {
    commands::command_list commands;
    std::int32_t header = 0;
    processor::read_status status;
    bool usable() const { return status.complete && !commands.empty(); }
};
stored_replay read_stored_replay(int difficulty, std::int32_t file_index);

} // namespace replay_game_form

namespace commands {

// Shows the replay of a hiscore entry. A replay file that cannot be used is
// refused with a message and nothing changes; a game in progress is ended
// only when the player confirms. The speed is applied when the replay starts.
struct ShowReplayGameFormCommand {
    std::int32_t file_index = 0;
    int difficulty = 0;
    bool fast = false;
    bool execute();
};

} // namespace commands
