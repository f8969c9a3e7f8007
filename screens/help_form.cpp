/*
 * Builds the help topics screen and turns its clicks into screen changes. Create places the
 * background, title and buttons; ClickedStrategy matches a click's id against the topic table and
 * posts the change to the host, whose queued call runs the command that opens the next screen.
 */
#include "screens/help_form.hpp"
#include "resource_manager/resource_names.hpp"

#include "screens/host.hpp"
#include "screens/sub_help_form.hpp"

namespace HelpForm {

Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    screens::place_form_background(*m.background, res::item::help_topics_background);
    m.label = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::item::help_topics_title, *m.label);
    // Back first, then the topics.
    auto button = [&](res::item_ref item) {
        auto b = m.template create_child<notus::ownerdraw::push_button>();
        screens::place_item(item, *b);
        return b;
    };
    // Created first but stored last, at index 3, so a topic has the same index in the table and in
    // the button array.
    m.buttons[topics.size()] = button(res::item::help_topics_back);
    for (std::size_t i = 0; i < topics.size(); ++i)
        m.buttons[i] = button(topics[i].button);
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.buttons[topics.size()]->window_object());
    return true;
}

bool ClickedStrategy::on_event(Model&, notus::impl::ev_clicked& c)
{
    for (std::size_t i = 0; i < topics.size(); ++i)
        if (c.id == topics[i].button.item())
            screens::post_show_help_page(static_cast<int>(i));
    if (c.id == res::item::help_topics_back.item())
        screens::post_show_menu();
    return true;
}

} // namespace HelpForm

bool commands::ShowHelpFormCommand::execute()
{
    auto& h = screens::current_host();
    h.make_current(std::make_shared<HelpForm::screen>(h.main_frame()));
    return true;
}

namespace screens {

void post_show_help_topics()
{
    current_host().post([] { commands::ShowHelpFormCommand().execute(); });
}

void post_show_help_page(int topic)
{
    // The index must be 0 to 2: at() throws std::out_of_range for others, including a negative
    // one, which the cast makes huge. The lambda then carries just the text number.
    const int text = HelpForm::topics.at(static_cast<std::size_t>(topic)).page_text;
    current_host().post([text] { commands::show_sub_help_form(text).execute(); });
}

} // namespace screens
