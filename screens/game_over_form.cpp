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
constexpr res::item_ref caption_items[6] = {
    res::item::game_over_difficulty_caption, res::item::game_over_waves_caption,
    res::item::game_over_points_caption,     res::item::game_over_bonus_caption,
    res::item::game_over_life_bonus_caption, res::item::game_over_total_caption};
constexpr res::item_ref value_items[6] = {res::item::game_over_difficulty, res::item::game_over_waves,
                                          res::item::game_over_points,     res::item::game_over_bonus,
                                          res::item::game_over_life_bonus, res::item::game_over_total};
constexpr int publish_failed_text = res::text::publish_failed;
constexpr int not_saved_text = res::text::score_not_saved;
} // namespace

Model::Model() : background(std::make_shared<screens::form_background>()) {}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    screens::place_form_background(*m.background, res::item::game_over_background);
    m.go_on = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::game_over_go_on, *m.go_on);
    m.publish = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::game_over_publish, *m.publish);
    m.title = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::item::game_over_title, *m.title);
    for (int i = 0; i < 6; ++i) {
        auto caption = m.template create_child<notus::ownerdraw::form_label>();
        screens::place_item(caption_items[i], *caption);
        m.captions.push_back(caption);
        auto value = m.template create_child<notus::ownerdraw::label_right_text>();
        screens::place_item(value_items[i], *value);
        m.values.push_back(value);
    }
    m.status = m.template create_child<centred_label>();
    screens::place_item(res::item::game_over_status, *m.status);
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
    // The name the row carries, whoever the list on disk names by now.
    request.name = m.result.player_name.empty() ? data_objects::user_names().active_user_name() : m.result.player_name;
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
    if (c.id == res::item::game_over_go_on.item()) {
        if (m.rank >= 0)
            screens::post_show_hiscores(m.result.difficulty, m.rank);
        else
            screens::post_show_menu();
    } else if (c.id == res::item::game_over_publish.item() && m.rank >= 0)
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
