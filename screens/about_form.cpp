/*
 * Builds the about screen and supplies the text it shows. A posted command makes the screen
 * current on the host; while the screen is built, Create_s places its controls from the resource
 * items and fills the text box with about_text(), which takes the support address from
 * support_address(). That address lives in one variable for the whole program, so a new one shows
 * up the next time the screen is made, not in a box already filled.
 */
#include "screens/about_form.hpp"

#include "resource_manager/resource_manager.hpp"
#include "online/version_offer.hpp"
#include "screens/host.hpp"
#include "foundation/utf.hpp"

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace aboutform {

namespace {
constexpr char16_t line_end[] = u"\n\r";
// Empty until the first read or the first set. An address set before any read wins for good, as
// the environment is then not looked at.
std::optional<std::u16string> support;
} // namespace

const std::u16string& support_address()
{
    // The default goes in first and is replaced only after the conversion has succeeded. An empty
    // variable counts as unset.
    if (!support) {
        support = u"support@example.org";
        if (const char* env = std::getenv("VARNHOLT_SUPPORT_ADDRESS"); env && *env) {
            try {
                support = utf8_to_wstring(env);
            } catch (const std::invalid_argument&) {
                // Not UTF-8: the default stays.
            }
        }
    }
    // The reference stays valid for the program's life, but its text changes with
    // set_support_address().
    return *support;
}

void set_support_address(const std::u16string& address)
{
    support = address;
}

std::u16string about_text(const std::u16string& support_address)
{
    const std::string version = online::program_version;
    std::u16string t = u"Varnholt";
    t += line_end;
    t += ResourceManager::GetString(res::text::about_version);
    // The texts carry no trailing blank, so the version needs its own.
    t += u' ';
    // Widened char by char, which is right as long as the version is plain ASCII.
    t += std::u16string(version.begin(), version.end());
    t += line_end;
    t += line_end;
    t += ResourceManager::GetString(res::text::about_author);
    t += u" Orrindale ";
    t += line_end;
    t += ResourceManager::GetString(res::text::about_copyright);
    t += u' ';
    t += ResourceManager::GetString(res::text::about_year);
    t += line_end;
    t += line_end;
    t += ResourceManager::GetString(res::text::about_email);
    t += line_end;
    t += u' ';
    t += support_address;
    return t;
}

Model::Model() : background(std::make_shared<screens::form_background>()) {}

// This body is visible in this file alone, so the screen type has to be instantiated here, as
// ShowAboutFormCommand does with make_shared.
template <class M>
bool Create_s::on_create(M& m, const std::shared_ptr<notus::displays::display>& frame)
{
    screens::place_form_background(*m.background, res::item::about_background);
    m.back = m.template create_child<notus::ownerdraw::push_button>();
    screens::place_item(res::item::about_back, *m.back);
    m.caption = m.template create_child<notus::ownerdraw::form_label>();
    screens::place_item(res::item::about_title, *m.caption);
    // The text box is built from the item's bare rectangle instead of place_item; the item's own
    // text is not used.
    const ItemConfig& box = ResourceManager::GetItemConfig(res::item::about_text);
    // Its own manager: the text box's clicks and keys stay with it.
    m.text = std::make_shared<notus::ownerdraw::textbox_manager>(
        notus::ownerdraw::part_rect{box.left, box.top, box.right, box.bottom}, frame);
    notus::ownerdraw::set_text(*m.text, about_text(support_address()));
    return true;
}

} // namespace aboutform

bool commands::ShowAboutFormCommand::execute()
{
    auto& h = screens::current_host();
    h.make_current(std::make_shared<aboutform::screen>(h.main_frame()));
    return true;
}

void screens::post_show_about()
{
    // The switch is handed to the host as a posted call, so the caller's screen is not replaced
    // from within this function.
    current_host().post([] { commands::ShowAboutFormCommand().execute(); });
}
