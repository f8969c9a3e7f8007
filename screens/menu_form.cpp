/*
 * Shows the main menu and turns its clicks into the next step. ShowMenuFormCommand builds the
 * screen on the host's main frame and makes it current; on_create fills the model with the
 * player's name and the buttons; on_event later matches a click's id against the same layout
 * items. Clicks build no screen themselves, they go through the post_show functions.
 */
#include "screens/menu_form.hpp"

#include "game/game.hpp"
#include "platform/window.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"
#include "screens/about_form.hpp"
#include "screens/game_start.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/host.hpp"
#include "screens/options_form.hpp"
#include "screens/users_form.hpp"

namespace menuform {

namespace {
// The buttons, in the order of Model::buttons.
constexpr res::item_ref button_items[8] = {res::item::menu_users,    res::item::menu_play,    res::item::menu_new_game,
                                           res::item::menu_hiscores, res::item::menu_options, res::item::menu_help,
                                           res::item::menu_about,    res::item::menu_quit};
} // namespace

// The background must exist before on_create runs, which dereferences it at once.
Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool CreateStrategy::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    screens::place_form_background(*m.background, res::item::menu_background);
    m.user_name = m.template create_child<notus::ownerdraw::boxed_text>();
    screens::place_item(res::item::menu_player, *m.user_name);
    // The player whose settings the run holds, who plays the next game: a
    // list another program put in place may name someone else active.
    const std::u16string& playing = screens::current_host().user().session.name();
    // An empty session name falls back to the active user of the stored list.
    m.user_name->model().text = playing.empty() ? data_objects::user_names().active_user_name() : playing;
    // One index walks both arrays: i = 1 takes menu_play from button_items and fills buttons[1].
    // If buttons grew alone, the loop would read past the end of button_items, so change both
    // together.
    for (std::size_t i = 0; i < m.buttons.size(); ++i) {
        auto button = m.template create_child<notus::ownerdraw::push_button>();
        screens::place_item(button_items[i], *button);
        if (button_items[i] == res::item::menu_play) {
            // The caption is chosen once, while the screen is built. With a game in progress Play
            // reads as continue, otherwise as play.
            const bool going_on = game_in_progress(game_object::game::current());
            button->model().caption = ResourceManager::GetString(going_on ? res::text::continue_game : res::text::play);
            if (auto* s = notus::impl::details::display_scope::current())
                s->set_focus(&button->window_object());
        }
        m.buttons[i] = button;
    }
    return true;
}

// The item ids serve as case labels, so they must be compile-time constants and differ from each
// other. An id not listed does nothing and still returns true.
bool ClickedStrategy::on_event(Model&, notus::impl::ev_clicked& c)
{
    switch (c.id) {
    case res::item::menu_users.item():
        screens::post_show_users();
        break;
    case res::item::menu_play.item():
        // play gets the current game and the user's live options before the game screen is asked
        // for, so keep this order.
        play(game_object::game::current(), screens::current_host().user().options);
        screens::post_show_game();
        break;
    case res::item::menu_new_game.item():
        screens::post_show_new_game();
        break;
    case res::item::menu_hiscores.item():
        screens::post_show_hiscores(game_object::game::current().difficulty);
        break;
    case res::item::menu_options.item():
        screens::post_show_options();
        break;
    case res::item::menu_help.item():
        screens::post_show_help_topics();
        break;
    case res::item::menu_about.item():
        screens::post_show_about();
        break;
    case res::item::menu_quit.item():
        // Quit asks for no screen. It posts the quit message that the ok/cancel dialog also uses
        // to end its loop.
        platform::post_quit_message(0);
        break;
    default:
        break;
    }
    return true;
}

} // namespace menuform

bool commands::ShowMenuFormCommand::execute()
{
    auto& h = screens::current_host();
    auto s = std::make_shared<menuform::screen>(h.main_frame());
    h.make_current(s);
    return true;
}
