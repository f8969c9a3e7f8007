/*
 * Offers the difficulties and the tutorial, and starts the one the player clicks. on_create builds
 * the buttons from the layout items, and on_event tests a click's id for Back, then a difficulty,
 * then the tutorial. A game is started on the shared current game first and its screen requested
 * afterwards; a tutorial that does not start leaves this screen up with a message in its heading.
 */
#include "screens/new_game_form.hpp"

#include "resource_manager/resource_manager.hpp"
#include "game/game.hpp"
#include "platform/folders.hpp"
#include "player_data/user_management.hpp"
#include "screens/game_start.hpp"
#include "screens/host.hpp"

namespace NewGameForm {

namespace {
// The difficulty buttons, easiest first: a button's place is its difficulty.
constexpr res::item_ref difficulty_items[4] = {res::item::new_game_easy, res::item::new_game_normal,
                                               res::item::new_game_hard, res::item::new_game_expert};

// Finds a button's place in difficulty_items, so new_game_hard gives 2. An id outside the table
// gives -1; callers must test for >= 0, because 0 is a real answer, the easy game.
int difficulty_of(int item)
{
    for (int d = 0; d < 4; ++d)
        if (difficulty_items[d].item() == item)
            return d;
    return -1;
}
} // namespace

Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.label = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::item::new_game_title, *m.label);
    auto button = [&](res::item_ref item) {
        auto b = m.template create_child<notus::ownerdraw::push_button>();
        screens::place_item(item, *b);
        return b;
    };
    // Slot i gets the item at place i, the same numbering difficulty_of returns.
    for (std::size_t i = 0; i < m.difficulties.size(); ++i)
        m.difficulties[i] = button(difficulty_items[i]);
    m.back = button(res::item::new_game_back);
    m.tutorial = button(res::item::new_game_tutorial);
    screens::place_form_background(*m.background, res::item::new_game_background);
    // Back takes the focus, so this must stay below the line that creates m.back. Without a
    // current display scope no focus is set.
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.back->window_object());
    return true;
}

bool ClickedStrategy::on_event(Model& m, notus::impl::ev_clicked& c)
{
    // Both are references: what is started here works on the one current game and the user's own
    // options, not on copies.
    auto& g = game_object::game::current();
    auto& options = screens::current_host().user().options;
    if (c.id == res::item::new_game_back.item()) {
        screens::post_show_menu();
    } else if (const int difficulty = difficulty_of(c.id); difficulty >= 0) {
        start_game(g, difficulty, options);
        screens::post_show_game();
    } else if (c.id == res::item::new_game_tutorial.item()) {
        const std::u16string path = get_resources_folder() + u"tutorial.txt";
        // Any result other than started keeps the player on this screen.
        if (start_tutorial(g, options, path) == tutorial_start::started) {
            screens::post_show_game();
        } else {
            // The screen stays and says why nothing started.
            m.label->model().text = ResourceManager::GetString(tutorial_unreadable_text);
            // The heading is already on display when its text changes, so its window is marked
            // dirty by hand.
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
