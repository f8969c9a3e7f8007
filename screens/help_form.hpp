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

// The texts that name the pages of the three topics, in button order.
constexpr int first_page_text = res::text::help_play_page;
constexpr int topic_count = 3;

class Model {
public:
    Model();
    virtual ~Model() = default;
    std::shared_ptr<notus::ownerdraw::form_label> label;
    // Items 2, 3 and 4 (the topics), then 6 (back).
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
