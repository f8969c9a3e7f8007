/*
 * Looks up item configurations in an installed source and applies their rectangle, tab index and
 * order index to window objects.
 */
#include "gui/item_config.hpp"

#include "gui/display_scope.hpp"
#include "gui/view_manager.hpp"
#include "gui/window_object.hpp"

namespace notus {

namespace {
const item_config_source* g_source = nullptr;
}

void set_item_config_source(const item_config_source* source)
{
    // Only the pointer is kept, so the source must outlive every lookup; null uninstalls it.
    g_source = source;
}

namespace details {

const ItemConfig& look_up_item(std::int32_t form_id, std::int32_t item_id)
{
    if (!g_source)
        throw std::logic_error("no item config source is installed");
    return g_source->GetItemConfig(form_id, item_id);
}

void place_window_object(impl::details::winobj_virtual_window& w, const ItemConfig& c)
{
    w.move_to(c.left, c.top);
    w.resize(c.right - c.left, c.bottom - c.top);
    // Sent last, so a receiver that reads w finds its new place and size.
    platform::send_message(platform::main_window(), platform::msg::size_event, 0,
                           reinterpret_cast<platform::lparam>(&w));
}

void set_tab_and_order(impl::details::winobj_virtual_window& w, const ItemConfig& c)
{
    using impl::details::display_scope;
    // Sorts only on a change; without a current scope the index is just stored.
    if (w.tab_index != c.tab_index) {
        w.tab_index = c.tab_index;
        if (display_scope* s = display_scope::current())
            s->sort_tab_order();
    }
    if (w.order_index != c.order_index) {
        w.order_index = c.order_index;
        if (display_scope* s = display_scope::current())
            s->sort_tab_order();
    }
}

} // namespace details
} // namespace notus
