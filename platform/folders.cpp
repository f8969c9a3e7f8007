#include "platform/folders.hpp"
#include "platform/file_look.hpp"
#include "platform/folder_lock.hpp"
#include <algorithm>
#include <cstdio>

#include <optional>
#include "platform/safe_file.hpp"

#include "foundation/text_numbers.hpp"
#include "foundation/utf.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <optional>
#include <mutex>
#include <system_error>

namespace {

struct kept_paths {
    std::u16string executable_folder;
    std::u16string executable_base_name;
    std::u16string resources_folder;
    std::u16string resources_dat;
    std::u16string cached_resources_dat;
    std::u16string settings_folder;
    std::u16string settings_folder_copy;
    std::string settings_fallback_reason;
};

kept_paths& kept()
{
    static kept_paths paths;
    return paths;
}

void build_executable_parts()
{
    auto& k = kept();
    if (!k.executable_folder.empty())
        return;
    const std::filesystem::path exe = platform::executable_path();
    std::u16string folder = platform::from_path(exe.parent_path());
    if (folder.empty() || folder.back() != u'/')
        folder += u'/';
    k.executable_folder = folder;
    // Only the file name's own extension is cut: a dot in a folder name
    // (/home/me/my.games/varnholt) must not cut the path short.
    k.executable_base_name = platform::from_path(exe.stem());
    if (k.executable_base_name.empty())
        k.executable_base_name = u"varnholt";
}

bool make_folder(const std::filesystem::path& p)
{
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return platform::look_at(p).leads_to == platform::file_look::kind::folder;
}

// Why make_folder failed, in words that follow the folder's name.
std::string why_no_folder(const std::filesystem::path& p)
{
    namespace fs = std::filesystem;
    std::error_code error;
    using platform::file_look;
    const file_look seen = platform::look_at(p);
    // A link to a drive that is not mounted.
    if (seen.is(file_look::kind::link) && seen.leads_to == file_look::kind::nothing)
        return "is a symbolic link to " + platform::shown_path(fs::read_symlink(p, error)) + ", which does not exist";
    if (seen.there() && seen.leads_to != file_look::kind::folder)
        return "is a file, not a folder";
    fs::create_directories(p, error);
    return "cannot be made (" + (error ? error.message() : std::string("unknown error")) + ")";
}

} // namespace

namespace platform {

std::filesystem::path executable_path()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path() / "varnholt";
    return exe;
}

void reset_folders()
{
    kept() = kept_paths{};
}

} // namespace platform

const std::u16string& get_executable_folder()
{
    build_executable_parts();
    return kept().executable_folder;
}

const std::u16string& get_resources_folder()
{
    auto& k = kept();
    if (k.resources_folder.empty())
        k.resources_folder = get_executable_folder() + u"resources/";
    return k.resources_folder;
}

const std::u16string& get_resources_dat_path()
{
    auto& k = kept();
    if (k.resources_dat.empty())
        k.resources_dat = get_resources_folder() + u"resources.dat";
    return k.resources_dat;
}

const std::u16string& get_cached_resources_dat_path()
{
    auto& k = kept();
    if (k.cached_resources_dat.empty())
        k.cached_resources_dat = get_settings_folder() + u"cached_resources.dat";
    return k.cached_resources_dat;
}

