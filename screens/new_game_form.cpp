#include "screens/new_game_form.hpp"

#include "resource_manager/resource_manager.hpp"
#include "game/game.hpp"
#include "platform/folders.hpp"
#include "player_data/user_management.hpp"
#include "screens/game_start.hpp"
#include "screens/host.hpp"

namespace NewGameForm {

Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.label = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::form::new_game, *m.label, 8);
    auto button = [&](int item) {
        auto b = m.template create_child<notus::ownerdraw::push_button>();
        screens::place_item(res::form::new_game, *b, item);
        return b;
    };
    for (int i = 0; i < 4; ++i)
        m.difficulties[static_cast<std::size_t>(i)] = button(1 + i);
    m.back = button(5);
    m.tutorial = button(7);
    screens::place_form_background(*m.background, res::form::new_game, 6);
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.back->window_object());
    return true;
}

bool ClickedStrategy::on_event(Model& m, notus::impl::ev_clicked& c)
{
    auto& g = game_object::game::current();
    auto& options = screens::current_host().user().options;
    if (c.id == 5) {
        screens::post_show_menu();
    } else if (c.id >= 1 && c.id <= 4) {
        start_game(g, c.id - 1, options);
        screens::post_show_game();
    } else if (c.id == 7) {
        const std::u16string path = get_resources_folder() + u"tutorial.txt";
        if (start_tutorial(g, options, path) == tutorial_start::started) {
            screens::post_show_game();
        } else {
            // The screen stays and says why nothing started.
            m.label->model().text = ResourceManager::GetString(tutorial_unreadable_text);
            m.label->window_object().dirty = 1;
        }
    }
    return true;
}

} // namespace NewGameForm

bool commands::ShowNewGameFormCommand::execute()
{
    auto& h = screens::current_host();
    h.make_current(std::make_shared<NewGameForm::screen>(h.main_frame()));
    return true;
}
