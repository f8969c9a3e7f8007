#include "app/main_run.hpp"
#include "app/entry_errors.hpp"
#include "app/install_check.hpp"
#include "app/online_startup.hpp"
#include "app/screen_host.hpp"
#include "screens/editbox_dialog.hpp"
#include "screens/first_start_dialog.hpp"
#include "screens/game_start.hpp"
#include "screens/language_dialog.hpp"
#include "screens/screen_commands.hpp"

#include "app/commands.hpp"
#include "app/domain.hpp"
#include "app/main_frame.hpp"
#include "game/board_geometry.hpp"
#include "resource_manager/resource_manager.hpp"
#include "app/splash.hpp"
#include "audio/engine.hpp"
#include "foundation/utf.hpp"
#include "game/commands.hpp"
#include "game/draw_list.hpp"
#include "game/draw_paint.hpp"
#include "game/game.hpp"
#include "game/skin.hpp"
#include "game/skin_loading.hpp"
#include "graphics/bitmap.hpp"
#include "graphics/devices.hpp"
#include "graphics/fonts.hpp"
#include "graphics/image_cache.hpp"
#include "gui/app.hpp"
#include "gui/item_config.hpp"
#include "gui/display_scope.hpp"
#include "gui/theme.hpp"
#include "platform/folders.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace app {

