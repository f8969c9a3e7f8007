/*
 * Shows the towers of one stored game on a still board. The command drops the current screen,
 * makes this one current and only then calls build_hiscore_map_board, which loads the table, steps
 * to the entry and inserts a picture for each usable tower into the draw list. paint_board later
 * draws that list over the outline. The model keeps the difficulty, the entry's index and file
 * index and whether it was found, which the click handler uses to go back or start a replay.
 */
#include "screens/hiscore_map_form.hpp"

#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "game/game.hpp"
#include "game/towers.hpp"
#include "graphics/devices.hpp"
#include "graphics/primitives.hpp"
#include "gui/theme.hpp"
#include "screens/decoration_random.hpp"
#include "screens/glyph_ids.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/host.hpp"
#include "screens/screen_commands.hpp"

#include <algorithm>

namespace hiscore_map_form {

namespace {

using notus::impl::details::display_scope;

template <class W>
void set_z(W& w, int z)
{
    if (w.z_key != z) {
        w.z_key = z;
        if (auto* s = display_scope::current())
            s->sort_z_order();
    }
}

// The strip a rotating tower of the kind turns through: the one its
// level-0 model names, as the game's own build picks it.
int rotating_strip(int kind)
{
    if (auto* g = game_object::game::registered()) {
        const auto k = static_cast<std::size_t>(kind);
        // A negative kind turns into a huge unsigned index and fails the bound check, so it falls
        // through to the plain kind like one with no model.
        if (k < g->models.size() && !g->models[k].empty() && g->models[k][0])
            return g->models[k][0]->kind;
    }
    return kind;
}

} // namespace

void paint_board(const notus::gdi::paint_origin& d, int w, int h, int difficulty)
{
    const agg::rgba8 wash = notus::theme_colours()[1];
    fill_rect(d, 0, 0, w - 1, h - 1, agg::rgba8(wash.r, wash.g, wash.b), wash.a);
    auto& screen = notus::impl::details::screen_device();
    auto* g = game_object::game::registered();
    // The outline needs both the screen device and a registered game, which holds the segments.
    // Without either, the background and the towers are still painted.
    if (screen && g)
        draw::board::stroke_segments(screen->ren_prim,
                                     difficulty == 0 ? g->one_entrance_segments : g->two_entrance_segments,
                                     board_state().origin_x, board_state().origin_y);
    draw::paint_all();
}

std::shared_ptr<draw::tower_base> make_stored_tower(const tower_entry& t, int angle)
{
    std::shared_ptr<draw::tower_base> d = game_object::make_tower_picture(t.type, rotating_strip(t.type));
    if (!d)
        return nullptr;
    // Standing still: the settled picture.
    if (t.type == game_object::earthquake)
        d->frame = d->frame_count - 1;
    // A hand-edited table may put a tower anywhere; one off the board has no
    // place to be drawn (and far off it, no pixel position that fits).
    if (t.row < 0 || t.row >= board_state().rows || t.col < 0 || t.col >= board_state().columns)
        return nullptr;
    d->layer = 9;
    // A hand-edited table may hold any number; the level marks know five.
    d->level = std::clamp(t.upgrade, 0, tower_level_count - 1);
    // The + 1 puts the picture at the cell's far corner, not its near one: with origin_x 10,
    // cell_size 16 and col 4, x is 10 + 5 * 16 = 90, where the cell spans 74 to 90.
    d->x = board_state().origin_x + (t.col + 1) * board_state().cell_size;
    d->y = board_state().origin_y + (t.row + 1) * board_state().cell_size;
    d->angle = angle;
    return d;
}

model::~model()
{
    // The views go before the draw list is handed back.
    start_label.reset();
    board.reset();
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it)
        it->reset();
    back.reset();
}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>&)
{
    m.back = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::replay_back, *m.back);
    for (std::size_t i = 0; i < m.glyphs.size(); ++i) {
        const screens::glyph::placed_button& placed = screens::glyph::replay_buttons[i];
        auto b = m.template create_child<notus::ownerdraw::glyph_button>();
        screens::place_item(placed.item, *b);
        b->model().glyph = placed.faces.face;
        b->model().pressed_glyph = placed.faces.pressed;
        m.glyphs[i] = b;
    }

    const ItemConfig& area = ResourceManager::GetItemConfig(res::item::game_board);
    m.board = m.template create_child<board_view>();
    auto& bw = m.board->window_object();
    bw.move_to(area.left, area.top);
    // The size comes from the board's cells; the layout item supplies only the position and the
    // tab order.
    m.board->display().resize_and_notify(board_state().columns * board_state().cell_size,
                                         board_state().rows * board_state().cell_size);
    bw.tab_index = area.tab_index;
    bw.order_index = area.order_index;
    if (auto* s = display_scope::current())
        s->sort_tab_order();
    set_z(bw, 5);

    const ItemConfig& whole = ResourceManager::GetItemConfig(res::item::window_whole);
    m.start_label->window_object().move_to(0, 0);
    m.start_label->display().resize_and_notify(whole.right - whole.left, whole.bottom - whole.top);
    set_z(m.start_label->window_object(), 25);

    if (auto* s = display_scope::current())
        s->set_focus(&m.back->window_object());
    return true;
}