namespace {

// Picks the settings folder and makes it; nothing in it is read or written.
void choose_settings_folder()
{
    auto& k = kept();
    build_executable_parts();

    std::filesystem::path base;
    // An empty XDG_DATA_HOME means "unset", as the XDG rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    }
    std::u16string folder;
    // Why the player folder could not be used: the data would otherwise split
    // between two places without a word.
    std::string unusable;
    std::filesystem::path candidate;
    if (!base.empty()) {
        candidate = base / platform::to_path(k.executable_base_name);
        if (make_folder(candidate))
            folder = platform::from_path(candidate) + u"/";
        else
            unusable = why_no_folder(candidate);
    }
    if (folder.empty()) {
        folder = k.executable_folder + u"settings/";
        make_folder(platform::to_path(folder));
        if (!unusable.empty())
            k.settings_fallback_reason = "The player folder " + platform::shown_path(candidate) + " " + unusable +
                                         "; the game keeps its data in " +
                                         platform::shown_path(platform::to_path(folder)) + " instead.";
    }
    k.settings_folder = folder;
}

// The names of the files the game saves in the player folder, '#' standing
// for a number as the game writes it (no leading zero, "-" when negative).
// clang-format off
constexpr std::string_view game_file_names[] = {
    // The player's files (player_data/), and kept aside when damaged.
    "users.txt", "UserSettings#.xml", "hiscore_#.xml",
    // The replays (game/game_over.cpp).
    "replay_#_#.txt",
    // The caches: the resource tables, the skin's strips (game/skin_document.cpp).
    "cached_resources.dat",
    "bullet#.bmp", "_creature#.bmp", "unvisible_creature.bmp", "rodating_towers#.bmp", "radar_tawer.bmp",
    "slowdown_bullet.bmp", "explosion_effect.bmp", "spot_effect.bmp",
    // What the online services keep (online/).
    "version.dat", "web_logo.svg", "remote.dat",
};
// Those a damaged copy is kept aside of, as "<name>.bad" and "<name>.bad.<n>".
constexpr std::size_t kept_aside_names = 3;
// clang-format on

// How much of `name` a number as the game writes it takes from `at`; 0 when
// there is none.
std::size_t number_length(std::string_view name, std::size_t at)
{
    const std::size_t sign = at < name.size() && name[at] == '-' ? 1 : 0;
    std::size_t end = at + sign;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    const std::size_t digits = end - at - sign;
    if (digits == 0 || (name[at + sign] == '0' && (digits > 1 || sign)))
        return 0;
    return end - at;
}

// How much of `name` the pattern takes from its start; npos when it does not.
std::size_t pattern_length(std::string_view pattern, std::string_view name)
{
    std::size_t at = 0;
    for (const char c : pattern) {
        if (c == '#') {
            const std::size_t n = number_length(name, at);
            if (n == 0)
                return std::string_view::npos;
            at += n;
        } else if (at < name.size() && name[at] == c) {
            ++at;
        } else {
            return std::string_view::npos;
        }
    }
    return at;
}

// A save cut short by a crash leaves its temporary file; at the first use of
// the folder in a run the leftovers of earlier runs go, and nothing else.
void sweep_settings_folder()
{
    platform::remove_stale_temporary_files(platform::to_path(kept().settings_folder), platform::is_game_file_name);
}

// Held for the rest of the process: the kept paths are emptied at shut-down,
// the claim on the folder is not.
platform::folder_lock& settings_folder_lock()
{
    static platform::folder_lock lock;
    return lock;
}

// Saves come from worker threads too (the skin's strips, the downloads).
std::mutex& settings_folder_lock_mutex()
{
    static std::mutex m;
    return m;
}

} // namespace

bool platform::ready_to_write(const std::filesystem::path& file, std::string& why)
{
    std::lock_guard guard(settings_folder_lock_mutex());
    folder_lock& lock = settings_folder_lock();
    if (lock.result() != folder_lock::outcome::held)
        return true;
    // The folder's own path ends with a separator; a file's folder does not.
    if (file.parent_path().lexically_normal() != (lock.folder() / "x").parent_path().lexically_normal())
        return true;
    return lock.hold_folder_at_path(why);
}

const std::u16string& get_settings_folder()
{
    auto& k = kept();
    if (k.settings_folder.empty()) {
        choose_settings_folder();
        sweep_settings_folder();
    }
    return k.settings_folder;
}

const platform::folder_lock& platform::claim_settings_folder()
{
    auto& k = kept();
    const bool first_use = k.settings_folder.empty();
    if (first_use)
        choose_settings_folder();
    folder_lock& lock = settings_folder_lock();
    // From now on every save asks whether the folder is still the one held.
    guard_writes_with(ready_to_write);
    {
        // Our own earlier lock would stand in the way of the new one.
        std::lock_guard guard(settings_folder_lock_mutex());
        lock.release();
        lock = folder_lock(to_path(k.settings_folder));
    }
    // Another copy's temporary file may be a save in progress. Outside the
    // guard: each removal asks ready_to_write, which takes it.
    if (first_use && lock.result() != folder_lock::outcome::in_use)
        sweep_settings_folder();
    return lock;
}

bool platform::is_game_file_name(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(game_file_names); ++i) {
        const std::size_t length = pattern_length(game_file_names[i], name);
        if (length == std::string_view::npos)
            continue;
        const std::string_view rest = name.substr(length);
        if (rest.empty())
            return true;
        if (i < kept_aside_names && rest.starts_with(".bad") &&
            (rest.size() == 4 || (rest.size() > 5 && rest[4] == '.' && rest[5] >= '1' && rest[5] <= '9' &&
                                  number_length(rest, 5) == rest.size() - 5)))
            return true;
    }
    return false;
}

const std::string& platform::settings_folder_fallback_reason()
{
    return kept().settings_fallback_reason;
}

