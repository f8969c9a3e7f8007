#pragma once
// The help topics screen (form 13): one button per help page and the way
// back to the menu. Each topic opens the page file that a localised text
// names, so every language brings its own pages.
#include "gui/controls/buttons.hpp"
#include "resource_manager/resource_names.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <array>
#include <memory>

namespace HelpForm {

// A topic: its button and the text that names its page.
struct topic {
    res::item_ref button;
    int page_text;
};
constexpr std::array<topic, 3> topics = {{{res::item::help_topics_play, res::text::help_play_page},
                                          {res::item::help_topics_towers, res::text::help_towers_page},
                                          {res::item::help_topics_creatures, res::text::help_creatures_page}}};

class Model {
public:
    Model();
    virtual ~Model() = default;
    std::shared_ptr<notus::ownerdraw::form_label> label;
    // The topics, then back.
    std::array<std::shared_ptr<notus::ownerdraw::push_button>, 4> buttons;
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

} // namespace HelpForm
