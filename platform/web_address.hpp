#pragma once
// Opening a web address in the player's browser. Addresses can come from a
// server (the version file, the web logo), so only plain http:// and https://
// addresses are opened, and the browser is started without a shell.
#include <string_view>

namespace platform {

// An http:// or https:// address with a host, at most 2048 bytes, made of
// printable ASCII without blanks, quotes or angle brackets.
bool is_web_address(std::string_view address);

// Starts xdg-open with the address as its one argument (no shell, so nothing
// in the address is ever interpreted) and does not wait for the browser.
// False when the address is refused or the program cannot be started.
bool open_web_address(std::string_view address);

} // namespace platform
