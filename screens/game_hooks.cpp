/*
 * Passes the game's requests on to the current host, the main window or the current game screen.
 * The two requests for the game screen itself do nothing when there is none.
 */
#include "screens/game_hooks.hpp"

#include "gui/app.hpp"
#include "screens/game_form.hpp"
#include "player_data/user_management.hpp"
#include "screens/host.hpp"
#include "screens/screen_commands.hpp"

namespace screens {

void game_hooks::play_effect(int sound)
{
    current_host().play_effect(sound);
}

void game_hooks::post_code(int code)
{
    // Without a game screen there is nobody to tell.
    auto* target = current_host().game_event_target();
    if (!target)
        return;
    // Posting queues the code, so it is not handled inside the game's own call. The code and the
    // target's address travel as the message's two parameters.
    platform::post_message(notus::impl::details::application().main_window(), platform::msg::user_event,
                           static_cast<platform::wparam>(code), reinterpret_cast<platform::lparam>(target));
}

void game_hooks::show_blocked_notice()
{
    if (auto* s = GameForm::current_screen())
        s->show_blocked_notice();
}

void game_hooks::hide_upgrade_button()
{
    if (auto* s = GameForm::current_screen())
        s->hide_upgrade_button();
}

void game_hooks::mark_window_dirty()
{
    // Without a back buffer there is no size to mark, so the request is dropped.
    if (const auto& b = notus::impl::details::back_buffer())
        notus::impl::details::invalidate_rect({0, 0, b->width(), b->height()});
}

void game_hooks::post(const game_over_result& result)
{
    post_show_game_over(result);
}

std::u16string game_hooks::player_name() const
{
    return current_host().user().session.name();
}

} // namespace screens
