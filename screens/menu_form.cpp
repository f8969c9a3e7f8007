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

Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool CreateStrategy::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    screens::place_form_background(*m.background, res::form::menu, 11);
    m.user_name = m.template create_child<notus::ownerdraw::boxed_text>();
    screens::place_item(res::form::menu, *m.user_name, 2);
    data_objects::users list;
    m.user_name->model().text = list.active_user_name();
    for (int i = 0; i < 8; ++i) {
        auto button = m.template create_child<notus::ownerdraw::push_button>();
        screens::place_item(res::form::menu, *button, 3 + i);
        if (3 + i == 4) {
            const bool going_on = game_in_progress(game_object::game::current());
            button->model().caption = ResourceManager::GetString(going_on ? res::text::continue_game : res::text::play);
            if (auto* s = notus::impl::details::display_scope::current())
                s->set_focus(&button->window_object());
        }
        m.buttons[static_cast<std::size_t>(i)] = button;
    }
    return true;
}

bool ClickedStrategy::on_event(Model&, notus::impl::ev_clicked& c)
{
    switch (c.id) {
    case 3:
        screens::post_show_users();
        break;
    case 4:
        play(game_object::game::current(), screens::current_host().user().options);
        screens::post_show_game();
        break;
    case 5:
        screens::post_show_new_game();
        break;
    case 6:
        screens::post_show_hiscores(game_object::game::current().difficulty);
        break;
    case 7:
        screens::post_show_options();
        break;
    case 8:
        screens::post_show_help_topics();
        break;
    case 9:
        screens::post_show_about();
        break;
    case 10:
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
