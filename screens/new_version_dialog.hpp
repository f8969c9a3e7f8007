#pragma once
// The offer of a newer version at start-up: the ok/cancel form (form 15) with
// the version in its header and, under the question, the address that OK
// opens, so the player sees where the browser would go before agreeing.
#include "online/version_offer.hpp"
#include "resource_manager/resource_names.hpp"
#include "screens/ok_cancel_dialog.hpp"

#include <memory>

class new_vwrsion_dialog : public ok_cancel_dialog {
public:
    static constexpr int caption_text = res::text::new_version_caption;
    static constexpr int message_text = res::text::new_version_question;

    new_vwrsion_dialog(std::shared_ptr<notus::displays::display> parent, online::version_offer offer);
    void create() override;

    // The address line, in the lower half of the message's place.
    std::shared_ptr<notus::ownerdraw::label> address;

private:
    online::version_offer offer_;
};

namespace screens {

// Asks over `parent`; on OK opens the offer's address in the browser. True
// when the player agreed.
bool offer_new_version(const std::shared_ptr<notus::displays::display>& parent, const online::version_offer& offer);

} // namespace screens
