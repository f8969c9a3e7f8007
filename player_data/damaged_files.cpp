#include "player_data/damaged_files.hpp"

#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

namespace player_data {

namespace {

std::string& problem()
{
    static std::string text;
    return text;
}

void report(const std::filesystem::path& path, const std::string& why)
{
    problem() = platform::shown_path(path) + ": " + why;
    std::fprintf(stderr, "%s\n", problem().c_str());
}

// What is at `path` itself, a link not followed.
std::filesystem::file_type kind_at(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type();
}

// Every operation reads the file afresh; one line per file and run is
// enough to tell the player, unless another file takes its place.
void report_once(const std::filesystem::path& path, const std::string& why)
{
    static std::set<std::string> told;
    if (told.insert(path.string() + '\n' + platform::file_identity(path) + '\n' + why).second)
        report(path, why);
    else
        problem() = platform::shown_path(path) + ": " + why;
}

// The names copies are kept under: "<name>.bad", the first, which stays;
// then "<name>.bad.1" up to this many more, of which the oldest goes once
// all are taken, so that damage met again and again cannot fill the disk.
constexpr int later_copies = 3;

std::filesystem::path copy_name(const std::filesystem::path& path, int n)
{
    auto name = path;
    name += ".bad";
    if (n > 0)
        name += "." + std::to_string(n);
    return name;
}

bool is_taken(const std::filesystem::path& path)
{
    const std::filesystem::file_type kind = kind_at(path);
    return kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::none;
}

// Where the copy of the file at `path` is kept: under the name it already
// has when it was kept before (a save that failed after the copy was made),
// else under the first free name, else the last.
struct copy_place {
    std::filesystem::path name;
    bool kept_already = false;
};

copy_place copy_place_for(const std::filesystem::path& path)
{
    const std::string identity = platform::file_identity(path);
    for (int n = 0; n <= later_copies; ++n)
        if (!identity.empty() && platform::file_identity(copy_name(path, n)) == identity)
            return {copy_name(path, n), true};
    for (int n = 0; n <= later_copies; ++n)
        if (!is_taken(copy_name(path, n)))
            return {copy_name(path, n)};
    return {copy_name(path, later_copies)};
}

// Frees the last of the later names by letting the oldest later copy go and
// moving the others down by one. A folder there is no copy of ours: it
// stays, and nothing is kept.
bool make_room(const std::filesystem::path& path, int& error)
{
    for (int n = 1; n <= later_copies; ++n)
        if (kind_at(copy_name(path, n)) == std::filesystem::file_type::directory) {
            error = EISDIR;
            return false;
        }
    std::error_code failed;
    std::filesystem::remove(copy_name(path, 1), failed);
    for (int n = 2; n <= later_copies && !failed; ++n)
        std::filesystem::rename(copy_name(path, n), copy_name(path, n - 1), failed);
    error = failed.value();
    return !failed;
}

// Puts the file aside under the name copy_place_for gives, without reading it
// (it may be unreadable, a FIFO or huge): a second name for the same file,
// which the save then takes the original name from. Where the folder gives
// no second name, the bytes, when they could be read, are copied instead;
// failing that the file is renamed, which leaves no file under its name
// until the save.
bool keep_aside(const std::filesystem::path& path, const std::string* bytes, std::filesystem::path& kept,
                std::string& why)
{
    const copy_place place = copy_place_for(path);
    kept = place.name;
    if (place.kept_already)
        return true;
    int error = 0;
    if (is_taken(kept) && !make_room(path, error)) {
        why += "; it could not be kept as " + kept.filename().string() + " (" + std::strerror(error) +
               "), so it is left as it is and nothing was saved";
        return false;
    }
    errno = 0;
    if (platform::link_aside(path, kept))
        return true;
    error = errno;
    if (bytes && platform::save_file(kept, *bytes))
        return true;
    // A failure of the save itself (a full disk) is no refusal to link.
    if (error != ENOSPC && error != EISDIR) {
        std::error_code not_renamed;
        std::filesystem::rename(path, kept, not_renamed);
        if (!not_renamed)
            return true;
    }
    why += "; it could not be kept as " + kept.filename().string() + " (" +
           (error ? std::string(std::strerror(error)) : std::string("the save failed")) +
           "), so it is left as it is and nothing was saved";
    return false;
}

} // namespace

const std::string& last_file_problem()
{
    return problem();
}

void clear_last_file_problem()
{
    problem().clear();
}

player_file load_player_file(const std::filesystem::path& path, std::string& bytes, std::size_t limit)
{
    if (platform::load_file(path, bytes, limit))
        return player_file::read;
    if (kind_at(path) == std::filesystem::file_type::not_found)
        return player_file::missing;
    report_once(path, platform::why_not_loaded(path, limit) + "; it is not read, and kept as " +
                          copy_place_for(path).name.filename().string() + " before it is written again");
    return player_file::unreadable;
}

void report_passed_over(const std::filesystem::path& path, const std::string& what)
{
    report_once(path, what + " is passed over; the file is kept as " + copy_place_for(path).name.filename().string() +
                          " before it is written again");
}

bool save_player_file(const std::filesystem::path& path, std::string_view bytes, std::size_t limit,
                      const std::function<bool(std::string_view bytes)>& reads_whole)
{
    // The next start would refuse the whole file: the old one keeps the
    // player's data instead, and the save is reported as failed.
    if (bytes.size() > limit) {
        report(path, "it would be " + std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(limit) +
                         " the game reads, so it is not saved");
        return false;
    }
    std::string old;
    const std::filesystem::file_type kind = kind_at(path);
    const bool there = kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::none;
    if (kind == std::filesystem::file_type::directory) {
        report(path, "it is a folder, so it cannot be saved");
        return false;
    }
    if (there) {
        const bool loaded = platform::load_file(path, old, limit);
        if (!loaded || (!old.empty() && !reads_whole(old))) {
            std::string why = loaded ? "it does not read whole" : platform::why_not_loaded(path, limit);
            std::filesystem::path kept;
            if (!keep_aside(path, loaded ? &old : nullptr, kept, why)) {
                report(path, why);
                return false;
            }
            std::fprintf(stderr, "%s: %s; it is kept as %s\n", platform::shown_path(path).c_str(), why.c_str(),
                         kept.filename().string().c_str());
        }
    }
    errno = 0;
    if (platform::save_file(path, bytes))
        return true;
    const int error = errno;
    report(path, "it could not be saved" + (error ? " (" + std::string(std::strerror(error)) + ")" : std::string()));
    return false;
}

} // namespace player_data
