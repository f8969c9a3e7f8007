#include "screens/language_dialog.hpp"

#include "resource_manager/resource_manager.hpp"
#include "graphics/primitives.hpp"
#include "platform/folders.hpp"
#include "platform/window.hpp"
#include "player_data/user_management.hpp"
#include "screens/host.hpp"
#include "screens/ok_cancel_dialog.hpp"
#include "foundation/utf.hpp"

#include <cstdio>
#include "screens/wait_form.hpp"

#include <vector>

namespace change_language_dialog {

// The combo box goes first: its parts leave the scope before the buttons.
Model::~Model()
{
    combo_box.reset();
    cancel.reset();
    ok.reset();
    caption.reset();
}

template <class M>
bool Create::on_create(M& m, const std::shared_ptr<notus::displays::display>& parent)
{
    m.caption = m.template create_child<screens::box_label>();
    screens::configure_dialog_label(res::item::language_box, *m.caption);
    m.ok = m.template create_child<screens::dialog_push_button>();
    screens::place_item(res::item::language_ok, *m.ok);
    m.cancel = m.template create_child<screens::dialog_push_button>();
    screens::place_item(res::item::language_cancel, *m.cancel);

    const ItemConfig& c = ResourceManager::GetItemConfig(res::item::language_languages);
    m.combo_box = std::make_shared<notus::ownerdraw::combo_box>(
        notus::ownerdraw::part_rect{c.left, c.top, c.right, c.bottom}, parent);
    std::vector<std::u16string> codes;
    ResourceManager::GetLanguages(codes);
    int chosen = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == m.current)
            chosen = static_cast<int>(i);
    notus::ownerdraw::set_items(*m.combo_box, codes);
    notus::custom_combobox::select_item(*m.combo_box, chosen);
    m.combo_box->list->update_model();
    screens::focus_control(m.ok->window_object());
    return true;
}

bool ButtonClickedStrategy::on_event(Model& m, notus::impl::ev_clicked& c)
{
    if (c.id == res::item::language_ok.item())
        m.accepted = true;
    platform::post_quit_message(0);
    return true;
}

} // namespace change_language_dialog

change_language_dialog_type::change_language_dialog_type(std::shared_ptr<notus::displays::display> parent,
                                                         std::u16string current_language, bool allow_cancel)
    : cancel_allowed(allow_cancel)
    , parent_(std::move(parent))
    , current_(std::move(current_language))
    , clip_before_(paint_clip_rect)
{}

change_language_dialog_type::~change_language_dialog_type()
{
    form.reset();
    paint_clip_rect = clip_before_;
}

void change_language_dialog_type::create()
{
    // The combo box's parts paint within the shared clip, which a form's band
    // sets; the dialog may open over no form at all (the first start).
    const ItemConfig& box = ResourceManager::GetItemConfig(res::item::language_box);
    paint_clip_rect = agg::rect_i(box.left, box.top, box.right - 1, box.bottom - 1);
    form = std::make_shared<change_language_dialog::form>(current_, parent_);
    if (!cancel_allowed)
        form->cancel.reset();
}

namespace {

constexpr std::int32_t incomplete_language_text = res::text::incomplete_language;

// Tells why the chosen language was not taken, in the language kept.
void tell_incomplete_language(const std::u16string& code, const std::string& missing)
{
    std::fprintf(stderr, "varnholt: the language \"%s\" is incomplete and was not chosen: %s\n",
                 wstring_to_utf8(code).c_str(), missing.c_str());
    // The box holds the first of what is missing; stderr has it all.
    std::string first = missing;
    if (const auto end = first.find("; "); end != std::string::npos)
        first = first.substr(0, end) + " ...";
    ok_cancel_dialog box;
    box.caption = ResourceManager::GetItemConfig(res::item::language_box).text;
    box.message = ResourceManager::GetString(incomplete_language_text) + u" " + code + u": " + utf8_to_wstring(first);
    box.offer_cancel = false;
    box.create();
    box.run_modal();
}

// The dialog itself; the code chosen and what it lacks when it was refused.
bool run_language_dialog(commands::LanguageChangeCommand& request, std::u16string& refused, std::string& missing)
{
    request.changed = false;
    auto& host = screens::current_host();
    user_options& options = host.user().options;
    change_language_dialog_type d(host.main_frame(), options.language, request.cancel_allowed);
    d.create();
    d.run_modal();
    if (!d.form->accepted)
        return false;
    std::vector<std::u16string> codes;
    ResourceManager::GetLanguages(codes);
    const int chosen = d.form->combo_box->chosen;
    // Nothing to choose from: OK can only leave things as they are.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= codes.size())
        return false;
    const std::u16string code = codes[static_cast<std::size_t>(chosen)];
    if (code == options.language)
        return true;
    d.form.reset();
    const auto notice = wait_form::show(host.main_frame());
    int width = 480, height = 480;
    read_screen_size(width, height);
    // A language whose texts cannot be read leaves the old ones and the option.
    if (!ResourceManager::Load(code, width, height))
        return true;
    // One that lacks anything the game shows would end the game at the first
    // screen that needs it, and every start after: the old one stays.
    missing = host.missing_resources();
    if (!missing.empty()) {
        refused = code;
        ResourceManager::Load(options.language, width, height);
        return true;
    }
    options.language = code;
    request.changed = true;
    return true;
}

} // namespace

bool show_change_language_dialog(commands::LanguageChangeCommand& request)
{
    std::u16string refused;
    std::string missing;
    const bool accepted = run_language_dialog(request, refused, missing);
    // Over the screen below, once the language dialog and its notice are gone.
    if (!refused.empty())
        tell_incomplete_language(refused, missing);
    return accepted;
}
