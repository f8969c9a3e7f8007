#pragma once
// The game screen's buttons: the menu button, the next-wave button (hidden
// once every wave has been launched) and the upgrade and sell pair beside
// the selected tower with its own arrow-key order; and the buttons' work,
// which the keyboard shortcuts share.
#include "gui/controls/buttons.hpp"
#include "gui/controls/list_box.hpp"
#include "gui/display.hpp"
#include "gui/display_scope.hpp"
#include "gui/events.hpp"
#include "gui/view.hpp"
#include "screens/game_form_common.hpp"
#include "screens/game_panels.hpp"

#include <tuple>

namespace GameForm {

class Model;

struct next_level_push_button_paint {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        auto& w = v.window_object();
        if (!paint_next_level_button(the_game(), area_of(p, w), v.model().pressed, w.focused != 0))
            notus::ownerdraw::hide_control(v);
    }
};

struct upgrate_btn_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        auto& w = v.window_object();
        paint_upgrade_button(the_game(), area_of(p, w), v.model().pressed, w.focused != 0);
    }
};

struct sell_btn_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        auto& w = v.window_object();
        paint_sell_button(the_game(), area_of(p, w), v.model().pressed, w.focused != 0);
    }
};

// Left and Right leave the pair for the next group; Up and Down move between them.
struct upgrate_sell_btn_TabOrder_strategy {
    template <class V>
    bool on_event(V&, ev_key& k)
    {
        auto* s = notus::impl::details::display_scope::current();
        if (k.action != notus::impl::key_action::down || !s)
            return true;
        switch (k.code) {
        case notus::impl::key_code::left:
        case notus::impl::key_code::right:
            s->focus_next_group();
            break;
        case notus::impl::key_code::up:
        case notus::impl::key_code::down:
            s->focus_next_in_group();
            break;
        default:
            break;
        }
        return true;
    }
};

using menu_button_view = notus::ownerdraw::glyph_button;
using next_level_view = notus::view<
    notus::displays::virtual_window,
    std::tuple<notus::ownerdraw::push_button_mouse_strategy, notus::ownerdraw::generate_buttonClicked_strategy, clip,
               next_level_push_button_paint, notus::ownerdraw::push_button_key_strategy,
               notus::common_key_strategy::UpDownInTabLeftRightInGroup>,
    push_button_model>;
template <class Paint>
using tower_button_view = notus::view<
    notus::displays::virtual_window,
    std::tuple<notus::ownerdraw::push_button_mouse_strategy, notus::ownerdraw::generate_buttonClicked_strategy, Paint,
               notus::ownerdraw::push_button_key_strategy, upgrate_sell_btn_TabOrder_strategy>,
    push_button_model>;
using upgrade_button_view = tower_button_view<upgrate_btn_paint_strategy>;
using sell_button_view = tower_button_view<sell_btn_paint_strategy>;

void show_menu_later();
void next_wave(Model& m);
// The upgrade button's work, which the U key shares: the tower info shows
// the new level's figures at once.
void upgrade(Model& m);
// The sell button's work, which the S key shares: the sold tower leaves the
// panels at once, before the sale completes on the board.
void sell(Model& m);
// What a sale of the selected tower does to the screen, the player's own or
// one played back.
void show_sale(Model& m);

} // namespace GameForm
