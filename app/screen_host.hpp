#pragma once
// The shell's side of the screens: the application state, the pending-command
// slot, the audio engine and the game world's hooks, as the screens ask for
// them. Installed once start-up has made the main frame and the game, removed
// at shut-down before either goes.
namespace app {

void install_screen_host();
void remove_screen_host();

} // namespace app
