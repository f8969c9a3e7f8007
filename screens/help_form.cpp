#include "screens/help_form.hpp"
#include "resource_manager/resource_names.hpp"

#include "screens/host.hpp"
#include "screens/sub_help_form.hpp"

namespace HelpForm {

namespace {
constexpr int form_id = res::form::help_topics;
constexpr int back_item = 6;
} // namespace

Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    screens::place_form_background(*m.background, form_id, 7);
    m.label = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(form_id, *m.label, 1);
    // Back first, then the topics.
    const int items[4] = {back_item, 2, 3, 4};
    for (int item : items) {
        auto b = m.template create_child<notus::ownerdraw::push_button>();
        screens::place_item(form_id, *b, item);
        m.buttons[static_cast<std::size_t>(item == back_item ? 3 : item - 2)] = b;
    }
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.buttons[3]->window_object());
    return true;
}

bool ClickedStrategy::on_event(Model&, notus::impl::ev_clicked& c)
{
    if (c.id >= 2 && c.id < 2 + topic_count)
        screens::post_show_help_page(c.id - 2);
    else if (c.id == back_item)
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
    const int text = HelpForm::first_page_text + topic;
    current_host().post([text] { commands::show_sub_help_form(text).execute(); });
}

} // namespace screens
