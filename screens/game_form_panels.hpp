#pragma once
// The game screen's info panels as views: the tower info, the creature info,
// the difficulty shown while nothing is selected, the name strip and the
// plain framed label behind the tower tabs; and which of them shows what the
// cursor has chosen or selected.
#include "gui/display.hpp"
#include "gui/view.hpp"
#include "screens/game_form_common.hpp"
#include "screens/game_panels.hpp"

#include <string>
#include <tuple>

namespace GameForm {

class Model;

// A panel that draws only what the game holds now.
template <void (*Paint)(const game_object::game&, const area&)>
struct game_panel_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        Paint(the_game(), area_of(p, v.window_object()));
    }
};

using tower_info_paint_strategy = game_panel_paint_strategy<paint_tower_info>;
using under_object_info_paint_strategy = game_panel_paint_strategy<paint_under_object_info>;

struct creature_info_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        if (paint_creature_info(the_game(), area_of(p, v.window_object())))
            v.window_object().dirty = 1; // the numbers follow the creature
        else
            raise_common_event(v, game_object::screen_code::creature_gone);
    }
};

struct towers_creatures_paint_name_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        paint_name_strip(v.model(), area_of(p, v.window_object()));
    }
};

struct simple_lable_paint_strategy {
    template <class V>
    void on_event(V& v, ev_paint& p)
    {
        paint_panel_frame(area_of(p, v.window_object()));
    }
};

using tower_info_view =
    notus::view<notus::displays::virtual_window_nonfocusable, std::tuple<tower_info_paint_strategy>, std::u16string>;
using creature_info_view =
    notus::view<notus::displays::virtual_window_nonfocusable, std::tuple<creature_info_paint_strategy>, std::u16string>;
using under_object_info_view = notus::view<notus::displays::virtual_window_nonfocusable,
                                           std::tuple<clip, under_object_info_paint_strategy>, std::u16string>;
using name_strip_view = notus::view<notus::displays::virtual_window_label,
                                    std::tuple<towers_creatures_paint_name_strategy>, towers_creatures_model>;
using tab_strip_view = notus::view<notus::displays::virtual_window_label, std::tuple<clip, simple_lable_paint_strategy>,
                                   push_button_model>;

// The tower info and the kind's name in the strip, in place of the others.
void show_tower_kind(Model& m, int kind);
// Nothing chosen or selected: the under-object info in place of the others,
// and no name in the strip.
void show_under_object_panel(Model& m);
void refresh_from_selection(Model& m);
void tower_selected(Model& m);
// The cursor outlives the screen (the menu comes between): a kind armed
// before still builds at a click and a selected tower still answers U and S,
// so the screen made again shows them as the one before did.
void show_selection_again(Model& m);

} // namespace GameForm
