#include "app/main_run.hpp"
#include "app/entry_errors.hpp"
#include "app/game_fonts.hpp"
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
#include "player_data/damaged_files.hpp"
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
#include "gui/display_scope.hpp"
#include "gui/theme.hpp"
#include "platform/file_look.hpp"
#include "platform/folders.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/user_management.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace app {

namespace {

bool first_start_flag = false;
// The domain holds the active user's real options only once they are applied;
// before that, saving after an error would write the defaults over them.
bool settings_applied = false;
bool main_loop_started = false;
platform::window_handle main_window_handle = platform::window_handle::none;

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
        // After a close the loader is asked to stop at its next frame (its
        // thread is joined); nothing is shown any more: poll it without spinning.
        if (closed_ || !wait_pumping_messages(1)) {
            closed_ = true;
            skin::request_load_stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void show_first_start_text(int caption, int text) override
    {
        screens::show_first_start_text(caption, text, domain::instance()->main_frame->display_ptr());
    }

private:
    bool closed_ = false;
};

// No resource cache yet: the first start for this settings folder is not
// over. The cache is written only once its questions are answered.
bool resource_cache_missing()
{
    return !platform::look_at(platform::to_path(get_cached_resources_dat_path())).there();
}

// The name the player typed on the first start, kept until the start knows
// it goes on; handed to the users list afterwards as if typed then.
class answered_name final : public player_data::user_name_editor {
public:
    bool confirmed = false;
    std::u16string name;
    bool edit(std::u16string& out) override
    {
        if (confirmed)
            out = name;
        return confirmed;
    }
};

// The first start's questions: the language, then the player's own name.
// Nothing is written here: a close at either question leaves the player's
// folder as it was, so the next start asks again.
answered_name ask_first_start_questions(const player_data::start_files& files)
{
    notus::impl::details::display_scope own;
    // The active user's own settings: a first start over an existing user
    // (its cache deleted) must not save the defaults over them.
    apply_user_settings(files, domain::instance()->user, nullptr);
    answered_name answer;
    // The title intro's band goes first: the question stands on the clean background.
    draw_background_surface();
    platform::present(main_window_handle);
    commands::LanguageChangeCommand language(false);
    show_change_language_dialog(language);
    if (!platform::main_window_closed()) {
        // Each question over a clean background, not over the one before.
        draw_background_surface();
        platform::present(main_window_handle);
        screens::user_name_editor_dialog editor;
        answer.confirmed = editor.edit(answer.name);
    }
    // The background at once in place of the dialogs.
    draw_background_surface();
    platform::present(main_window_handle);
    return answer;
}

// The answers go to the users list ("Player 1" first when there was nobody,
// then replaced by the player's name) and the resource cache is written last:
// from now on a start is a later start.
void record_first_start(answered_name& answer, const player_data::start_files& files)
{
    player_data::record_first_start(answer, files, domain::instance()->user);
    ResourceManager::ReleaseCacheWrites();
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

// Loads the resources in `language` and says what they lack of the game's
// items and texts (empty when nothing).
std::string load_resources_in(const std::u16string& language)
{
    int width = 480, height = 480;
    read_screen_size(width, height);
    if (!ResourceManager::Load(language, width, height))
        throw std::logic_error(ResourceManager::LoadError());
    return missing_resources();
}

// The resources in the user's language, or, when that one lacks anything the
// game uses, in the first language that lacks nothing (with a line naming
// what is missing). A broken install is refused now, not when the player
// opens the screen that needs what is missing, in the middle of a game.
// Returns the language loaded.
std::u16string load_complete_resources(const std::u16string& saved)
{
    const std::string missing = load_resources_in(saved);
    if (missing.empty())
        return saved;
    const std::string file = platform::shown_path(platform::to_path(get_resources_dat_path()));
    std::vector<std::u16string> codes;
    ResourceManager::GetLanguages(codes);
    for (const std::u16string& code : codes) {
        if (code == saved || !load_resources_in(code).empty())
            continue;
        std::fprintf(stderr, "varnholt: the language \"%s\" of %s is incomplete (%s); the game starts in \"%s\"\n",
                     wstring_to_utf8(saved).c_str(), file.c_str(), missing.c_str(), wstring_to_utf8(code).c_str());
        return code;
    }
    // No language is complete: the user's own is the one named.
    load_resources_in(saved);
    check_resources_complete(file, wstring_to_utf8(saved));
    return saved;
}

// Everything of the install a start needs, checked before anything is written
// to the player's folder: the resources (their cache is held back), the board
// geometry they give, the fonts, the glyphs, the digits and the skin. A broken install is
// refused here and leaves no trace that would make the next start, with a
// mended install, a later one. Returns the language the resources were loaded in.
std::u16string check_install(const user_settings& saved)
{
    ResourceManager::HoldCacheWrites();
    const std::u16string language = load_complete_resources(saved.options.language);
    set_up_board();
    load_fonts(game_font_boxes());
    check_glyph_document(platform::to_path(get_resources_folder() + u"glyphs.dat"));
    check_digit_document(platform::to_path(get_resources_folder() + u"digits.dat"));
    skin::check_skin_file(skin::load_request{}.skin_file);
    return language;
}

// A later start settles its users at once ("Player 1" when there were none;
// a disk that takes no list leaves it held, for the first save that can) and
// writes the resource cache held back by the install's check.
void settle_later_start(const player_data::start_files& files)
{
    player_data::write_default_user(files);
    ResourceManager::ReleaseCacheWrites();
}

// The start-up background, then the downloaded logo (true when it was shown)
// or the title intro.
bool show_title(platform::window_handle window, int width, int height)
{
    create_background_surface(width, height);
    if (show_splash(window))
        return true;
    const timed_wait timed;
    play_title_intro(window);
    return false;
}

// The skin with its progress row (and the first start's messages); false
// when a close stopped it.
bool load_skin()
{
    startup_loading_screen screen;
    skin::load_request request;
    request.first_start = first_start_flag;
    return skin::load_game_skin(request, screen);
}

void create_game()
{
    domain::instance()->game = std::make_shared<game_object::game>();
    domain::instance()->game->build_waves();
    domain::instance()->game->build_tower_models();
}

// A player folder that could not be used is said at once: the player's data
// would otherwise split between two places without a word.
void tell_settings_folder_fallback()
{
    const std::string& why = platform::settings_folder_fallback_reason();
    if (why.empty())
        return;
    std::fprintf(stderr, "varnholt: %s\n", why.c_str());
    platform::show_error_box(error_caption, utf8_to_wstring(why));
}

void load_sounds_and_engine()
{
    music::load_sounds();
    music::start_engine(); // no device: a silent game
    if (first_start_flag) {
        const user_options& o = domain::instance()->user.options;
        audio_target().set_music_volume(o.music_volume);
        audio_target().set_effects_volume(o.effects_volume);
    }
}

void hold_splash(bool logo_shown, std::uint32_t loading_start_seconds)
{
    if (options().hold == splash_hold::none)
        return;
    if (options().hold == splash_hold::until_close) {
        // What the start-up shows now stays: the logo, or the intro's last
        // picture.
        while (wait_pumping_messages(1)) {
        }
        return;
    }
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

constexpr int options_not_saved_text = res::text::options_not_saved;

// True when the active user's options were saved; otherwise the player is
// told (stderr and the error box, in the user's language) before the window
// goes, as the changes made in this run are lost.
bool save_options_at_shut_down()
{
    domain* d = domain::instance();
    // The box names each file that could not be written, and why, so the
    // player knows where to look; it goes to stderr too, so the saves' own
    // lines would say it all twice.
    const player_data::save_failure_told_by_caller told_here;
    if (!d || save_user_settings(d->user))
        return true;
    std::u16string message = ResourceManager::GetString(options_not_saved_text);
    if (!told_here.failures().empty())
        message += u"\n" + widen_message(told_here.failures().c_str());
    platform::show_error_box(error_caption, message);
    return false;
}

// `save` is false after an abandoned first start: it writes nothing.
bool shut_down(std::unique_ptr<draw::scoped_draw_list>& draw_list, bool save)
{
    const bool saved = !save || save_options_at_shut_down();
    // The screens go before the game and the state they show.
    remove_screen_host();
    game_object::reset_game_statics();
    if (domain* d = domain::instance())
        d->current_form.reset();
    domain::destroy();
    commands::pending_slot().reset();
    free_cached_paths();
    ResourceManager::Unload();
    music::reset_audio();
    unload_fonts();
    skin::free_skin_images();
    processor::reset();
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
}

run_options& options()
{
    static run_options o;
    return o;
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

    // The settings folder is known first: whether this is the first start,
    // and whether the player's own folder could be used. Then nothing is
    // written before the install is known to be whole.
    first_start_flag = resource_cache_missing();
    tell_settings_folder_fallback();
    // The users list and the active user's settings are read once, here: a
    // large file then costs the start one read, and what the start shows and
    // applies is what it read.
    const player_data::start_files files = player_data::read_start_files(first_start_flag);
    const user_settings& saved_settings = files.settings;
    const std::u16string language = check_install(saved_settings);
    if (!first_start_flag)
        settle_later_start(files);

    auto draw_list = std::make_unique<draw::scoped_draw_list>();
    set_theme_colours();
    domain::create(); // its main frame sizes the window
    const auto& buffer = notus::impl::details::screen_device();
    const int width = buffer ? buffer->width() : 480, height = buffer ? buffer->height() : 480;
    const bool logo_shown = show_title(window, width, height);

    if (first_start_flag) {
        install_screen_host();
        answered_name answer = ask_first_start_questions(files);
        if (platform::main_window_closed()) {
            // Closed before the questions were answered: still a first start.
            ResourceManager::ReleaseCacheWrites(false);
            return shut_down(draw_list, false);
        }
        record_first_start(answer, files);
    }

    // A close from here on ends the start at once; the first start's answers
    // are kept, a later start has nothing to save yet.
    if (platform::main_window_closed())
        return shut_down(draw_list, first_start_flag);
    const std::uint32_t loading_start = platform::tick_count() / 1000;
    if (!load_skin())
        return shut_down(draw_list, first_start_flag);
    create_game();
    load_sounds_and_engine();

    // The version check, the downloads and the clickable splash. A close
    // during it skips the hold: the main loop then ends at once.
    const online_services_guard online_guard;
    const bool still_open = run_version_check(window, domain::instance()->main_frame->display_ptr(), [&] {
        if (!logo_shown || !show_splash(window)) {
            draw_background_surface();
            platform::present(window);
        }
    });
    if (still_open)
        hold_splash(logo_shown, loading_start);
    if (music::state().engine)
        music::state().engine->play_module(music::state().menu_music);

    // The user's settings (the first start keeps the options chosen so far),
    // in the language the resources were loaded in.
    if (!first_start_flag) {
        apply_user_settings(files, domain::instance()->user, &audio_target());
        domain::instance()->user.options.language = language;
    }
    settings_applied = true;

    // The tutorial on the first start, else the menu; then the main loop.
    if (buffer && domain::instance()->main_frame)
        notus::impl::details::invalidate_rect({0, 0, width, height});
    install_screen_host();
    post_first_screen();
    main_loop();

    const bool saved = shut_down(draw_list, true);
    settings_applied = false;
    return saved;
}

} // namespace app
