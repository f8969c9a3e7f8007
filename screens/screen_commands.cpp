/*
 * Keeps the one installed host and queues screen changes on it, so install_host has to run before
 * a post function is called.
 */
#include "screens/screen_commands.hpp"

#include "resource_manager/resource_manager.hpp"
#include "screens/game_over_form.hpp"
#include "screens/host.hpp"

namespace screens {

namespace {
host* installed = nullptr;
} // namespace

void install_host(host* h)
{
    installed = h;
}

host& current_host()
{
    // Also throws after install_host(nullptr), so callers get a usable reference or an exception.
    if (!installed)
        throw std::logic_error("The screens have no host.");
    return *installed;
}

void post_show_menu()
{
    current_host().post([] { commands::ShowMenuFormCommand().execute(); });
}

void post_show_new_game()
{
    current_host().post([] { commands::ShowNewGameFormCommand().execute(); });
}

void post_show_game()
{
    current_host().post([] { commands::ShowGameFormCommand().execute(); });
}

void post_show_game_over(const game_over_result& result)
{
    // Captures a copy, since the caller's result may be gone when the command runs.
    current_host().post([result] { commands::ShowGameOverFormCommand(result).execute(); });
}

void place_form_background(form_background& band, res::item_ref item)
{
    const ItemConfig& c = ResourceManager::GetItemConfig(item);
    band.window_object().move_to(c.left, c.top);
    band.display().resize_and_notify(c.right - c.left, c.bottom - c.top);
}

} // namespace screens
