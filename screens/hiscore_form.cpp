/*
 * Builds and drives a screen that lists one difficulty's stored results in a fixed set of rows.
 * on_create lays out the controls and leaves the rows hidden; show_difficulty then loads a table
 * and fills and reveals as many rows as it has entries. The combo box's callback and
 * ShowHiScoreFormCommand both go through show_difficulty, and shown_difficulty is the state that
 * row and web clicks read later.
 */
#include "screens/hiscore_form.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "graphics/primitives.hpp"
#include "online/server.hpp"
#include "online/services.hpp"
#include "player_data/decimal.hpp"
#include "player_data/hiscore_table.hpp"
#include "screens/hiscore_map_form.hpp"
#include "screens/host.hpp"

namespace hiscore_form {

std::u16string row_caption(const hiscore_model& m)
{
    return player_data::decimal16(m.rank) + u". " + m.name;
}

void paint_row(const notus::gdi::paint_origin& d, int w, int h, const hiscore_model& m, bool focused)
{
    if (m.highlight)
        fill_rect(d, 1, 1, w - 2, h - 2, agg::rgba8(185, 203, 194), 216);
    else
        fill_rect(d, 1, 1, w - 2, h - 2, agg::rgba8(200, 200, 200), 240);
    // The score stands whole at the right; the rank and name take what is
    // left of the row, less a gap, and end in an ellipsis when cut.
    const std::u16string score = player_data::decimal16(m.score);
    notus::size score_extent;
    get_text_extent(score, score_extent);
    // The score is measured first because its width decides where the name must stop. With w = 300
    // and a score 40 pixels wide, name_right is 300 - 3 - 40 - 8 = 249, while the score ends at
    // 297.
    const int name_right = w - 3 - score_extent.cx - name_score_gap;
    draw_text_gdi(d, 3, 3, name_right, h - 3, row_caption(m), DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
    draw_text_gdi(d, 3, 3, w - 3, h - 3, score, DT_RIGHT | DT_VCENTER);
    if (focused)
        frame_rect(d, 3, 3, w - 4, h - 4, agg::rgba8(255, 155, 0), 255);
}

model::model() : background(std::make_shared<screens::form_background>()) {}

void model::show_difficulty(unsigned int difficulty)
{
    // Choosing the difficulty already on show costs no second load. The starting value
    // no_difficulty is 4, so 0 to 3 all get past this on a new screen.
    if (static_cast<int>(difficulty) == shown_difficulty)
        return;
    shown_difficulty = static_cast<int>(difficulty);
    hiscore_table table(static_cast<std::int32_t>(difficulty));
    // A missing or damaged file shows what could be read, possibly nothing.
    table.load(board_state().margin);
    // Records are keyed by score, and their iteration order decides the rank: the first record
    // lands in the row whose rank is 1. Records beyond the last row are not shown.
    auto entry = table.records.begin();
    for (auto& row : rows) {
        if (entry != table.records.end()) {
            row->model().name = entry->second.name;
            row->model().score = entry->first;
            notus::ownerdraw::show_control(*row);
            row->window_object().dirty = 1;
            ++entry;
        } else {
            notus::ownerdraw::hide_control(*row);
        }
    }
}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>& frame)
{
    using notus::impl::details::display_scope;
    screens::place_form_background(*m.background, res::item::hiscores_background);
    m.back = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::hiscores_back, *m.back);
    m.web = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::hiscores_web, *m.web);
    // With no server there is no web page to open.
    if (online::server_address().empty())
        notus::ownerdraw::hide_control(*m.web);
    m.heading = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::item::hiscores_title, *m.heading);
    m.right_label = m.template create_child<notus::ownerdraw::label_right_text>();
    screens::place_item(res::item::hiscores_score_caption, *m.right_label);

    const ItemConfig& top = ResourceManager::GetItemConfig(res::item::hiscores_first_row);
    const int h = top.bottom - top.top;
    for (int i = 0; i < row_count; ++i) {
        auto row = m.template create_child<row_view>();
        auto& w = row->window_object();
        // Rows are stacked without gaps at the first row's height: with top 100 and bottom 124, h
        // is 24 and the row at i = 3 starts at 172.
        w.move_to(top.left, top.top + i * h);
        row->display().resize_and_notify(top.right - top.left, h);
        w.tab_index = top.tab_index;
        w.order_index = 1000 + i;
        if (auto* s = display_scope::current())
            s->sort_tab_order();
        row->model().rank = i + 1;
        // ClickedStrategy subtracts the first row's item number again to get the index back, so
        // both places must keep the same numbering.
        row->model().item_id = res::item::hiscores_first_row.item() + i;
        notus::ownerdraw::hide_control(*row);
        m.rows.push_back(row);
    }
    m.shown_difficulty = no_difficulty;

    const ItemConfig& combo = ResourceManager::GetItemConfig(res::item::hiscores_difficulty);
    m.difficulties = std::make_shared<notus::ownerdraw::combo_box>(
        notus::ownerdraw::part_rect{combo.left, combo.top, combo.right, combo.bottom}, frame);
    std::vector<std::u16string> names;
    // The list position chosen is handed to show_difficulty as the difficulty, so the text ids
    // must run without gaps in difficulty order.
    for (int n = res::text::difficulty_easy; n <= res::text::difficulty_expert; ++n)
        names.push_back(ResourceManager::GetString(n));
    notus::ownerdraw::set_items(*m.difficulties, names);
    m.difficulties->label_box->window_object().tab_index = combo.tab_index;
    if (auto* s = display_scope::current())
        s->sort_tab_order();
    model* self = &m;
    m.difficulties->on_chosen = [self](unsigned int d) { self->show_difficulty(d); };

    if (auto* s = display_scope::current())
        s->set_focus(&m.back->window_object());
    return true;
}

bool ClickedStrategy::on_event(model& m, notus::impl::ev_clicked& c)
{
    const int first_row = res::item::hiscores_first_row.item();
    if (c.id >= first_row) {
        screens::post_show_hiscore_map(m.shown_difficulty, c.id - first_row);
    } else if (c.id == res::item::hiscores_web.item()) {
        // Nothing to open while no server is configured; the button is hidden then.
        online::open_web_hiscore_page(m.shown_difficulty);
    }
    return true;
}

} // namespace hiscore_form

bool commands::ShowHiScoreFormCommand::execute()
{
    auto& h = screens::current_host();
    auto s = std::make_shared<hiscore_form::screen>(h.main_frame());
    h.make_current(s);
    // A row of -1, or one out of range, highlights nothing. The flag is set before the rows are
    // filled, so filling marks them for repaint with it in place.
    if (row >= 0 && row < hiscore_form::row_count)
        s->rows[static_cast<std::size_t>(row)]->model().highlight = true;
    if (difficulty >= 0)
        s->show_difficulty(static_cast<unsigned int>(difficulty));
    notus::custom_combobox::select_item(*s->difficulties, difficulty);
    return true;
}

void screens::post_show_hiscores(int difficulty, int row)
{
    // Both numbers are captured by value because the screen that asked may be gone when this runs.
    // The command's fields take row first, difficulty second.
    current_host().post([difficulty, row] { commands::ShowHiScoreFormCommand{row, difficulty}.execute(); });
}
