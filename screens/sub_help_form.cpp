/*
 * Opens one help page: the command builds the screen with a text number, and on_create turns that
 * text into a path and loads it into the viewer. The page name passes through page_path first, so
 * a name it rejects never reaches the file system as a page to load.
 */
#include "screens/sub_help_form.hpp"

#include "resource_manager/resource_manager.hpp"
#include "foundation/utf.hpp"
#include "platform/folders.hpp"
#include "screens/host.hpp"

#include <stdexcept>

namespace sub_help_form {

const std::u16string& pages_folder()
{
    // An empty string means not yet fetched, so get_resources_folder is called again only while it
    // has returned nothing.
    static std::u16string folder;
    if (folder.empty())
        folder = get_resources_folder();
    return folder;
}

std::optional<std::filesystem::path> page_path(const std::u16string& folder, const std::u16string& name)
{
    // A name that cannot be converted to UTF-8 counts as no page, so the exception does not reach
    // on_create.
    std::string name_bytes;
    try {
        name_bytes = wstring_to_utf8(name);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    // The same rule as for the pictures a page names.
    return notus::ownerdraw::html::picture_path(platform::to_path(folder), name_bytes);
}

Model::Model(int page_text_) : background(std::make_shared<screens::form_background>()), page_text(page_text_) {}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>& display)
{
    screens::place_form_background(*m.background, res::item::help_page_background);
    m.back = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::help_page_back, *m.back);
    m.label = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::item::help_page_title, *m.label);
    const ItemConfig& area = ResourceManager::GetItemConfig(res::item::help_page_viewer);
    m.viewer = std::make_shared<notus::ownerdraw::help_viewer>(
        notus::ownerdraw::part_rect{area.left, area.top, area.right, area.bottom}, display);

    const std::u16string& folder = pages_folder();
    auto& page = m.viewer->text_view->model();
    // A page that is missing, unreadable or damaged shows what it can, down
    // to nothing at all; the screen itself always opens.
    if (const auto path = page_path(folder, ResourceManager::GetString(m.page_text)))
        page.load(*path, platform::to_path(folder));
    // Runs whether or not a page was loaded, after load has changed the model directly.
    m.viewer->text_view->update_model();

    if (auto* s = notus::impl::details::display_scope::current())
        s->set_focus(&m.back->window_object());
    return true;
}

// The click's id is not checked because back is the only button here; a second one would need a
// test.
bool ClickedStrategy::on_event(Model&, notus::impl::ev_clicked&)
{
    screens::post_show_help_topics();
    return true;
}

} // namespace sub_help_form

bool commands::show_sub_help_form::execute()
{
    auto& h = screens::current_host();
    h.make_current(std::make_shared<sub_help_form::screen>(page_text, h.main_frame()));
    return true;
}
