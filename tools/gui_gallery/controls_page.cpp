// The controls' pages: "controls" (a form with every control), "combo" (a
// combo box with enough items to scroll, to be opened by a click) and "help"
// (a help page with a picture, made at start into a temporary folder).
#include "tools/gui_gallery/controls_page.hpp"

#include "foundation/utf.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "graphics/image_cache.hpp"
#include "gui/controls/buttons.hpp"
#include "gui/controls/list_box.hpp"
#include "gui/controls/scroll_bar.hpp"
#include "gui/controls/text_box.hpp"
#include "gui/form_background.hpp"
#include "gui/view_manager.hpp"
#include "platform/folders.hpp"
#include "tools/gui_gallery/gallery.hpp"
#include "tools/tool_main/tool_main.hpp"

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace gallery {

namespace {

namespace od = notus::ownerdraw;

// The form's background band; its paint also sets the shared paint clip
// that the clipped controls draw within.
using background_view =
    notus::view<notus::displays::virtual_window_label, std::tuple<common_controls_types::menu_bg_paint_strategy>,
                common_controls_types::under_buttons_model>;

// Both pages of this file share this form number, so their item ids must not overlap: the controls
// form uses 1 to 10 and the help page takes 11 for its background. The rows in add_items and the
// configure_item_view calls meet through this number and the item id.
constexpr std::int32_t controls_form = 11;

std::filesystem::path resources_path()
{
    return std::filesystem::path(wstring_to_utf8(get_resources_folder()));
}

// Whether the shared glyph document already has a root element decides if it is loaded, so opening
// the controls page again does not parse the file a second time. A load that leaves the document
// empty is tried again on the next call.
void load_glyphs_once()
{
    if (!glyph_document().FirstChildElement())
        load_glyph_document(resources_path() / "glyphs.dat");
}

// A help page and its picture, written into a fresh temporary folder.
struct help_files {
    // Root that the page's picture paths are relative to: "help/tower.bmp" in the page is the file
    // folder/help/tower.bmp. It stays empty until write_help_files has run, and the models'
    // destructors test for that before they remove anything.
    std::filesystem::path folder;
    std::filesystem::path page;
};

help_files write_help_files()
{
    help_files f;
    // The process id in the name keeps two galleries running side by side out of each other's
    // folder.
    f.folder = std::filesystem::temp_directory_path() / ("varnholt_gallery_help_" + std::to_string(::getpid()));
    // Creates the folder and its "help" subfolder in one call; both files below are written into
    // the subfolder, so this has to come first.
    std::filesystem::create_directories(f.folder / "help");
    // The picture: a tower on its cell, drawn with the primitives.
    notus::traits::device::offscreen pic(64, 64);
    pic.clear(agg::rgba8(0, 0, 0, 0));
    {
        auto entry = std::make_shared<notus::impl::details::GDIBuffer>(64, 64);
        // The primitives draw into the current target, so the buffer takes its place for the five
        // calls below. The old target is kept and put back afterwards, or whatever is painted next
        // would land in this picture.
        auto previous = notus::impl::details::current_target();
        notus::impl::details::current_target() = entry;
        const notus::gdi::paint_origin o{};
        fill_rounded_rect(o, 2, 2, 62, 62, agg::rgba8(120, 150, 110), 255, 6.0);
        stroke_rounded_rect(o, 2, 2, 62, 62, agg::rgba8(57, 82, 24), 255, 6.0, 2.0);
        // A side of 28 with a radius of 14 turns the square into a circle centred on (32, 32). The
        // barrel starts at that centre, and the small circle, 12 wide with radius 6, is drawn last
        // so that it covers the barrel's inner end.
        fill_rounded_rect(o, 18, 18, 46, 46, agg::rgba8(90, 90, 100), 255, 14.0);
        draw_line(o, 32, 32, 58, 20, agg::rgba8(30, 30, 30), 6.0);
        fill_rounded_rect(o, 26, 26, 38, 38, agg::rgba8(200, 60, 40), 255, 6.0);
        notus::impl::details::current_target() = previous;
        pic.copy_from(*entry);
    }
    tools::write_output(f.folder / "help" / "tower.bmp", encode_bitmap(pic));
    // Only the page's path is handed on besides the folder; the picture is found through the img
    // tag, so its file name above and the src below must change together.
    f.page = f.folder / "help" / "page.xml";
    tools::write_output(
        f.page, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<page>\r\n"
                "<p>Towers stand on free cells of the board. Creatures walk the shortest free path from the gate to "
                "the exit, so every tower you build can lengthen their way.</p>\r\n"
                "<br/>\r\n"
                "<img src=\"help/tower.bmp\" alt=\"A cannon tower\"/>\r\n"
                "<p>The cannon tower turns towards the nearest creature and fires a shot at it.\r\n"
                "Upgrading it makes its shots stronger and its reach longer.</p>\r\n"
                "<br/>\r\n"
                "<p>Every creature that reaches the exit costs a life. When the lives are used up, the game is "
                "over; when the last wave has been cleared, it is won.</p>\r\n"
                "<p>Use the arrow keys or the scroll bar to read on.</p>\r\n"
                "</page>\r\n");
    return f;
}

// ---- the form of every control ---------------------------------------------

struct controls_model {
    std::shared_ptr<background_view> background;
    std::shared_ptr<od::form_label> title;
    std::shared_ptr<od::push_button> push;
    std::shared_ptr<od::glyph_button> glyph;
    std::shared_ptr<od::checkbox> check;
    std::shared_ptr<od::label> plain;
    std::shared_ptr<od::label_right_text> right;
    std::shared_ptr<od::boxed_text> boxed;
    std::shared_ptr<od::slider_view> slider;
    // Shows the outcome of the last click; empty at first, since its row in add_items has no text,
    // and written by set_status.
    std::shared_ptr<od::label> status;
    std::shared_ptr<od::textbox_manager> text;
    std::shared_ptr<od::listbox_manager> users;
    std::shared_ptr<od::combo_box> combo;
    std::shared_ptr<od::help_viewer> help;
    help_files files;
};

// Changes the status line's text and marks its window dirty, so that the new text gets painted.
void set_status(controls_model& m, const std::u16string& text)
{
    m.status->model().text = text;
    m.status->window_object().dirty = 1;
}

// Builds the form in two ways. The simple controls take their place and caption from the rows of
// add_items through configure_item_view, while the text box, list, combo box and help viewer get a
// fixed rectangle here. Moving a row in the table therefore does not move those four.
struct controls_create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>& frame)
    {
        load_glyphs_once();
        m.background = std::make_shared<background_view>();
        // Item 10 spans 10,4 to 470,470 and so encloses the rectangles of all other controls on
        // this page; a control moved or added beyond that needs a larger row.
        notus::configure_item_view(controls_form, m.background, 10);
        m.title = m.template create_child<od::form_label>();
        m.push = m.template create_child<od::push_button>();
        m.glyph = m.template create_child<od::glyph_button>();
        m.check = m.template create_child<od::checkbox>();
        m.plain = m.template create_child<od::label>();
        m.right = m.template create_child<od::label_right_text>();
        m.boxed = m.template create_child<od::boxed_text>();
        m.slider = m.template create_child<od::slider_view>();
        m.status = m.template create_child<od::label>();
        notus::configure_item_view(controls_form, m.title, 1);
        // The ids 2, 3 and 4 of the push button, glyph button and check box are the ones
        // controls_clicked compares with, so renumbering a row means changing it there too.
        notus::configure_item_view(controls_form, m.push, 2);
        notus::configure_item_view(controls_form, m.glyph, 3);
        notus::configure_item_view(controls_form, m.check, 4);
        notus::configure_item_view(controls_form, m.plain, 5);
        notus::configure_item_view(controls_form, m.right, 6);
        notus::configure_item_view(controls_form, m.boxed, 7);
        notus::configure_item_view(controls_form, m.slider, 8);
        notus::configure_item_view(controls_form, m.status, 9);
        m.glyph->model().glyph = 100;
        m.glyph->model().pressed_glyph = 101;
        m.boxed->model().text = u"Boxed text";
        m.slider->model().set_range(64, 4, 30);
        m.slider->update_model();

        m.text = std::make_shared<od::textbox_manager>(od::part_rect{20, 160, 220, 290}, frame);
        // Keep this longer than the 200 by 130 box can show, or there is nothing to scroll.
        od::set_text(*m.text, u"The text box wraps its text to its width and scrolls it by rows: use the "
                              u"arrow keys after clicking into it, or its scroll bar. Words that are wider "
                              u"than the box stand alone on their row. Left and Right move the focus to the "
                              u"neighbouring controls.");

        m.users = std::make_shared<od::listbox_manager>(od::part_rect{240, 160, 460, 270}, frame);
        od::set_items(*m.users, {u"Alice", u"Bertram", u"Chidi", u"Dagny", u"Emeka", u"Farida"});
        m.users->list->model().set_selection(1);
        m.users->list->update_model();

        m.combo = std::make_shared<od::combo_box>(od::part_rect{240, 290, 460, 410}, frame);
        od::set_items(*m.combo, {u"Easy", u"Normal", u"Hard", u"Expert", u"Nightmare", u"Tutorial"});
        notus::custom_combobox::select_item(*m.combo, 1);

        // The files must exist before the viewer's model loads the page two lines down.
        m.files = write_help_files();
        m.help = std::make_shared<od::help_viewer>(od::part_rect{20, 300, 220, 460}, frame);
        m.help->text_view->model().load(m.files.page, m.files.folder);
        m.help->text_view->update_model();

        // Focus starts on the push button, so the keyboard can be used without clicking a control
        // first.
        notus::impl::details::display_scope::current()->set_focus(&m.push->window_object());
        return true;
    }
};

