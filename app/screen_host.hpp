#pragma once
// The shell's side of the screens: the application state, the pending-command
// slot, the audio engine and the game world's hooks, as the screens ask for
// them. Installed once start-up has made the main frame and the game, removed
// at shut-down before either goes.
namespace player_data {
class audio_settings_target;
}

namespace app {

// The audio engine as the player data's user operations see it; every call
// does nothing while no engine exists.
player_data::audio_settings_target& audio_target();

void install_screen_host();
void remove_screen_host();

} // namespace app
