#include "screens/game_form_board.hpp"

#include "game/game.hpp"
#include "player_data/user_management.hpp"
#include "screens/game_form.hpp"
#include "screens/host.hpp"

namespace GameForm {

void start_music_fade(std::optional<music_fade>& fade)
{
    const auto& o = screens::current_host().user().options;
    fade.emplace(o.sound ? o.music_volume : 0);
}

void step_music_fade(music_fade& fade)
{
    const auto s = fade.on_frame();
    if (s.set_volume)
        screens::current_host().set_music_volume(s.volume);
    if (s.stop_music)
        screens::current_host().stop_music();
}

void move_focus(board_key_result r)
{
    if (r == board_key_result::focus_previous_group)
        notus::impl::details::focus_previous_group_in_current_scope();
    else if (r == board_key_result::focus_next_group)
        notus::impl::details::focus_next_group_in_current_scope();
}

template <class V>
void board_state_stategy::on_event(V& v, ev_state& s)
{
    if (s.state == notus::impl::state_code::focus_gained)
        the_game().cursor.focused = true;
    else if (s.state == notus::impl::state_code::focus_lost)
        the_game().cursor.focused = false;
    else
        return;
    show_input(v);
}

template <class V>
void action_strategy::on_event(V& v, ev_tick&)
{
    if (fade)
        step_music_fade(*fade);
    auto& g = the_game();
    // An early call played back from the tutorial pays its bonus like the
    // player's own call, so the game screen says so as it would then.
    const bool playing = g.replay_playing;
    const int bonus = g.bonus;
    board_frame(g);
    if (playing && g.bonus > bonus && current_screen())
        current_screen()->show_bonus_message(g.bonus - bonus);
    if (!g.paused && g.creatures.live_count > 0) {
        // Walking creatures move in every step: no need to look closer.
        shown.reset();
        v.window_object().dirty = 1;
        return;
    }
    repaint_if_changed(v.window_object());
}

void action_strategy::repaint_if_changed(notus::impl::details::winobj_virtual_window& w)
{
    const std::uint64_t look = board_look(the_game());
    if (shown != look) {
        shown = look;
        w.dirty = 1;
    }
}

// The game screen and the replay screen show this board.
template void board_state_stategy::on_event<game_board_view>(game_board_view&, ev_state&);
template void action_strategy::on_event<game_board_view>(game_board_view&, ev_tick&);
template void board_state_stategy::on_event<replay_board_view>(replay_board_view&, ev_state&);
template void action_strategy::on_event<replay_board_view>(replay_board_view&, ev_tick&);

} // namespace GameForm