namespace {

bool first_start_flag = false;
// The domain holds the active user's real options only once they are applied;
// before that, saving after an error would write the defaults over them.
bool settings_applied = false;
bool main_loop_started = false;
platform::window_handle main_window_handle = platform::window_handle::none;

// The framework places its views from the loaded resources.
class resource_items final : public notus::item_config_source {
public:
    const ItemConfig& GetItemConfig(std::int32_t form_id, std::int32_t item_id) const override
    {
        return ResourceManager::GetItemConfig(form_id, item_id);
    }
};

resource_items item_source;

// The test option: the window is closed as a player would close it, so a
// running dialog ends as well.
void close_when_frames_reached()
{
    const std::uint64_t limit = options().quit_after_frames;
    static bool closed = false;
    if (limit == 0 || closed)
        return;
    if (notus::impl::details::application().frames() >= limit) {
        closed = true;
        platform::post_message(main_window_handle, platform::msg::close, 0, 0);
    }
}

// Adds the time from its making to its end to the start-up's timed waits.
class timed_wait {
public:
    timed_wait() : start_(std::chrono::steady_clock::now()) {}
    timed_wait(const timed_wait&) = delete;
    timed_wait& operator=(const timed_wait&) = delete;
    ~timed_wait() { times().timed_waits += std::chrono::steady_clock::now() - start_; }

private:
    std::chrono::steady_clock::time_point start_;
};

class startup_loading_screen final : public skin::loading_screen {
public:
    void present(int x, int y, int width, int height) override
    {
        platform::present_rect(main_window_handle, {x, y, x + width, y + height});
    }
    void wait_one_second() override
    {
        const timed_wait timed;
        // After a close the loader still has to finish (its thread is joined),
        // but nothing is shown any more: poll it without spinning.
        if (closed_ || !wait_pumping_messages(1)) {
            closed_ = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void show_first_start_text(int n) override
    {
        screens::show_first_start_text(n, domain::instance()->main_frame->display_ptr());
    }

private:
    bool closed_ = false;
};

// Users ("Player 1" when there are none yet), the active user's settings record.
user_settings read_active_user_settings(bool& default_created)
{
    default_created = player_data::create_default_user();
    const data_objects::users list;
    user_settings record(list.active_user_name());
    load_user_settings(record, list.active_id());
    return record;
}

// No resource cache yet: the program has never started for this settings folder.
bool resource_cache_missing()
{
    std::ifstream cache(platform::to_path(get_cached_resources_dat_path()), std::ios::binary);
    return !cache.is_open();
}

// The first start's questions: the language, then the player's own name,
// which replaces "Player 1" when that was made at this start.
void ask_first_start_questions(bool default_created, const user_settings& record)
{
    notus::impl::details::display_scope own;
    // The active user's own settings: a first start over an existing user
    // (its cache deleted) must not save the defaults over them.
    user_state& user = domain::instance()->user;
    user.options = record.options;
    user.statistics = record.statistics;
    // The title intro's band goes first: the question stands on the clean background.
    draw_background_surface();
    platform::present(main_window_handle);
    commands::LanguageChangeCommand language(false);
    show_change_language_dialog(language);
    // Each question over a clean background, not over the one before.
    draw_background_surface();
    platform::present(main_window_handle);
    screens::user_name_editor_dialog editor;
    player_data::first_start_user(editor, default_created, user, nullptr);
    // The background at once in place of the dialogs.
    draw_background_surface();
    platform::present(main_window_handle);
}

// The tutorial when it can be read, else the menu.
void post_first_screen()
{
    domain& d = *domain::instance();
    if (first_start_flag && d.game) {
        d.user.options.quick_game_type = 0;
        const std::u16string path = get_resources_folder() + u"tutorial.txt";
        if (NewGameForm::start_tutorial(*d.game, d.user.options, path) == NewGameForm::tutorial_start::started) {
            screens::post_show_game();
            return;
        }
    }
    screens::post_show_menu();
}

void load_resources(const std::u16string& language)
{
    int width = 480, height = 480;
    read_screen_size(width, height);
    const bool cache_there = !resource_cache_missing();
    if (!ResourceManager::Load(language, width, height))
        throw std::logic_error(ResourceManager::LoadError());
    // A broken install is refused now, not when the player opens the screen
    // that needs what is missing, in the middle of a game.
    try {
        check_resources_complete(platform::to_path(get_resources_dat_path()).string(), wstring_to_utf8(language));
    } catch (...) {
        if (!cache_there) {
            std::error_code ignored;
            std::filesystem::remove(platform::to_path(get_cached_resources_dat_path()), ignored);
        }
        throw;
    }
}

// The active user's language, read without writing anything.
std::u16string active_user_language()
{
    const data_objects::users list;
    if (list.empty())
        return user_settings(u"").options.language;
    user_settings record(list.active_user_name());
    load_user_settings(record, list.active_id());
    return record.options.language;
}

void load_sounds_and_engine()
{
    music::load_sounds();
    music::engine = new music::Engine();
    music::engine->open(); // no device: a silent game
    if (first_start_flag) {
        const user_options& o = domain::instance()->user.options;
        audio_target().set_music_volume(o.music_volume);
        audio_target().set_effects_volume(o.effects_volume);
    }
}

void hold_splash(bool logo_shown, std::uint32_t loading_start_seconds)
{
    if (options().no_splash_hold)
        return;
    if (logo_shown) {
        play_title_intro(main_window_handle);
        wait_pumping_messages(2);
        return;
    }
    const std::uint32_t passed = platform::tick_count() / 1000 - loading_start_seconds;
    if (passed < 3)
        wait_pumping_messages(3 - passed);
}

void main_loop()
{
    auto& application = notus::impl::details::application();
    const std::uint64_t frames_before = application.frames();
    main_loop_started = true;
    while (!application.pump_message_step()) {
        if (!times().main_loop_reached && application.frames() > frames_before) {
            times().main_loop_reached = true;
            times().main_loop_first_frame = std::chrono::steady_clock::now();
        }
    }
}

constexpr int options_not_saved_text = 255;

// True when the active user's options were saved; otherwise the player is
// told (stderr and the error box, in the user's language) before the window
// goes, as the changes made in this run are lost.
bool save_options_at_shut_down()
{
    domain* d = domain::instance();
    if (!d || save_user_settings(d->user))
        return true;
    platform::show_error_box(error_caption, ResourceManager::GetString(options_not_saved_text));
    return false;
}

bool shut_down(std::unique_ptr<draw::scoped_draw_list>& draw_list)
{
    const bool saved = save_options_at_shut_down();
    // The screens go before the game and the state they show.
    remove_screen_host();
    game_object::reset_game_statics();
    if (domain* d = domain::instance())
        d->current_form.reset();
    domain::destroy();
    commands::pending_slot().reset();
    free_cached_paths();
    ResourceManager::Unload();
    notus::set_item_config_source(nullptr);
    music::shutdown();
    music::unload_sounds();
    unload_fonts();
    skin::free_skin_images();
    processor::clear();
    background_surface().reset();
    draw_list.reset();
    notus::impl::details::application().set_frame_observer({});
    return saved;
}

} // namespace

// The theme colours as stored, straight; premultiplied at start-up.
const agg::rgba8 stored_theme[4] = {
    {244, 255, 233, 199}, // the game screen's panels
    {226, 213, 182, 229}, // the board background
    {244, 255, 233, 120}, // the form background band
    {33, 37, 16, 87},     // the band's edges
};

void set_theme_colours()
{
    auto& theme = notus::theme_colours();
    for (std::size_t i = 0; i < 4; ++i) {
        theme[i] = notus::premultiply_theme_colour(stored_theme[i]);
    }
    board_wash_colour = notus::premultiply_theme_colour(stored_theme[1]);
}

run_options& options()
{
    static run_options o;
    return o;
}

bool first_start()
{
    return first_start_flag;
}

startup_times& times()
{
    static startup_times t;
    return t;
}

bool wait_pumping_messages(unsigned seconds)
{
    notus::impl::details::display_scope empty;
    auto& application = notus::impl::details::application();
    const std::uint32_t start = platform::tick_count() / 1000;
    while (platform::tick_count() / 1000 - start < seconds) {
        // A closed window is not kept on screen for the rest of the wait. The
        // quit stays raised, so the main loop takes it again once start-up
        // is over and the program ends.
        if (application.pump_message_step())
            return false;
    }
    return true;
}

void save_user_settings_after_error() noexcept
{
    if (!settings_applied)
        return;
    try {
        if (domain* d = domain::instance())
            save_user_settings(d->user);
    } catch (...) {
        // Nothing more can be done for the settings here.
    }
}

void end_after_fatal_error(std::exception_ptr error) noexcept
{
    // The music may be playing: the device's thread must be done with the
    // modules before the process frees them on its way out.
    music::shutdown();
    try {
        std::fprintf(stderr, "varnholt: %s\n", error_detail(error).c_str());
    } catch (...) {
    }
    save_user_settings_after_error();
    try {
        platform::show_error_box(error_caption, error_message(error));
    } catch (...) {
    }
}

bool main_run(platform::window_handle window)
{
    main_window_handle = window;
    settings_applied = false;
    // Counted in every loop, so that the option also ends a dialog.
    if (options().quit_after_frames > 0)
        notus::impl::details::application().set_frame_observer(close_when_frames_reached);

    // 3-5 before 1-2: the first start, screen size and the resources in the
    // user's language. A broken install is refused before anything is
    // written: no "Player 1" and no cache that would make the next start,
    // with a mended install, look like a later one.
    first_start_flag = resource_cache_missing();
    load_resources(active_user_language());
    notus::set_item_config_source(&item_source);

    // 1-2: users and the active user's settings.
    bool default_created = false;
    const user_settings record = read_active_user_settings(default_created);

    // 6-8: draw list, board geometry, theme colours.
    auto draw_list = std::make_unique<draw::scoped_draw_list>();
    fix_board_geometry();
    set_theme_colours();

    // 9: the application state with its main frame (this sizes the window).
    domain::create();

    // 10-11: background, splash or intro.
    const auto& buffer = notus::impl::details::screen_device();
    create_background_surface(buffer ? buffer->width() : 480, buffer ? buffer->height() : 480);
    const bool logo_shown = show_splash(window);
    if (!logo_shown) {
        const timed_wait timed;
        play_title_intro(window);
    }

    // 12: fonts.
    load_fonts(game_font_boxes());

    // 13: the first start's questions.
    if (first_start_flag) {
        install_screen_host();
        ask_first_start_questions(default_created, record);
    }

    // 14-16: settings folder, then the skin with its progress row.
    (void)get_settings_folder();
    const std::uint32_t loading_start = platform::tick_count() / 1000;
    {
        startup_loading_screen screen;
        skin::load_request request;
        request.first_start = first_start_flag;
        skin::load_game_skin(request, screen);
    }

    // 17-19: the game, its tables, the glyphs.
    domain::instance()->game = std::make_shared<game_object::game>();
    domain::instance()->game->build_waves();
    domain::instance()->game->build_tower_models();
    check_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));

    // 20: sounds and music.
    load_sounds_and_engine();

    // 21: the version check, the downloads and the clickable splash. A close
    // during it skips the hold: the main loop then ends at once.
    const online_services_guard online_guard;
    const bool still_open = run_version_check(window, domain::instance()->main_frame->display_ptr(), [&] {
        if (!logo_shown || !show_splash(window)) {
            draw_background_surface();
            platform::present(window);
        }
    });

    // 22-23: splash hold, menu music.
    if (still_open)
        hold_splash(logo_shown, loading_start);
    if (music::engine)
        music::engine->play_module(music::menu_music);

    // 24: the user's settings (the first start keeps the defaults chosen so far).
    if (!first_start_flag)
        apply_user_settings(domain::instance()->user, &audio_target());
    settings_applied = true;

    // 24: the tutorial on the first start, else the menu.
    if (domain::instance()->main_frame)
        notus::impl::details::invalidate_rect({0, 0, buffer ? buffer->width() : 0, buffer ? buffer->height() : 0});
    install_screen_host();
    post_first_screen();

    main_loop();

    const bool saved = shut_down(draw_list);
    settings_applied = false;
    return saved;
}

} // namespace app
