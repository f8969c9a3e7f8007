/*
 * Carries out what the screens ask for by passing it to the domain instance, the pending-command
 * slot or the audio engine held in the music state. Player-data code reaches the engine through a
 * small adapter, which the host's own volume call uses too. Installing hands out plain pointers to
 * objects of static lifetime, and removing takes them back. A game that is not registered at
 * install time gets no hooks, so it has to be made first.
 */
#include "app/screen_host.hpp"

#include "app/commands.hpp"
#include "app/domain.hpp"
#include "app/install_check.hpp"
#include "app/main_frame.hpp"
#include "audio/engine.hpp"
#include "audio/sound_files.hpp"
#include "game/game.hpp"
#include "platform/window.hpp"
#include "player_data/user_management.hpp"
#include "screens/game_hooks.hpp"
#include "screens/hint_dialog.hpp"
#include "screens/host.hpp"

#include <algorithm>
#include <utility>

namespace app {
namespace {

// A screen's command as the pending slot holds it.
struct function_command {
    // Must hold a callable: execute() calls it unchecked, and an empty std::function throws
    // std::bad_function_call.
    std::function<void()> run;
    void execute() { run(); }
};

class engine_target final : public player_data::audio_settings_target {
public:
    void set_music_volume(std::int32_t v) override
    {
        // The engine is looked up on each call, so a request made while there is none has no
        // effect. Clamping comes before the cast: -5 becomes 0 instead of a huge unsigned value,
        // and 80 becomes 64.
        if (music::state().engine)
            music::state().engine->set_music_volume(static_cast<unsigned>(std::clamp(v, 0, 64)));
    }
    void set_effects_volume(std::int32_t v) override
    {
        if (music::state().engine)
            music::state().engine->set_effects_volume(static_cast<unsigned>(std::clamp(v, 0, 64)));
    }
    bool paused() const override { return music::state().paused; }
    void pause() override
    {
        if (music::state().engine)
            music::state().engine->pause();
    }
    void resume() override
    {
        if (music::state().engine)
            music::state().engine->resume();
    }
};

engine_target the_engine_target;

class shell_host final : public screens::host {
public:
    std::shared_ptr<notus::displays::display> main_frame() override
    {
        return domain::instance()->main_frame->display_ptr();
    }

    void make_current(std::shared_ptr<void> screen) override
    {
        // The new screen is complete; the old one goes only now.
        domain::instance()->screen = std::move(screen);
        // A click still to come of a double click begun on the old screen
        // is not this one's.
        platform::new_screen_shown();
    }

    void post(std::function<void()> command) override
    {
        commands::post_async(std::make_shared<function_command>(function_command{std::move(command)}));
    }

    user_state& user() override { return domain::instance()->user; }

    void set_game_event_target(notus::impl::details::winobj_virtual_window* target) override
    {
        domain::instance()->game_event_target = target;
    }
    notus::impl::details::winobj_virtual_window* game_event_target() const override
    {
        // Unlike the setter, this may be asked while there is no domain instance; the answer is
        // then null.
        return domain::instance() ? domain::instance()->game_event_target : nullptr;
    }

    void play_game_music() override
    {
        if (music::state().engine)
            music::state().engine->play_module(music::state().game_music);
    }
    void play_menu_music() override
    {
        if (music::state().engine)
            music::state().engine->play_module(music::state().menu_music);
    }
    void set_music_volume(int volume) override { the_engine_target.set_music_volume(volume); }
    void stop_music() override
    {
        if (music::state().engine)
            music::state().engine->stop_music();
    }
    void play_effect(int sound) override
    {
        // The number indexes the sound table directly, so negative numbers and sound_count itself
        // are dropped here.
        if (!music::state().engine || sound < 0 || sound >= music::sound_count)
            return;
        music::state().engine->play_effect(music::state().sounds[sound]);
    }
    player_data::audio_settings_target* audio() override { return &the_engine_target; }
    std::string missing_resources() override { return app::missing_resources(); }
};

shell_host the_host;
screens::game_hooks the_hooks;
screens::hint_dialog the_hint_dialog;

} // namespace

player_data::audio_settings_target& audio_target()
{
    return the_engine_target;
}

void install_screen_host()
{
    screens::install_host(&the_host);
    commands::set_hint_dialog(&the_hint_dialog);
    if (auto* g = game_object::game::registered())
        g->set_hooks(&the_hooks);
}

void remove_screen_host()
{
    if (auto* g = game_object::game::registered())
        g->set_hooks(nullptr);
    // The screen is let go while the host is still installed, so a screen destructor that calls
    // the host still finds it; the hooks are off the game by then.
    if (domain* d = domain::instance())
        d->screen.reset();
    commands::set_hint_dialog(nullptr);
    screens::install_host(nullptr);
}

} // namespace app