// Turns the click of a button or the check box into a status text, picked by item id. Other ids
// leave the status as it was.
struct controls_clicked {
    template <class M>
    bool on_event(M& m, notus::impl::ev_clicked& c)
    {
        if (c.id == 2)
            set_status(m, u"Push button clicked");
        else if (c.id == 3)
            set_status(m, u"Glyph button clicked");
        else if (c.id == 4)
            set_status(m, m.check->model().checked ? u"Check box: was on" : u"Check box: was off");
        return true;
    }
};

struct controls_page_model : controls_model {
    // Runs before the base's members are destroyed, so the viewer still exists while its files go.
    // The error_code form of remove_all reports a failed removal through ec instead of throwing,
    // which in a destructor would end the program.
    ~controls_page_model()
    {
        std::error_code ec;
        if (!files.folder.empty())
            std::filesystem::remove_all(files.folder, ec);
    }
};

using controls_manager =
    notus::managers::view_manager<controls_page_model, std::tuple<controls_create, controls_clicked>>;

// ---- the help page alone -----------------------------------------------------

struct help_page_model {
    std::shared_ptr<background_view> background;
    std::shared_ptr<od::help_viewer> help;
    help_files files;
    ~help_page_model()
    {
        std::error_code ec;
        if (!files.folder.empty())
            std::filesystem::remove_all(files.folder, ec);
    }
};

