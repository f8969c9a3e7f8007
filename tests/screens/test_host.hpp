#pragma once
// What the shell would be for the screens, kept in memory: the main frame,
// the current screen, one pending command, the user, and the music and audio
// engine calls noted as words. Tests and benchmarks install it in place of the shell's.
#include "gui/display.hpp"
#include "gui/view.hpp"
#include "player_data/user_management.hpp"
#include "screens/host.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screens_test {

using frame_view = notus::view<notus::displays::virtual_window_frame, std::tuple<>, std::u16string>;

// The audio engine as the user operations see it, every call noted.
struct fake_engine : player_data::audio_settings_target {
    void set_music_volume(std::int32_t v) override { calls.push_back("music " + std::to_string(v)); }
    void set_effects_volume(std::int32_t v) override { calls.push_back("effects " + std::to_string(v)); }
    bool paused() const override { return is_paused; }
    void pause() override
    {
        is_paused = true;
        calls.push_back("pause");
    }
    void resume() override
    {
        is_paused = false;
        calls.push_back("resume");
    }
    bool is_paused = false;
    std::vector<std::string> calls;
};

struct test_host : screens::host {
    std::shared_ptr<notus::displays::display> main_frame() override { return frame->display_ptr(); }
    void make_current(std::shared_ptr<void> s) override { current = std::move(s); }
    void post(std::function<void()> c) override { pending = std::move(c); }
    user_state& user() override { return state; }
    void set_game_event_target(notus::impl::details::winobj_virtual_window* t) override { target = t; }
    notus::impl::details::winobj_virtual_window* game_event_target() const override { return target; }
    void play_game_music() override { music.push_back("game"); }
    void play_menu_music() override { music.push_back("menu"); }
    void set_music_volume(int v) override { music.push_back("volume " + std::to_string(v)); }
    void stop_music() override { music.push_back("stop"); }
    void play_effect(int) override {}
    player_data::audio_settings_target* audio() override { return &engine; }
    // What the loaded resources lack, as the shell's check would say it.
    std::string missing_resources() override { return missing ? missing() : std::string(); }

    // A 480 x 480 main frame, and this host the screens' own.
    void install()
    {
        frame = std::make_shared<frame_view>();
        frame->window_object().resize(480, 480);
        screens::install_host(this);
    }
    // The current screen and a pending command go before the main frame.
    void uninstall()
    {
        current.reset();
        pending = nullptr;
        frame.reset();
        screens::install_host(nullptr);
    }

    std::shared_ptr<frame_view> frame;
    std::shared_ptr<void> current;
    std::function<void()> pending;
    user_state state;
    notus::impl::details::winobj_virtual_window* target = nullptr;
    std::vector<std::string> music;
    fake_engine engine;
    std::function<std::string()> missing;
};

} // namespace screens_test
