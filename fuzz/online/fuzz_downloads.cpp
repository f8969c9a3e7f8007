// Everything the online services read from a server or keep from one: the
// version file, the identity file's line and the web logo. Any bytes give an
// answer, never a crash, and what is accepted keeps its promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "online/statistics_identity.hpp"
#include "online/version_offer.hpp"
#include "online/web_logo.hpp"
#include "platform/web_address.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto offer = online::parse_version_offer(bytes)) {
        if (!platform::is_web_address(offer->address) || offer->version.size() > 64)
            __builtin_trap();
    }
    online::version_line(bytes);
    online::is_identity_text(std::string(bytes.substr(0, bytes.find('\n'))));
    const std::string site = online::logo_site_address(bytes);
    if (!site.empty() && !platform::is_web_address(site))
        __builtin_trap();
    return 0;
}
