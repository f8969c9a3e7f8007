/*
 * Keeps the list of pages and the table of item configs, and runs one chosen page in a main
 * window. Registration fills both stores before run_page installs the table, opens the window and
 * calls the page's builder with the frame's display. From then on step() drives everything: it
 * pumps one frame and then lets the script act, for the main loop and for a dialog's nested loop
 * alike. A close message becomes a quit, which ends the loop and lets run_page tear down the page,
 * the frame and the window in that order.
 */
#include "tools/gui_gallery/gallery.hpp"

#include "foundation/utf.hpp"
#include "graphics/fonts.hpp"
#include "gui/app.hpp"
#include "platform/folders.hpp"
#include "gui/window_procedure.hpp"
#include "tools/gui_gallery/demo_widgets.hpp"
#include "tools/gui_gallery/script.hpp"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace gallery {

namespace {
// A static inside the function is built on first use, so the list exists whenever the first
// add_page call comes.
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

const std::vector<page>& pages()
{
    return page_list();
}

// Returns the first page of that name, or null. The pointer leads into the vector, so a later
// add_page may leave it dangling.
const page* find_page(const std::string& name)
{
    for (const page& p : page_list())
        if (p.name == name)
            return &p;
    return nullptr;
}

// Searches in the order of adding, so the first of two items with the same pair wins. The
// reference stays good only until the next add, which may move the vector's storage.
const ItemConfig& item_table::GetItemConfig(std::int32_t form_id, std::int32_t item_id) const
{
    for (const ItemConfig& c : items_)
        if (c.form_id == form_id && c.control_id == item_id)
            return c;
    throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( " + std::to_string(form_id) + "," +
                                std::to_string(item_id) + ")");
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

// The script acts after the frame, so a screenshot shows what that frame has drawn. Once the quit
// is seen, no further input is posted.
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

namespace {

platform::lresult gallery_proc(platform::window_handle window, std::uint32_t message, platform::wparam w,
                               platform::lparam l)
{
    // What the application adds to the framework's procedure: the close ends
    // every loop; the focus of the application is only remembered.
    if (message == platform::msg::close) {
        // The message is not passed on, so the window outlives the loop and run_page can free the
        // page before destroying it.
        platform::post_quit_message(0);
        return 0;
    }
    if (message == platform::msg::set_focus || message == platform::msg::kill_focus)
        return 0;
    return notus::framework_window_proc(window, message, w, l);
}

// The dialogs' prompt is drawn in the game font: load it as start-up does,
// with the two items its sizes come from. Without it the prompts stay empty.
void load_game_fonts()
{
    try {
        load_fonts_from(std::filesystem::path(wstring_to_utf8(get_resources_folder())) / "impact.ttf",
                        {48, 100, 20, 0});
    } catch (...) {
        // A missing font is only reported; the page still opens.
        std::fprintf(stderr, "gui_gallery: the game font could not be loaded\n");
    }
}

} // namespace

void run_page(const page& p, int width, int height)
{
    notus::set_item_config_source(&items());
    // Fonts loaded earlier in the process are kept.
    if (!font_state().small_label_font)
        load_game_fonts();
    const platform::window_handle main =
        platform::create_main_window(u"Varnholt GUI gallery", width, height, gallery_proc);
    notus::impl::details::application().set_main_window(main);
    {
        // The main frame: stands for the main window, behind every form.
        auto frame = std::make_shared<backdrop>();
        frame->window_object().resize(width, height);
        platform::resize_client(main, width, height);
        // Holding this pointer is what keeps the page's manager alive while the loop runs.
        std::shared_ptr<void> shown = p.build(frame->display_ptr());
        run_loop();
        // The page must go before the frame whose display it was built on, and the frame before
        // the window.
        shown.reset();
    }
    platform::destroy_window(main);
    notus::impl::details::application().set_main_window(platform::window_handle::none);
}

} // namespace gallery
