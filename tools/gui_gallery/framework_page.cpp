// The framework page: a form with the growing background band, buttons that
// show hover, press, focus and count their clicks, Tab and the arrow keys
// moving the focus, and a modal dialog that reports its result.
#include "gui/dialog.hpp"
#include "gui/form_background.hpp"
#include "gui/view_manager.hpp"
#include "tools/gui_gallery/demo_widgets.hpp"
#include "tools/gui_gallery/framework_page.hpp"
#include "tools/gui_gallery/gallery.hpp"

#include <string>

namespace gallery {

using background_view =
    notus::view<notus::displays::virtual_window_label, std::tuple<common_controls_types::menu_bg_paint_strategy>,
                common_controls_types::under_buttons_model>;

namespace {

// Every control is found by a pair of form number and item number. A pair passed to
// configure_item_view needs a matching row in add_items, because the lookup of an unknown pair
// throws.
constexpr std::int32_t page_form = 1;
constexpr std::int32_t dialog_form = 2;

// Widens each char to one char16_t without decoding anything, so it suits ASCII text only. Its one
// use is the decimal digits of the click count.
std::u16string to_u16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// ---- the dialog ------------------------------------------------------------

struct confirm_model {
    std::shared_ptr<dialog_box> box;
    std::shared_ptr<dialog_button> ok;
    std::shared_ptr<dialog_button> cancel;
    // Starts false, so a loop that ends without a click on a dialog button, for example because
    // the main window was closed, counts as a cancel.
    bool confirmed = false;
};

// Binds the three children to items 1 to 3 of the dialog form and puts the focus on OK. The item
// numbers matter later: confirm_clicked tells the buttons apart by them.
struct confirm_create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>&)
    {
        m.box = m.template create_child<dialog_box>();
        m.ok = m.template create_child<dialog_button>();
        m.cancel = m.template create_child<dialog_button>();
        notus::configure_item_view(dialog_form, m.box, 1);
        notus::configure_item_view(dialog_form, m.ok, 2);
        notus::configure_item_view(dialog_form, m.cancel, 3);
        notus::impl::details::display_scope::current()->set_focus(&m.ok->window_object());
        return true;
    }
};

struct confirm_clicked {
    template <class M>
    bool on_event(M& m, notus::impl::ev_clicked& c)
    {
        // Item 2 is OK and item 3 is Cancel, as bound in confirm_create; anything other than 2
        // leaves the answer at no.
        m.confirmed = c.id == 2;
        // The quit makes step() return true, which ends the run_loop that page_clicked started for
        // this dialog.
        platform::post_quit_message(0);
        return true;
    }
};

using confirm_manager = notus::managers::view_manager<confirm_model, std::tuple<confirm_create, confirm_clicked>>;

class confirm_dialog : public notus::impl::virtual_window_dialog {
public:
    // Only stores the frame. The controls come into being in create(), so manager is null until
    // that has been called.
    explicit confirm_dialog(std::shared_ptr<notus::displays::display> frame) : frame_(std::move(frame)) {}
    void create() override { manager = std::make_shared<confirm_manager>(frame_); }
    // Public because page_clicked reads the answer from it once the dialog's loop has ended.
    std::shared_ptr<confirm_manager> manager;

private:
    std::shared_ptr<notus::displays::display> frame_;
};

// ---- the page ----------------------------------------------------------------

struct page_model {
    std::shared_ptr<background_view> background;
    std::shared_ptr<label> title;
    std::shared_ptr<button> hover;
    std::shared_ptr<button> press;
    std::shared_ptr<button> dialog;
    std::shared_ptr<label> status;
    std::shared_ptr<label> result;
    // Kept after creation so that page_clicked can open the dialog on the same display as the
    // page.
    std::shared_ptr<notus::displays::display> frame;
    // Shared by the "Hover me" and "Press me" buttons; opening the dialog does not count.
    int clicks = 0;
};