void build_hiscore_map_board(model& m, int entry_index, int difficulty)
{
    // These are set before any early return, so the outline and the way back to the table work
    // even when the entry is not found.
    m.board->model().difficulty = difficulty;
    m.difficulty = difficulty;
    m.entry_index = entry_index;
    m.entry_found = false;
    if (entry_index < 0)
        return;
    hiscore_table table(difficulty);
    table.load(board_state().margin);
    auto entry = table.records.begin();
    // Counts in the same record order in which show_difficulty fills its rows, so a row index
    // names the same entry here. Index 5 in a table of 3 stops at the end and leaves the board
    // without towers.
    for (int i = 0; i < entry_index && entry != table.records.end(); ++i)
        ++entry;
    if (entry == table.records.end())
        return;
    m.entry_found = true;
    m.file_index = entry->second.file_index;
    for (const tower_entry& t : entry->second.towers) {
        // A draw of 257 gives 57, then 0; the angle stays below 3. The number is drawn before the
        // tower is checked, so a skipped tower uses one up too.
        const int angle = screens::decoration_random().next() % 100 % 3;
        if (auto d = make_stored_tower(t, angle))
            draw::insert(d);
    }
    m.board->window_object().dirty = 1;
}

bool ClickedStrategy::on_event(model& m, notus::impl::ev_clicked& c)
{
    switch (c.id) {
    case res::item::replay_back.item():
        // The entry index goes back as the row, so the table opens with the entry just viewed
        // highlighted.
        screens::post_show_hiscores(m.difficulty, m.entry_index);
        break;
    // An entry that is not in the table has no replay of its own to play.
    case res::item::replay_play.item():
    case res::item::replay_fast.item():
        if (m.entry_found)
            screens::post_show_replay(m.difficulty, m.file_index, c.id == res::item::replay_fast.item());
        break;
    default:
        break;
    }
    return true;
}

} // namespace hiscore_map_form

bool commands::ShowHiScoreMapFormCommand::execute()
{
    auto& h = screens::current_host();
    // The list and its views go before the map's draw list is installed.
    h.make_current(nullptr);
    auto s = std::make_shared<hiscore_map_form::screen>(h.main_frame());
    h.make_current(s);
    hiscore_map_form::build_hiscore_map_board(*s, entry_index, difficulty);
    return true;
}

void screens::post_show_hiscore_map(int difficulty, int row)
{
    // Posted, since execute drops the current screen at once, and that may be the one whose click
    // handler is still running.
    current_host().post([difficulty, row] { commands::ShowHiScoreMapFormCommand{row, difficulty}.execute(); });
}
