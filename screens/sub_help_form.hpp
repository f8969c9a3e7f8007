#pragma once
// The help page screen (form 4): one page file of the resources folder in the
// help viewer, under a caption, with a button back to the help topics. The
// page is read from its file at every opening.
#include "gui/controls/buttons.hpp"
#include "gui/controls/text_box.hpp"
#include "gui/view_manager.hpp"
#include "screens/screen_commands.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace sub_help_form {

class Model {
public:
    // The number of the text that names the page file.
    explicit Model(int page_text);
    virtual ~Model() = default;
    std::shared_ptr<notus::ownerdraw::form_label> label;
    // A manager of its own on the same display: its events stay its own.
    std::shared_ptr<notus::ownerdraw::help_viewer> viewer;
    std::shared_ptr<notus::ownerdraw::push_button> back;
    std::shared_ptr<screens::form_background> background;
    int page_text;
};

struct Create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>& display);
};

struct ClickedStrategy {
    bool on_event(Model& m, notus::impl::ev_clicked& c);
};

using screen = notus::managers::view_manager<Model, std::tuple<Create, ClickedStrategy>>;

// Where the help pages and their pictures lie: the resources folder, taken at
// the first page and kept from then on.
const std::u16string& pages_folder();

// The page file that a page name stands for inside the folder, or nothing
// when the name is empty, absolute or climbs out of it (the page then shows
// empty, as a missing file does).
std::optional<std::filesystem::path> page_path(const std::u16string& folder, const std::u16string& name);

} // namespace sub_help_form