struct page_create {
    template <class M>
    bool on_create(M& m, const std::shared_ptr<notus::displays::display>& frame)
    {
        m.frame = frame;
        m.background = std::make_shared<background_view>();
        notus::configure_item_view(page_form, m.background, 1);
        m.title = m.template create_child<label>();
        m.hover = m.template create_child<button>();
        m.press = m.template create_child<button>();
        m.dialog = m.template create_child<button>();
        m.status = m.template create_child<label>();
        m.result = m.template create_child<label>();
        notus::configure_item_view(page_form, m.title, 2);
        notus::configure_item_view(page_form, m.hover, 3);
        notus::configure_item_view(page_form, m.press, 4);
        notus::configure_item_view(page_form, m.dialog, 5);
        notus::configure_item_view(page_form, m.status, 6);
        notus::configure_item_view(page_form, m.result, 7);
        notus::impl::details::display_scope::current()->set_focus(&m.hover->window_object());
        return true;
    }
};

struct page_clicked {
    template <class M>
    bool on_event(M& m, notus::impl::ev_clicked& c)
    {
        // The ids are the item numbers given in page_create: 3 and 4 are the counting buttons, 5
        // opens the dialog. Other ids change nothing but are still reported as handled.
        if (c.id == 3 || c.id == 4) {
            ++m.clicks;
            m.status->model().text = u"Clicks: " + to_u16(std::to_string(m.clicks));
            // The text is written straight into the model, so the label has to be marked dirty by
            // hand to be drawn again.
            m.status->window_object().dirty = 1;
        } else if (c.id == 5) {
            // Declared outside the block because the dialog is destroyed at the block's end,
            // before the result label is changed; the answer must be copied out while its manager
            // still exists.
            bool confirmed = false;
            {
                confirm_dialog d(m.frame);
                d.create();
                // A nested loop: this click handler does not return until the dialog reports a
                // quit. Scripted input goes on meanwhile, since each pass also runs through
                // step().
                run_loop();
                confirmed = d.manager->confirmed;
            }
            m.result->model().text = confirmed ? u"Dialog: OK" : u"Dialog: Cancel";
            m.result->window_object().dirty = 1;
        }
        return true;
    }
};

using page_manager = notus::managers::view_manager<page_model, std::tuple<page_create, page_clicked>>;

// Each row gives form, item, tab index, order index, text, then the left, top, right and bottom
// edges. "Hover me" spans x 60 to 230 and y 120 to 160, so it is 170 wide and 40 high. The
// dialog's buttons use the same coordinates as its box, not offsets from it: OK at x 120 to 230
// lies inside the box at 100 to 380.
void add_items()
{
    item_table& t = items();
    t.add(item(page_form, 1, 0, 0, u"", 40, 40, 440, 440));
    t.add(item(page_form, 2, 0, 0, u"GUI framework", 60, 60, 420, 90));
    t.add(item(page_form, 3, 1, 0, u"Hover me", 60, 120, 230, 160));
    t.add(item(page_form, 4, 1, 1, u"Press me", 250, 120, 420, 160));
    t.add(item(page_form, 5, 2, 0, u"Open dialog", 60, 190, 420, 230));
    t.add(item(page_form, 6, 3, 0, u"Clicks: 0", 60, 260, 420, 290));
    t.add(item(page_form, 7, 3, 1, u"Dialog: not shown", 60, 310, 420, 340));
    t.add(item(dialog_form, 1, 0, 0, u"Are you sure?", 100, 150, 380, 330));
    t.add(item(dialog_form, 2, 1, 0, u"OK", 120, 270, 230, 310));
    t.add(item(dialog_form, 3, 1, 1, u"Cancel", 250, 270, 360, 310));
}

} // namespace

// The items go in first, but the lambda runs only when run_page builds the page. The
// shared_ptr<void> it returns still destroys a page_manager properly. A second call would append
// the page and its items again; register_all_pages prevents that by returning early once the page
// list is filled.
void register_framework_pages()
{
    add_items();
    add_page("framework", "background band, hover, press, click, Tab focus and a modal dialog",
             [](const std::shared_ptr<notus::displays::display>& frame) -> std::shared_ptr<void> {
                 return std::make_shared<page_manager>(frame);
             });
}

} // namespace gallery
