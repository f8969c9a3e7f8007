/*
 * Turns a stored command file into a running replay and builds the screen around it.
 * ShowReplayGameFormCommand reads the file, asks about a game in progress, makes the screen
 * current, then hands the commands to the processor's state and starts playback. ClickedStrategy
 * steers that same game through its paused and fast_replay flags. Everything that can refuse the
 * replay comes before the first change to the game.
 */
#include "screens/replay_form.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/game.hpp"
#include "game/replay.hpp"
#include "platform/folders.hpp"
#include "player_data/hiscore_table.hpp"
#include "screens/glyph_ids.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/host.hpp"
#include "screens/ok_cancel_dialog.hpp"
#include "screens/screen_commands.hpp"

namespace replay_game_form {

namespace {

constexpr int caption_text = res::text::replay_caption;
constexpr int abandon_game_text = res::text::replay_abandons_game;
constexpr int unreadable_text = res::text::replay_unreadable;

} // namespace

namespace {

// The shared question box; with `offer_cancel` false a notice that only OK closes.
bool ask(const std::u16string& caption, const std::u16string& message, bool offer_cancel)
{
    ok_cancel_dialog d;
    d.caption = caption;
    d.message = message;
    d.offer_cancel = offer_cancel;
    d.create();
    d.run_modal();
    return d.result();
}

} // namespace

namespace {

// The row of the entry whose replay this is, so the list comes back with it
// highlighted; -1 when the table no longer holds it.
int hiscore_row_of(int difficulty, std::int32_t file_index)
{
    // Loads the table afresh and counts in the order of its records, so the third entry gives 2.
    // The file index alone decides the match; the score plays no part.
    hiscore_table table(difficulty);
    table.load(board_state().margin);
    int row = 0;
    for (const auto& [score, entry] : table.records) {
        if (entry.file_index == file_index)
            return row;
        ++row;
    }
    return -1;
}

} // namespace

// Goes through registered() and its null check, so the screen can also go when no game is
// registered.
model::~model()
{
    if (auto* g = game_object::game::registered())
        g->paused = true;
}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.next_level = m.template create_child<next_level_label>();
    screens::place_item(res::item::game_next_wave, *m.next_level);
    // The game screen's own strip of coming waves, beside the next wave.
    m.coming_waves = m.template create_child<GameForm::coming_waves_view>();
    screens::place_item(res::item::game_coming_waves, *m.coming_waves);

    m.exit_button = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::replay_back, *m.exit_button);
    // Index i pairs speed_buttons with replay_buttons, so the two must keep one order. The id that
    // place_item sets is what ClickedStrategy later tells the buttons apart by.
    for (std::size_t i = 0; i < m.speed_buttons.size(); ++i) {
        auto button = m.template create_child<notus::ownerdraw::glyph_button>();
        const screens::glyph::placed_button& b = screens::glyph::replay_buttons[i];
        screens::place_item(b.item, *button);
        button->model().glyph = b.faces.face;
        button->model().pressed_glyph = b.faces.pressed;
        m.speed_buttons[i] = button;
    }

    m.board = m.template create_child<GameForm::replay_board_view>();
    // Only position, tab and order index come from the item. The size follows the grid: 10 columns
    // with a cell size of 20 would give a width of 200, whatever the item's right edge says.
    const ItemConfig& board_item = ResourceManager::GetItemConfig(res::item::game_board);
    auto& w = m.board->window_object();
    w.move_to(board_item.left, board_item.top);
    m.board->display().resize_and_notify(board_state().columns * board_state().cell_size,
                                         board_state().rows * board_state().cell_size);
    w.tab_index = board_item.tab_index;
    w.order_index = board_item.order_index;
    w.z_key = 5;
    auto* scope = notus::impl::details::display_scope::current();
    if (scope) {
        scope->sort_tab_order();
        scope->sort_z_order();
    }

    // Covers the whole window at z key 25, against the board's 5. The second z sort is needed
    // because the first ran before this view was made.
    m.start_label = std::make_shared<GameForm::start_label_view>();
    const ItemConfig& whole = ResourceManager::GetItemConfig(res::item::window_whole);
    m.start_label->window_object().move_to(0, 0);
    m.start_label->display().resize_and_notify(whole.right - whole.left, whole.bottom - whole.top);
    m.start_label->window_object().z_key = 25;
    if (scope)
        scope->sort_z_order();

    GameForm::the_game().paused = false;
    if (scope)
        scope->set_focus(&m.exit_button->window_object());
    return true;
}

