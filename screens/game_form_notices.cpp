/*
 * Both notices share one message window: each call overwrites its text and colour, restarts its
 * fade, shows it and marks it for repainting.
 */
#include "screens/game_form_notices.hpp"

#include "screens/game_actions.hpp"
#include "screens/game_form.hpp"

namespace GameForm {

void Model::show_bonus_message(int seconds)
{
    set_message(message_window->model(), bonus_message(bonus_caption, seconds), bonus_colour);
    show(message_window);
    message_window->window_object().dirty = 1;
}

void Model::show_blocked_notice()
{
    set_message(message_window->model(), blocked_caption, blocked_colour);
    show(message_window);
    message_window->window_object().dirty = 1;
}

} // namespace GameForm
