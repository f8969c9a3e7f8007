#pragma once
// Every kind of view the program builds, each under one name: a display kind,
// strategies in the order they run, a model. The screens and controls declare
// their views where they build them; this list names them all in one place so
// a reader (and the check in the tests) sees the whole set. Where a control
// draws and handles its small parts itself (the arrows and thumb of scroll
// bars and sliders, the rows of a list), the part's name stands for the
// control that carries it.
#include "app/main_frame.hpp"
#include "gui/controls/buttons.hpp"
#include "gui/controls/list_box.hpp"
#include "gui/controls/scroll_bar.hpp"
#include "gui/controls/text_box.hpp"
#include "gui/dialog_parts.hpp"
#include "screens/dialog_views.hpp"
#include "screens/editbox_dialog.hpp"
#include "screens/first_start_dialog.hpp"
#include "screens/game_form.hpp"
#include "screens/hint_dialog.hpp"
#include "screens/hiscore_form.hpp"
#include "screens/hiscore_map_form.hpp"
#include "screens/options_form.hpp"
#include "screens/publish_score_dialog.hpp"
#include "screens/replay_form.hpp"
#include "screens/screen_commands.hpp"

namespace view_types {

namespace od = notus::ownerdraw;
namespace cc = common_controls_types;
namespace dp = notus::displays;

// ---- the shell ----
using main_frame = app::main_frame_view;
// The start-up background is what the main frame paints until a screen covers it.
using label_clear_bg = app::main_frame_view;

// ---- forms: labels, buttons, background ----
using clipped_form_label = od::form_label;
using clipped_push_button = od::push_button;
using form_background = screens::form_background;
using label_right_text = od::label_right_text;
using boxed_text_view = od::boxed_text;
using center_label =
    notus::view<dp::virtual_window_label, std::tuple<cc::clip_paint_strategy, cc::form_label_paint_center_strategy>,
                od::label_model>;
using glyph_button = od::glyph_button;
using label = od::label;

// ---- dialogs: unclipped, since a dialog lies over the whole screen ----
using box_label = screens::box_label;
using dialog_push_button = screens::dialog_push_button;
using push_button = screens::question_push_button;
using name_editbox = EditboxForm::entry_view;
using plain_dialog_textbox = commands::first_start_dialog::text_view;
using form_label = notus::view<dp::virtual_window_label, std::tuple<cc::form_label_paint_strategy>, od::label_model>;
using boxed_text =
    notus::view<dp::virtual_window_label, std::tuple<od::boxed_text_paint_strategy>, od::boxed_text_model>;

// ---- combo box, list box, scroll bar ----
using clipped_labelbox = od::cobmbobox::label_box_view;
using clipped_dropdown_button = od::cobmbobox::dropdown_view;
using fake_window = od::cobmbobox::catcher_view;
using clipped_listbox = od::list_view<true>;
using combobox_item_list = od::list_view<true>;
using listbox_item = od::list_view<false>;
using clipped_scrollbar = od::scroll_bar;
using clipped_scroll_box_button = od::scroll_bar;
using clipped_scroll_up_button = od::scroll_bar;
using clipped_scroll_down_button = od::scroll_bar;
// The language dialog's combo box is the same control as every other.
using labelbox = od::cobmbobox::label_box_view;
using dropdown_button = od::cobmbobox::dropdown_view;
using listbox = od::list_view<true>;
using scrollbar = od::scroll_bar;
using scroll_box_button = od::scroll_bar;
using scroll_up_button = od::scroll_bar;
using scroll_down_button = od::scroll_bar;

// ---- text boxes and the help viewer ----
using clipped_textbox = od::text_view;
using html_view = od::help_page_view;

// ---- options ----
using options_label = OptionsForm::options_label;
using checkbox = od::checkbox;
using slider = od::slider_view;
using slider_button = od::slider_view;
using slider_left_button = od::slider_view;
using slider_right_button = od::slider_view;

// ---- the game screen ----
using text_label = GameForm::relay_view;
using show_start_label = GameForm::start_label_view;
using block_label = GameForm::message_view;
using game_next_level_button = GameForm::next_level_view;
using game_board = GameForm::game_board_view;
using board = GameForm::replay_board_view;
using under_object_info = GameForm::under_object_info_view;
using creature_info = GameForm::creature_info_view;
using tower_info = GameForm::tower_info_view;
using sell_button = GameForm::sell_button_view;
using upgrade_button = GameForm::upgrade_button_view;
using simple_label = GameForm::tab_strip_view;
using tower_tab_button = GameForm::tower_tab_view;
using name_strip = GameForm::name_strip_view;
// The replay screen shows the next wave's picture without its button.
using replay_next_level_label = replay_game_form::next_level_label;
using next_level_button = replay_next_level_label;

// ---- publishing a score ----
using publish_editbox = publish_score::edit_box;

// ---- hiscores ----
using hiscore_button = hiscore_form::row_view;
using hiscore_map_board = hiscore_map_form::board_view;

// ---- the tutorial's hint ----
using dialog_arrow = game_dialog_form::arrow_view;
using dialog_button = game_dialog_form::ok_button_view;
using dialog_textbox = game_dialog_form::text_box_view;
// Once the hint is answered the main frame paints the start-up background
// again, and the screen below is repainted over it.
using dialog_clear_bg = app::main_frame_view;

} // namespace view_types
