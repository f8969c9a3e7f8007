// Every view kind of the program is declared under its name, on the display
// kind its role needs: a check made by the compiler, name by name. A view
// kind missing, or on another display, or with other strategies, stops the build.
#include "app/view_types.hpp"

#include <type_traits>

namespace {

namespace dp = notus::displays;

// The comparison is exact: a display that merely derives from the expected one does not pass. A
// kind without a display_type member stops the build as well, since the name cannot be looked up.
template <class V, class Display>
constexpr bool on_display = std::is_same_v<typename V::display_type, Display>;

// The pack is compared as one std::tuple, so order counts as much as content: the same strategies
// in another order make another type. With no strategies given, the kind must have std::tuple<>.
template <class V, class... S>
constexpr bool runs = std::is_same_v<typename V::strategies_type, std::tuple<S...>>;

// The macro adds both namespaces and builds the message from the bare names: VIEW_ON(label,
// virtual_window_label) compares view_types::label with dp::virtual_window_label and, when they
// differ, prints "label is on virtual_window_label", the statement that did not hold. The compiler
// looks only at the names listed below, so a new kind needs its own line.
#define VIEW_ON(name, display) static_assert(on_display<view_types::name, dp::display>, #name " is on " #display)

// Plain windows take the focus, labels and non-focusable windows never do,
// the hint lies in front of the board.
VIEW_ON(main_frame, virtual_window_frame);
VIEW_ON(label_clear_bg, virtual_window_frame); // painted by the main frame
VIEW_ON(dialog_clear_bg, virtual_window_frame);
VIEW_ON(clipped_form_label, virtual_window_label);
VIEW_ON(clipped_push_button, virtual_window);
VIEW_ON(form_background, virtual_window_label);
VIEW_ON(dialog_push_button, virtual_window);
VIEW_ON(box_label, virtual_window_label);
VIEW_ON(combobox_item_list, virtual_window);
// The drop-down's button cannot take the focus, while combobox_item_list and the list boxes are
// plain windows and can.
VIEW_ON(clipped_dropdown_button, virtual_window_nonfocusable);
VIEW_ON(clipped_labelbox, virtual_window);
VIEW_ON(clipped_listbox, virtual_window);
VIEW_ON(fake_window, virtual_window_nonfocusable);
// The scrollbar and its three parts are all non-focusable here, as in the unclipped set further
// down. The slider differs: it and its parts are plain windows, although its model is the
// scrollbar's.
VIEW_ON(clipped_scroll_box_button, virtual_window_nonfocusable);
VIEW_ON(clipped_scroll_down_button, virtual_window_nonfocusable);
VIEW_ON(clipped_scroll_up_button, virtual_window_nonfocusable);
VIEW_ON(clipped_scrollbar, virtual_window_nonfocusable);
VIEW_ON(label_right_text, virtual_window_label);
VIEW_ON(boxed_text_view, virtual_window_label);
VIEW_ON(clipped_textbox, virtual_window);
VIEW_ON(html_view, virtual_window);
VIEW_ON(center_label, virtual_window_label);
// Not to be confused with game_board, which is a plain window and can take the focus.
VIEW_ON(board, virtual_window_nonfocusable);
VIEW_ON(glyph_button, virtual_window);
VIEW_ON(push_button, virtual_window);
VIEW_ON(label, virtual_window_label);
// A label by name only: it is on the non-focusable window, not on the label display, and its
// model, checked at the end, is a push button's.
VIEW_ON(options_label, virtual_window_nonfocusable);
VIEW_ON(checkbox, virtual_window);
VIEW_ON(slider_button, virtual_window);
VIEW_ON(slider_right_button, virtual_window);
VIEW_ON(slider_left_button, virtual_window);
VIEW_ON(slider, virtual_window);
VIEW_ON(form_label, virtual_window_label);
VIEW_ON(boxed_text, virtual_window_label);
VIEW_ON(labelbox, virtual_window);
VIEW_ON(dropdown_button, virtual_window_nonfocusable);
VIEW_ON(listbox, virtual_window);
VIEW_ON(scroll_box_button, virtual_window_nonfocusable);
VIEW_ON(scroll_down_button, virtual_window_nonfocusable);
VIEW_ON(scroll_up_button, virtual_window_nonfocusable);
VIEW_ON(scrollbar, virtual_window_nonfocusable);
VIEW_ON(listbox_item, virtual_window);
VIEW_ON(text_label, virtual_window_label);
VIEW_ON(show_start_label, virtual_window_label);
// The one kind on the hint display.
VIEW_ON(block_label, virtual_window_hint);
VIEW_ON(game_next_level_button, virtual_window);
VIEW_ON(game_board, virtual_window);
VIEW_ON(under_object_info, virtual_window_nonfocusable);
VIEW_ON(creature_info, virtual_window_nonfocusable);
VIEW_ON(tower_info, virtual_window_nonfocusable);
VIEW_ON(sell_button, virtual_window);
VIEW_ON(upgrade_button, virtual_window);
VIEW_ON(simple_label, virtual_window_label);
VIEW_ON(tower_tab_button, virtual_window);
VIEW_ON(name_strip, virtual_window_label);
VIEW_ON(hiscore_button, virtual_window);
VIEW_ON(hiscore_map_board, virtual_window_nonfocusable);
VIEW_ON(replay_next_level_label, virtual_window_label);
// This button is on the label display and so never takes the focus, unlike game_next_level_button,
// which is a plain window.
VIEW_ON(next_level_button, virtual_window_label);
VIEW_ON(publish_editbox, virtual_window_editbox);
VIEW_ON(dialog_arrow, virtual_window_label);
VIEW_ON(dialog_button, virtual_window);
VIEW_ON(dialog_textbox, virtual_window_nonfocusable);
VIEW_ON(name_editbox, virtual_window_editbox);
VIEW_ON(plain_dialog_textbox, virtual_window_nonfocusable);

#undef VIEW_ON

namespace od = notus::ownerdraw;
namespace cc = common_controls_types;

// Kinds that look alike keep apart by their strategies and their order.
static_assert(runs<view_types::clipped_push_button, od::push_button_mouse_strategy, od::generate_buttonClicked_strategy,
                   cc::clip_paint_strategy, cc::button_paint_strategy, od::push_button_key_strategy,
                   notus::common_key_strategy::UpDownInGroupLeftRightInTab>);
// The strategies of clipped_push_button without the clip step. Wherever clip_paint_strategy
// appears in these lists, it stands directly before the strategy that paints.
static_assert(runs<view_types::push_button, od::push_button_mouse_strategy, od::generate_buttonClicked_strategy,
                   cc::button_paint_strategy, od::push_button_key_strategy,
                   notus::common_key_strategy::UpDownInGroupLeftRightInTab>);
// Differs from push_button in the last strategy alone, the one for the arrow keys, so a mix-up of
// the two would not show in the display checks above.
static_assert(runs<view_types::dialog_push_button, od::push_button_mouse_strategy, od::generate_buttonClicked_strategy,
                   cc::button_paint_strategy, od::push_button_key_strategy,
                   notus::common_key_strategy::UpDownInTabLeftRightInGroup>);
static_assert(runs<view_types::glyph_button, od::push_button_mouse_strategy, od::generate_buttonClicked_strategy,
                   cc::clip_paint_strategy, cc::glyph_push_btn_paint_strategy, od::push_button_key_strategy,
                   notus::common_key_strategy::UpDownInTabLeftRightInGroup>);
static_assert(runs<view_types::clipped_form_label, cc::clip_paint_strategy, cc::form_label_paint_strategy>);
static_assert(runs<view_types::form_label, cc::form_label_paint_strategy>);
static_assert(runs<view_types::center_label, cc::clip_paint_strategy, cc::form_label_paint_center_strategy>);
static_assert(runs<view_types::options_label, cc::clip_paint_strategy, OptionsForm::label_paint>);
// Here generate_buttonClicked_strategy comes after the painting, while the push buttons have it
// second, right after the mouse strategy. The check holds that order too.
static_assert(runs<view_types::checkbox, od::checkbox_strategy, cc::clip_paint_strategy, cc::checkbox_paint_strategy,
                   od::generate_buttonClicked_strategy, od::button_key_strategy,
                   notus::common_key_strategy::UpDownInTabLeftRightInGroup>);
// An empty list is a real check: a strategy added to text_label would stop the build.
static_assert(runs<view_types::text_label>);
// clipped_push_button with its paint strategy exchanged for the hiscore form's own; the rest is
// the same, in the same order.
static_assert(runs<view_types::hiscore_button, od::push_button_mouse_strategy, od::generate_buttonClicked_strategy,
                   cc::clip_paint_strategy, hiscore_form::hiscore_paint_strategy, od::push_button_key_strategy,
                   notus::common_key_strategy::UpDownInGroupLeftRightInTab>);
static_assert(
    runs<view_types::replay_next_level_label, cc::clip_paint_strategy, GameForm::next_level_push_button_paint>);
static_assert(runs<view_types::box_label, cc::box_label_paint_strategy_>);
// Both names must mean one type. A second type with equal display and strategies would pass the
// checks above but fail this one.
static_assert(std::is_same_v<view_types::box_label, game_dialog_form::box_label_view>);
static_assert(runs<view_types::name_editbox, EditboxForm::UpDownInTab>);
static_assert(runs<view_types::plain_dialog_textbox, notus::custom_texbox::textbox_paint_strategy,
                   notus::custom_texbox::simpletextbox_model_update_strategies>);
// Ends with the dialog's own button_clicked where the other push buttons have an arrow-key
// strategy.
static_assert(runs<view_types::dialog_button, od::push_button_mouse_strategy, od::generate_buttonClicked_strategy,
                   cc::button_paint_strategy, od::push_button_key_strategy, game_dialog_form::button_clicked>);
// plain_dialog_textbox with the clip step put in front.
static_assert(runs<view_types::dialog_textbox, cc::clip_paint_strategy, notus::custom_texbox::textbox_paint_strategy,
                   notus::custom_texbox::simpletextbox_model_update_strategies>);
// The model shows in neither the display nor the strategies, so kinds whose model matters are
// checked for it separately.
static_assert(std::is_same_v<view_types::options_label::model_type, od::push_button_model>);
static_assert(std::is_same_v<view_types::checkbox::model_type, od::checkbox_model>);
static_assert(std::is_same_v<view_types::slider::model_type, od::scrollbar_model>);

} // namespace
