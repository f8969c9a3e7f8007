#pragma once
// The gallery: named pages, each a function that builds a form on the main
// frame's display, an item-config table of the gallery's own, and the loop
// step every loop of the gallery runs (scripted input, the screenshot).
//
// To add a page: write a function that builds it, and call add_page with a
// name from a register_* function listed in register_all_pages (pages.cpp).
#include "gui/display.hpp"
#include "gui/item_config.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gallery {

// What a page builder is given, and what it returns: anything that must live
// while the page is shown.
using page_builder = std::function<std::shared_ptr<void>(const std::shared_ptr<notus::displays::display>& frame)>;

struct page {
    std::string name;
    std::string description;
    page_builder build;
};

void add_page(std::string name, std::string description, page_builder build);
const std::vector<page>& pages();
const page* find_page(const std::string& name);
void register_all_pages();

// Item configs of the gallery's forms; a missing pair throws
// std::invalid_argument as the resources do.
class item_table : public notus::item_config_source {
public:
    void add(const ItemConfig& item) { items_.push_back(item); }
    const ItemConfig& GetItemConfig(std::int32_t form_id, std::int32_t item_id) const override;

private:
    std::vector<ItemConfig> items_;
};

// The gallery's own table, installed as the item-config source.
item_table& items();
ItemConfig item(std::int32_t form, std::int32_t control, std::int32_t tab, std::int32_t order, std::u16string text,
                std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

// One step of whichever loop runs (the main loop or a dialog's): the frame
// step, then the script. True when the loop must end.
bool step();
// Runs steps until one reports the quit (a dialog's loop).
void run_loop();

// Opens the main window (width x height) with the main frame behind the page,
// builds the page and runs it until the window is closed.
void run_page(const page& p, int width = 480, int height = 480);

} // namespace gallery