bool ClickedStrategy::on_event(model& m, notus::impl::ev_clicked& c)
{
    auto& g = GameForm::the_game();
    switch (c.id) {
    case res::item::replay_back.item():
        g.reset();
        screens::post_show_hiscores(m.difficulty, hiscore_row_of(m.difficulty, m.file_index));
        break;
    // Pausing leaves fast_replay alone while Play clears it, so a fast replay that was paused goes
    // on at normal speed with Play.
    case res::item::replay_pause.item():
        g.paused = true;
        break;
    case res::item::replay_play.item():
        g.paused = false;
        g.fast_replay = false;
        break;
    case res::item::replay_fast.item():
        g.paused = false;
        g.fast_replay = true;
        break;
    default:
        break;
    }
    return true;
}

stored_replay read_stored_replay(int difficulty, std::int32_t file_index)
{
    stored_replay r;
    r.status = processor::read_command_file(get_settings_folder() + replay_file_name(difficulty, file_index),
                                            board_state().margin, r.commands, r.header);
    return r;
}

} // namespace replay_game_form

bool commands::ShowReplayGameFormCommand::execute()
{
    auto& g = GameForm::the_game();
    // Read before anything changes: a file that cannot be played must leave
    // the screen on display and a game in progress with its own recording.
    auto replay = replay_game_form::read_stored_replay(difficulty, file_index);
    if (!replay.usable()) {
        if (!replay.status.error.empty())
            std::fprintf(stderr, "%s: %s\n",
                         platform::shown_path(
                             platform::to_path(get_settings_folder() + replay_file_name(difficulty, file_index)))
                             .c_str(),
                         replay.status.error.c_str());
        replay_game_form::ask(ResourceManager::GetString(replay_game_form::caption_text),
                              ResourceManager::GetString(replay_game_form::unreadable_text), false);
        return false;
    }
    // With no game started the question is skipped. Cancel returns with that game untouched and
    // drops the commands just read.
    if (g.game_started && !replay_game_form::ask(ResourceManager::GetString(replay_game_form::caption_text),
                                                 ResourceManager::GetString(replay_game_form::abandon_game_text), true))
        return false;

    auto& h = screens::current_host();
    auto s = std::make_shared<replay_game_form::screen>(h.main_frame());
    s->difficulty = difficulty;
    s->file_index = file_index;
    // The screen before (the hiscore map with its own draw list) goes here,
    // so the game's draw list is the global one again for the reset.
    h.make_current(s);

    if (g.game_started)
        g.reset();
    g.difficulty = difficulty;
    // Only 0 to 5 choose a wave block; with 6, say, the block chosen before would stay.
    if (difficulty >= 0 && difficulty <= 5)
        g.select_wave_block(difficulty);
    g.replay_playing = true;
    g.started_as_playback = true;
    // The list is moved, so replay.commands must not be used from here on. List and header are
    // both set before start_playback runs.
    processor::state().record_list = std::move(replay.commands);
    processor::state().file_header = replay.header;
    commands::start_playback();
    g.fast_replay = fast;
    // Must follow make_current: a replay screen that is replaced there pauses the game in its
    // model's destructor.
    g.paused = false;
    return true;
}

namespace screens {

void post_show_replay(int difficulty, std::int32_t file_index, bool fast)
{
    // The command's fields start with file_index, then difficulty, the reverse of this function's
    // parameters. Both are integers, so a swap would compile unnoticed.
    current_host().post([=] { commands::ShowReplayGameFormCommand{file_index, difficulty, fast}.execute(); });
}

} // namespace screens