const std::u16string& get_settings_folder_copy()
{
    auto& k = kept();
    if (k.settings_folder_copy.empty())
        k.settings_folder_copy = get_settings_folder();
    return k.settings_folder_copy;
}

void free_cached_paths()
{
    platform::reset_folders();
}

namespace {
// Two numbers; anything much longer is no size file.
constexpr std::size_t max_screen_file = 4096;

// One size of screen.txt, read as a stream reads an int: what follows its
// digits is left for the next read ("800px" gives 800), and a number outside
// 32 bits is none. With no number, the word that stands in its place.
struct size_read {
    std::optional<int> value;
    std::string unread;
};

size_read read_size(std::string_view text, std::size_t& pos)
{
    std::int32_t value = 0;
    if (text_numbers::read_decimal(text, pos, value))
        return {value, {}};
    const std::size_t start = std::min(text.find_first_not_of(text_numbers::white_space, pos), text.size());
    const std::size_t end = std::min(text.find_first_of(text_numbers::white_space, start), text.size());
    return {std::nullopt, std::string(text.substr(start, end - start))};
}
} // namespace

bool read_screen_size(int& width, int& height)
{
    width = 480;
    height = 480;
    const auto file = platform::to_path(get_resources_folder() + u"screen.txt");
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return true; // no file: the default size, as intended
    // Through the one loader: a FIFO in its place must not hold the start
    // before any window exists. A file that cannot be read gives no size.
    std::string bytes;
    if (!platform::load_file(file, bytes, max_screen_file))
        bytes.clear();
    int display_width = 0, display_height = 0;
    const bool display_known = platform::open_display_size(display_width, display_height);
    const platform::screen_size_choice choice =
        platform::read_screen_text(bytes, display_known ? display_width : 0, display_known ? display_height : 0);
    width = choice.width;
    height = choice.height;
    if (!choice.complaint.empty())
        std::fprintf(stderr, "varnholt: %s: %s\n", platform::shown_path(file).c_str(), choice.complaint.c_str());
    return choice.usable;
}

namespace platform {

screen_size_choice read_screen_text(std::string_view bytes, int display_width, int display_height)
{
    std::size_t pos = 0;
    const size_read w = read_size(bytes, pos);
    size_read h;
    if (w.value)
        h = read_size(bytes, pos);
    screen_size_choice choice = choose_screen_size(w.value, h.value, display_width, display_height);
    // What stands where a size could not be read is named, unless the width
    // that was read is of no use anyway (the window then is not that wide).
    const std::string& unread = w.value ? h.unread : w.unread;
    if (!unread.empty() && (!w.value || choice.width == *w.value))
        choice.complaint = "\"" + unread + "\" cannot be read as a number of pixels; the window is " +
                           std::to_string(choice.width) + " x " + std::to_string(choice.height);
    // One number alone is used, but the file does not hold what it should.
    choice.usable = choice.usable && w.value && h.value;
    return choice;
}

} // namespace platform

namespace platform {

screen_size_choice choose_screen_size(std::optional<int> width, std::optional<int> height, int display_width,
                                      int display_height)
{
    screen_size_choice out;
    if (!width) {
        out.usable = false;
        out.complaint = "no window size can be read from it; the window is 480 x 480";
        return out;
    }
    const int w = *width;
    const int h = height.value_or(480);
    const std::string asked = std::to_string(w) + " x " + std::to_string(h);
    if (w < min_window_size || w > max_window_size || h < min_window_size || h > max_window_size) {
        out.usable = false;
        out.complaint = "a window of " + asked + " pixels is outside " + std::to_string(min_window_size) + " to " +
                        std::to_string(max_window_size) + " pixels a side; the window is 480 x 480";
        return out;
    }
    out.width = w;
    out.height = h;
    if (display_width > 0 && display_height > 0 && (w > display_width || h > display_height)) {
        out.usable = false;
        // The default, and a smaller square still when even that does not fit.
        const int side = std::min({480, display_width, display_height});
        out.width = side;
        out.height = side;
        out.complaint = "a window of " + asked + " pixels is larger than the display (" +
                        std::to_string(display_width) + " x " + std::to_string(display_height) + "); the window is " +
                        std::to_string(side) + " x " + std::to_string(side);
        return out;
    }
    if (!height) {
        // Only one number: it is used as the width, and said like every
        // other value the file does not give.
        out.usable = false;
        out.complaint = "no window height can be read from it; the window is " + asked;
        return out;
    }
    return out;
}

} // namespace platform
