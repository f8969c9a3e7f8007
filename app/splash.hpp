#pragma once
// What the window shows while the program loads, before the main loop runs:
// the downloaded web logo on white (the splash), and the title intro, a dark
// band closing across the middle of the start-up background with the two
// title words sliding into it. Both draw straight into the back buffer and
// show it themselves.
#include "platform/window.hpp"

#include <string>

namespace app {

// The maker's web host as the splash writes it under the logo.
extern const char16_t maker_web_address_text[];

// Draws <settings>/web_logo.svg fitted and centred on white, with the web
// address and "Loading..." at the bottom, and shows it. A file that is not a
// usable picture (no document, no element inside the root, nothing of any
// size, shapes the reader refuses) is deleted and nothing is drawn. True when
// the logo was drawn. A logo whose root names an http or https address in
// its "url" attribute makes that the site a click on the splash opens. With
// no server configured a usable logo is neither drawn nor deleted.
bool show_splash(platform::window_handle window);

// The title intro (about 1.3 seconds). It takes the window's messages while it
// waits between its frames and stops at once when the window is closed.
// Draws nothing when varn.bmp or holt.bmp does not load.
void play_title_intro(platform::window_handle window);

} // namespace app
