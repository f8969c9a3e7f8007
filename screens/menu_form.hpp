#pragma once
// The main menu (form 1): who is playing, Play (which continues a game in
// progress), and the way to every other screen.
#include "gui/controls/buttons.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <array>
#include <memory>

namespace menuform {

class Model {
public:
    Model();
    virtual ~Model() = default;
    std::shared_ptr<notus::ownerdraw::boxed_text> user_name;
    // Users, play, new game, hiscores, options, help, about, quit.
    std::array<std::shared_ptr<notus::ownerdraw::push_button>, 8> buttons;
    std::shared_ptr<screens::form_background> background;
};

struct CreateStrategy {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct ClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<Model, std::tuple<CreateStrategy, ClickedStrategy>>;

} // namespace menuform
