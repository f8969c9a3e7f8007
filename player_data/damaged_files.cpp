#include "player_data/damaged_files.hpp"

#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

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
bool first_telling(const std::filesystem::path& path, const std::string& why)
{
    static std::set<std::string> told;
    return told.insert(path.string() + '\n' + platform::file_identity(path) + '\n' + why).second;
}

void report_once(const std::filesystem::path& path, const std::string& why)
{
    if (first_telling(path, why))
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

bool is_free(std::filesystem::file_type kind)
{
    return kind == std::filesystem::file_type::not_found || kind == std::filesystem::file_type::none;
}

// Where the copy of the file at `path` goes. A later name holding anything
// but a regular file (a folder, a FIFO, a link, wherever it leads) is no copy
// of the game's: it is never moved, removed or followed, and the copies go
// round the other names. `name` is empty when no name can take the copy.
struct copy_place {
    std::filesystem::path name;
    bool kept_already = false; // a save that failed after the copy was made
    // Every usable later name holds a copy, oldest first: the oldest goes
    // and the others move down once the new copy exists.
    std::vector<std::filesystem::path> rotate;
    std::vector<std::filesystem::path> passed_over;
};

copy_place copy_place_for(const std::filesystem::path& path)
{
    const std::string identity = platform::file_identity(path);
    copy_place place;
    for (int n = 0; n <= later_copies; ++n)
        if (!identity.empty() && platform::file_identity(copy_name(path, n)) == identity) {
            place.name = copy_name(path, n);
            place.kept_already = true;
            return place;
        }
    if (is_free(kind_at(copy_name(path, 0)))) {
        place.name = copy_name(path, 0);
        return place;
    }
    for (int n = 1; n <= later_copies; ++n) {
        const std::filesystem::path name = copy_name(path, n);
        const std::filesystem::file_type kind = kind_at(name);
        if (is_free(kind)) {
            place.name = name;
            place.rotate.clear();
            return place;
        }
        if (kind == std::filesystem::file_type::regular)
            place.rotate.push_back(name);
        else
            place.passed_over.push_back(name);
    }
    if (!place.rotate.empty())
        place.name = place.rotate.back();
    return place;
}

std::string kind_in_words(const std::filesystem::path& path)
{
    switch (kind_at(path)) {
    case std::filesystem::file_type::directory:
        return "a folder";
    case std::filesystem::file_type::symlink:
        return "a symbolic link";
    default:
        return "not a regular file";
    }
}

// One line a run for each name in the way, as it is in the way.
void tell_passed_over(const std::filesystem::path& path, const copy_place& place)
{
    for (const auto& name : place.passed_over) {
        const std::string why = "it is " + kind_in_words(name) + ", so it stays as it is and the copies of " +
                                path.filename().string() + " go under the other names";
        if (first_telling(name, why))
            std::fprintf(stderr, "%s: %s\n", platform::shown_path(name).c_str(), why.c_str());
    }
}

// Renames each pair in turn; when one fails, those done are undone, so that
// every name holds what it held.
bool rename_all(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& moves, int& error)
{
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!platform::rename_file(moves[i].first, moves[i].second)) {
            error = errno;
            while (i-- > 0)
                platform::rename_file(moves[i].second, moves[i].first);
            return false;
        }
    }
    return true;
}

// A second name for the file at `path` at `aside`, which replaces what is
// there: a link, or where the folder gives none the bytes, when they could be
// read; failing that the file itself is renamed (`moved`), which leaves no
// file under its name until the save.
bool make_copy(const std::filesystem::path& path, const std::string* bytes, const std::filesystem::path& aside,
               bool& moved, int& error)
{
    moved = false;
    errno = 0;
    if (platform::link_aside(path, aside))
        return true;
    error = errno;
    if (bytes && platform::save_file(aside, *bytes))
        return true;
    // A failure of the save itself (a full disk) is no refusal to link.
    if (error != ENOSPC && error != EISDIR) {
        if (platform::rename_file(path, aside)) {
            moved = true;
            return true;
        }
        error = errno;
    }
    return false;
}

// The new copy is made under a temporary name first, and only then does the
// oldest go and the others move down: a copy that cannot be made, or a move
// that fails, costs no copy kept before.
bool make_copy_in_turn(const std::filesystem::path& path, const std::string* bytes, const copy_place& place, int& error)
{
    const std::filesystem::path fresh = platform::unused_temporary_name(place.name);
    const std::filesystem::path oldest = platform::unused_temporary_name(place.rotate.front());
    if (fresh.empty() || oldest.empty()) {
        error = errno;
        return false;
    }
    bool moved = false;
    if (!make_copy(path, bytes, fresh, moved, error))
        return false;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves{{place.rotate.front(), oldest}};
    for (std::size_t i = 1; i < place.rotate.size(); ++i)
        moves.emplace_back(place.rotate[i], place.rotate[i - 1]);
    moves.emplace_back(fresh, place.rotate.back());
    if (!rename_all(moves, error)) {
        if (moved)
            platform::rename_file(fresh, path);
        else
            platform::remove_file(fresh);
        return false;
    }
    platform::remove_file(oldest);
    return true;
}

// Puts the file aside under the name copy_place_for gives, without reading it
// (it may be unreadable, a FIFO or huge): a second name for the same file,
// which the save then takes the original name from.
bool keep_aside(const std::filesystem::path& path, const std::string* bytes, std::filesystem::path& kept,
                std::string& why)
{
    const copy_place place = copy_place_for(path);
    tell_passed_over(path, place);
    kept = place.name;
    if (place.kept_already)
        return true;
    int error = 0;
    bool moved = false;
    if (place.name.empty())
        why += "; it could not be kept, as no name to keep it under is free";
    else if (!place.rotate.empty() ? make_copy_in_turn(path, bytes, place, error)
                                   : make_copy(path, bytes, place.name, moved, error))
        return true;
    else
        why += "; it could not be kept as " + kept.filename().string() + " (" +
               (error ? std::string(std::strerror(error)) : std::string("the save failed")) + ")";
    why += ", so it is left as it is and nothing was saved";
    return false;
}

// What the first line on a file says of its copy.
std::string kept_before_written(const std::filesystem::path& path)
{
    const copy_place place = copy_place_for(path);
    if (place.name.empty())
        return "not written over, as no name to keep it under is free";
    return "kept as " + place.name.filename().string() + " before it is written again";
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
    report_once(path, platform::why_not_loaded(path, limit) + "; it is not read, and " + kept_before_written(path));
    return player_file::unreadable;
}

void report_passed_over(const std::filesystem::path& path, const std::string& what)
{
    report_once(path, what + " is passed over; the file is " + kept_before_written(path));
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
    // Nothing is kept aside or written in a player folder another copy of
    // the game holds since it was put in this one's place.
    std::string why_not_here;
    if (!platform::ready_to_write(path, why_not_here)) {
        report(path, why_not_here + ", so it is not saved");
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