// The help viewer without other controls. Its background is item 11, whose rectangle 30,30 to
// 450,310 leaves a margin of 10 around the viewer's 40,40 to 440,300.
struct help_page_create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>& frame)
    {
        m.background = std::make_shared<background_view>();
        notus::configure_item_view(controls_form, m.background, 11);
        m.files = write_help_files();
        m.help = std::make_shared<od::help_viewer>(od::part_rect{40, 40, 440, 300}, frame);
        m.help->text_view->model().load(m.files.page, m.files.folder);
        m.help->text_view->update_model();
        return true;
    }
};

using help_page_manager = notus::managers::view_manager<help_page_model, std::tuple<help_page_create>>;

// The last four numbers are left, top, right and bottom: the push button's 20, 48, 140, 80 make it
// 120 wide and 32 high. Rows with an empty text either show none or, like items 7 and 9, get it
// later through their model.
void add_items()
{
    item_table& t = items();
    t.add(item(controls_form, 1, 0, 0, u"Owner-drawn controls", 20, 8, 460, 40));
    t.add(item(controls_form, 2, 1, 0, u"Push", 20, 48, 140, 80));
    t.add(item(controls_form, 3, 1, 1, u"", 150, 48, 182, 80));
    t.add(item(controls_form, 4, 1, 2, u"Sound", 196, 52, 340, 76));
    t.add(item(controls_form, 5, 0, 0, u"A plain label", 20, 88, 220, 112));
    t.add(item(controls_form, 6, 0, 0, u"Right: 1,234,567", 240, 88, 460, 112));
    t.add(item(controls_form, 7, 0, 0, u"", 20, 120, 220, 146));
    t.add(item(controls_form, 8, 2, 0, u"", 240, 122, 460, 142));
    t.add(item(controls_form, 9, 0, 0, u"", 240, 420, 460, 444));
    t.add(item(controls_form, 10, 0, 0, u"", 10, 4, 470, 470));
    t.add(item(controls_form, 11, 0, 0, u"", 30, 30, 450, 310));
}

} // namespace

void register_controls_pages()
{
    // The rows must be in the table before a page is made, because on_create configures its views
    // from them.
    add_items();
    add_page("controls", "every owner-drawn control on one form",
             [](const std::shared_ptr<notus::displays::display>& frame) -> std::shared_ptr<void> {
                 // The shared_ptr<void> hides the manager's type but keeps its deleter, so
                 // releasing the page still runs the model's destructor and removes the temporary
                 // folder.
                 return std::make_shared<controls_manager>(frame);
             });
    add_page("help", "a help page with a picture in the help viewer",
             [](const std::shared_ptr<notus::displays::display>& frame) -> std::shared_ptr<void> {
                 return std::make_shared<help_page_manager>(frame);
             });
}

} // namespace gallery
