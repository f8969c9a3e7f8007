#pragma once
// The views the dialogs are made of, and the placement of a dialog's box.
// Dialogs draw over a screen whose band may still be opening, so none of
// their views narrows its paint to the band.
#include "gui/controls/buttons.hpp"
#include "gui/dialog_parts.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <cstdint>
#include <memory>
#include <tuple>

namespace screens {

// The dialog's box with its header band; the label's text is the header.
using box_label =
    notus::view<notus::displays::virtual_window_label, std::tuple<common_controls_types::box_label_paint_strategy_>,
                notus::ownerdraw::label_model>;

// The buttons of the name and language dialogs: Up and Down leave the group.
using dialog_push_button = notus::view<
    notus::displays::virtual_window,
    std::tuple<notus::ownerdraw::push_button_mouse_strategy, notus::ownerdraw::generate_buttonClicked_strategy,
               common_controls_types::button_paint_strategy, notus::ownerdraw::push_button_key_strategy,
               notus::common_key_strategy::UpDownInTabLeftRightInGroup>,
    notus::ownerdraw::push_button_model>;

// The buttons of the questions: Left and Right leave the group.
using question_push_button = notus::view<
    notus::displays::virtual_window,
    std::tuple<notus::ownerdraw::push_button_mouse_strategy, notus::ownerdraw::generate_buttonClicked_strategy,
               common_controls_types::button_paint_strategy, notus::ownerdraw::push_button_key_strategy,
               notus::common_key_strategy::UpDownInGroupLeftRightInTab>,
    notus::ownerdraw::push_button_model>;

// Places a dialog form's box item as the dialog's box: rectangle (with its
// size event), the item's text and id, tab and order index. A missing item
// throws std::invalid_argument.
void configure_dialog_label(res::item_ref box, box_label& label);

// Gives the focus to a control of the current scope.
void focus_control(notus::impl::details::winobj_virtual_window& w);

// The display the dialogs are built on: the installed host's main frame.
std::shared_ptr<notus::displays::display> dialog_parent();

} // namespace screens
