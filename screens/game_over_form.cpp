#include "screens/game_over_form.hpp"
#include "resource_manager/resource_names.hpp"

#include "game/game.hpp"
#include "gui/controls/list_box.hpp"
#include "online/server.hpp"
#include "screens/game_over_texts.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/host.hpp"
#include "screens/publish_score_dialog.hpp"
#include "player_data/user_management.hpp"
#include "player_data/users.hpp"

namespace gameOverForm {

namespace {
// Caption and value items, paired in creation order.
constexpr int caption_items[6] = {15, 17, 6, 8, 7, 9};
constexpr int value_items[6] = {16, 18, 10, 12, 11, 13};
constexpr int publish_failed_text = res::text::publish_failed;
constexpr int not_saved_text = res::text::score_not_saved;
} // namespace

Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    screens::place_form_background(*m.background, res::form::game_over, 5);
    m.go_on = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::form::game_over, *m.go_on, 3);
    m.publish = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::form::game_over, *m.publish, 4);
    m.title = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::form::game_over, *m.title, 1);
    for (int i = 0; i < 6; ++i) {
        auto caption = m.template create_child<notus::ownerdraw::form_label>();
        screens::place_item(res::form::game_over, *caption, caption_items[i]);
        m.captions.push_back(caption);
        auto value = m.template create_child<notus::ownerdraw::label_right_text>();
        screens::place_item(res::form::game_over, *value, value_items[i]);
        m.values.push_back(value);
    }
    m.status = m.template create_child<centred_label>();
    screens::place_item(res::form::game_over, *m.status, 14);
    notus::ownerdraw::hide_control(*m.status);
    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.go_on->window_object());
    return true;
}

void Model::set_result(const game_over_result& r)
{
    result = r;
    rank = r.hiscore_row;
    const auto t = texts_for(r);
    title->model().text = t.title;
    const std::u16string* texts[6] = {&t.difficulty, &t.waves, &t.points, &t.bonus, &t.life_bonus, &t.total};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i]->model().text = *texts[i];
        values[i]->window_object().dirty = 1;
    }
    title->window_object().dirty = 1;
    // Publishing needs a game in the table and a server to send it to: with
    // no server the attempt could only fail, so it is not offered.
    if (rank < 0 || online::server_address().empty())
        notus::ownerdraw::hide_control(*publish);
    // A game that reached the table but could not be written is in no table
    // and has no replay to publish: the player is told so here.
    if (r.not_saved) {
        status->model().text = ResourceManager::GetString(not_saved_text);
        notus::ownerdraw::show_control(*status);
        status->window_object().dirty = 1;
    }
}

namespace {

void publish(Model& m)
{
    auto& h = screens::current_host();
    publish_request request;
    request.name = data_objects::users().active_user_name();
    request.group_text = h.user().options.group_name;
    request.result = m.result;
    run_publish_dialog(request);
    if (!request.sent)
        return;
    notus::ownerdraw::hide_control(*m.publish);
    if (!request.accepted)
        m.status->model().text = ResourceManager::GetString(publish_failed_text);
    notus::ownerdraw::show_control(*m.status);
    m.status->window_object().dirty = 1;
    // Kept with the user's options, saved at shut-down.
    h.user().options.group_name = request.group_text;
}

} // namespace

bool ClickedStrategy::on_event(Model& m, notus::impl::ev_clicked& c)
{
    // Going on shows a ranked game's new row in its table, anything else the
    // menu.
    if (c.id == 3) {
        if (m.rank >= 0)
            screens::post_show_hiscores(m.result.difficulty, m.rank);
        else
            screens::post_show_menu();
    } else if (c.id == 4 && m.rank >= 0)
        publish(m);
    return true;
}

} // namespace gameOverForm

bool commands::ShowGameOverFormCommand::execute()
{
    auto& h = screens::current_host();
    auto s = std::make_shared<gameOverForm::screen>(h.main_frame());
    h.make_current(s);
    s->set_result(result);
    return true;
}
