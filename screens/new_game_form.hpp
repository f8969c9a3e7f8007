#pragma once
// The new game screen (form 3): four difficulties, the tutorial and the way
// back to the menu.
#include "gui/controls/buttons.hpp"
#include "resource_manager/resource_names.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <array>
#include <memory>

namespace NewGameForm {

class Model {
public:
    Model();
    virtual ~Model() = default;
    std::shared_ptr<notus::ownerdraw::form_label> label;
    std::array<std::shared_ptr<notus::ownerdraw::push_button>, 4> difficulties;
    std::shared_ptr<notus::ownerdraw::push_button> back;
    std::shared_ptr<notus::ownerdraw::push_button> tutorial;
    std::shared_ptr<screens::form_background> background;
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&);
};

struct ClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<Model, std::tuple<Create, ClickedStrategy>>;

// The text the heading shows when the tutorial cannot be started.
constexpr int tutorial_unreadable_text = res::text::tutorial_unreadable;

} // namespace NewGameForm
