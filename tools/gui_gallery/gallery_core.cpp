#include "tools/gui_gallery/gallery.hpp"

#include "gui/app.hpp"
#include "tools/gui_gallery/script.hpp"

#include <stdexcept>

namespace gallery {

namespace {
std::vector<page>& page_list()
{
    static std::vector<page> list;
    return list;
}
} // namespace

void add_page(std::string name, std::string description, page_builder build)
{
    page_list().push_back({std::move(name), std::move(description), std::move(build)});
}

const std::vector<page>& pages() { return page_list(); }

const page* find_page(const std::string& name)
{
    for (const page& p : page_list())
        if (p.name == name)
            return &p;
    return nullptr;
}

const ItemConfig& item_table::GetItemConfig(std::int32_t form_id, std::int32_t item_id) const
{
    for (const ItemConfig& c : items_)
        if (c.form_id == form_id && c.control_id == item_id)
            return c;
    throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( " + std::to_string(form_id) +
                                "," + std::to_string(item_id) + ")");
}

item_table& items()
{
    static item_table table;
    return table;
}

ItemConfig item(std::int32_t form, std::int32_t control, std::int32_t tab, std::int32_t order, std::u16string text,
                std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    ItemConfig c;
    c.form_id = form;
    c.control_id = control;
    c.tab_index = tab;
    c.order_index = order;
    c.text = std::move(text);
    c.left = left;
    c.top = top;
    c.right = right;
    c.bottom = bottom;
    return c;
}

bool step()
{
    const bool quit = notus::impl::details::application().pump_message_step();
    if (!quit)
        script().advance();
    return quit;
}

void run_loop()
{
    while (!step()) {
    }
}

} // namespace gallery
