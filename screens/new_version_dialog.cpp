/*
 * Asks whether to open the address of a newer version, and opens it if the player agrees.
 * offer_new_version creates the dialog, runs it and reads the answer; create lets the base class
 * build the form, then splits the message area to fit the address.
 */
#include "screens/new_version_dialog.hpp"

#include "resource_manager/resource_manager.hpp"
#include "online/services.hpp"

namespace {

// Each char becomes one char16_t, which is right for ASCII only: a multi-byte character would turn
// into several wrong ones.
std::u16string widen(const std::string& s)
{
    // Versions and addresses are checked to be plain ASCII before an offer exists.
    return std::u16string(s.begin(), s.end());
}

} // namespace

new_vwrsion_dialog::new_vwrsion_dialog(std::shared_ptr<notus::displays::display> parent, online::version_offer offer)
    : ok_cancel_dialog(std::move(parent))
    , offer_(std::move(offer))
{}

void new_vwrsion_dialog::create()
{
    caption = ResourceManager::GetString(caption_text) + u" " + widen(offer_.version);
    message = ResourceManager::GetString(message_text);
    // The base builds the form and copies caption and message into it, so both are set above and
    // the form is touched only below.
    ok_cancel_dialog::create();

    // The question above, the address below, in the message's rectangle.
    auto& message = form->message->window_object();
    // From here message means the label's window, not the string member. A height of 41 gives the
    // question 20 and the address 21, leaving no gap.
    const int half = message.height() / 2;
    address = form->create_child<notus::ownerdraw::label>();
    auto& line = address->window_object();
    line.move_to(message.left, message.top + half);
    line.resize(message.width(), message.height() - half);
    platform::send_message(platform::main_window(), platform::msg::size_event, 0,
                           reinterpret_cast<platform::lparam>(&line));
    // Shrunk last, because the address line is sized from the message's full height.
    message.resize(message.width(), half);
    platform::send_message(platform::main_window(), platform::msg::size_event, 0,
                           reinterpret_cast<platform::lparam>(&message));
    address->model().text = widen(offer_.address);
}

namespace screens {

bool offer_new_version(const std::shared_ptr<notus::displays::display>& parent, const online::version_offer& offer)
{
    bool agreed = false;
    {
        // The inner block destroys the dialog before the address is opened; agreed outlives it.
        new_vwrsion_dialog dialog(parent, offer);
        dialog.create();
        dialog.run_modal();
        agreed = dialog.result();
    }
    if (agreed)
        online::open_offered_version(offer);
    return agreed;
}

} // namespace screens
