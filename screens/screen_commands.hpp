#pragma once
// The screens' show commands: each builds its screen on the main frame and
// makes it current. A screen never switches itself: its handlers post the
// next screen's command, which runs once they have returned.
#include "gui/display.hpp"
#include "gui/form_background.hpp"
#include "gui/view.hpp"
#include "gui/view_manager.hpp"
#include "resource_manager/resource_manager.hpp"

struct game_over_result;

namespace commands {

struct ShowMenuFormCommand {
    bool execute();
};
struct ShowNewGameFormCommand {
    bool execute();
};
struct ShowGameFormCommand {
    bool execute();
};
struct ShowGameOverFormCommand;
struct ShowHelpFormCommand {
    bool execute();
};
// Opens the help page whose file the text `page_text` names.
struct show_sub_help_form {
    explicit show_sub_help_form(int page_text_) : page_text(page_text_) {}
    bool execute();
    int page_text;
};

} // namespace commands

namespace screens {

// Posts the command through the host; it runs after the current handler.
void post_show_menu();
void post_show_new_game();
void post_show_game();
void post_show_game_over(const game_over_result& result);
void post_show_help_topics();
// Topic 0, 1 or 2: the page of that help topic (HelpForm::topics).
void post_show_help_page(int topic);
// The stored replay of a hiscore entry, at normal speed or fast.
void post_show_replay(int difficulty, std::int32_t file_index, bool fast);

// The band behind a form's controls (z key 5, behind them).
using form_background =
    notus::view<notus::displays::virtual_window_label, std::tuple<common_controls_types::menu_bg_paint_strategy>,
                common_controls_types::under_buttons_model>;

// Moves and sizes the form background to the form's rectangle item.
void place_form_background(form_background& band, res::item_ref item);

// Places a view from the resources' item: position, size (with its size
// event), the item's text and id, tab and order index. A missing item throws
// std::invalid_argument before anything changed.
template <class V>
void place_item(res::item_ref item, V& v)
{
    const ItemConfig& c = ResourceManager::GetItemConfig(item);
    notus::details::place_window_object(v.window_object(), c);
    notus::details::set_item_text(v.model(), c.text);
    notus::details::set_item_id(v.model(), item.item());
    notus::details::set_tab_and_order(v.window_object(), c);
}

} // namespace screens
