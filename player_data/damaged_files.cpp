#include "player_data/damaged_files.hpp"

#include "platform/file_look.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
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

// The failures of the innermost save_failure_told_by_caller that lives; none
// while none does.
std::string*& failures_told_by_caller()
{
    static std::string* failures = nullptr;
    return failures;
}

void report(const std::filesystem::path& path, const std::string& why)
{
    problem() = platform::shown_path(path) + ": " + why;
    std::fprintf(stderr, "%s\n", problem().c_str());
}

void report_save_failure(const std::filesystem::path& path, const std::string& why)
{
    std::string* failures = failures_told_by_caller();
    if (!failures) {
        report(path, why);
        return;
    }
    problem() = platform::shown_path(path) + ": " + why;
    if (!failures->empty())
        *failures += '\n';
    *failures += problem();
}

using file_look = platform::file_look;
using kind = platform::file_look::kind;

// Every operation reads the file afresh; one line per file and run is
// enough to tell the player, unless another file takes its place. `seen` is
// the look the words come from.
bool first_telling(const std::filesystem::path& path, const file_look& seen, const std::string& why)
{
    static std::set<std::string> told;
    return told.insert(path.string() + '\n' + seen.identity + '\n' + why).second;
}

void report_once(const std::filesystem::path& path, const file_look& seen, const std::string& why)
{
    if (first_telling(path, seen, why))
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

// Where the copy of the file at `path` goes. A name holding anything but a
// regular file (a folder, a FIFO, a link, wherever it leads) is no copy of
// the game's: it is never moved, removed or followed, and the copies go
// round the later ones. `name` is empty when no name can take the copy.
struct copy_place {
    std::filesystem::path name;
    bool kept_already = false; // a save that failed after the copy was made
    // The later names from the one the copies move down into to `name`,
    // oldest first: when the first holds a copy, that one goes. Empty when
    // the copy simply takes a free name.
    std::vector<std::filesystem::path> shift;
    bool shift_starts_with_a_copy = false; // the first of `shift` holds a copy, which goes
    // The names in the way, each with the look that found it so.
    std::vector<std::pair<std::filesystem::path, file_look>> passed_over;
};

// `seen` is the look at `path` the caller decided by.
copy_place copy_place_for(const std::filesystem::path& path, const file_look& seen)
{
    std::vector<file_look> looks;
    for (int n = 0; n <= later_copies; ++n)
        looks.push_back(platform::look_at(copy_name(path, n)));
    copy_place place;
    for (int n = 0; n <= later_copies; ++n)
        if (!seen.identity.empty() && looks[static_cast<std::size_t>(n)].identity == seen.identity) {
            place.name = copy_name(path, n);
            place.kept_already = true;
            return place;
        }
    const file_look& first = looks[0];
    if (!first.there()) {
        place.name = copy_name(path, 0);
        return place;
    }
    if (!first.is(kind::regular))
        place.passed_over.emplace_back(copy_name(path, 0), first);
    // The later copies, oldest first, as they were kept. A free name among
    // them (one a rotation cut short by a kill left, or one the player
    // emptied) is taken only when no copy follows it; otherwise the copies
    // after it move down into it, so that the new copy is always the last
    // and the oldest is the one that goes.
    std::vector<std::filesystem::path> usable;
    std::vector<bool> free;
    std::size_t last_free = 0;
    bool any_free = false;
    for (int n = 1; n <= later_copies; ++n) {
        const std::filesystem::path name = copy_name(path, n);
        const file_look& look = looks[static_cast<std::size_t>(n)];
        if (look.there() && !look.is(kind::regular)) {
            place.passed_over.emplace_back(name, look);
            continue;
        }
        if (!look.there()) {
            last_free = usable.size();
            any_free = true;
        }
        usable.push_back(name);
        free.push_back(!look.there());
    }
    if (usable.empty())
        return place;
    place.name = usable.back();
    if (any_free && last_free == usable.size() - 1) {
        // Free at the end: the first free name after the last copy.
        std::size_t at = usable.size() - 1;
        while (at > 0 && free[at - 1])
            --at;
        place.name = usable[at];
        return place;
    }
    const std::size_t from = any_free ? last_free : 0;
    place.shift.assign(usable.begin() + static_cast<std::ptrdiff_t>(from), usable.end());
    place.shift_starts_with_a_copy = !free[from];
    return place;
}

// One line a run for each name in the way, as it is in the way.
void tell_passed_over(const std::filesystem::path& path, const copy_place& place)
{
    for (const auto& [name, seen] : place.passed_over) {
        const std::string why = "it is " + seen.words() + ", so it stays as it is and the copies of " +
                                path.filename().string() + " go under the other names";
        if (first_telling(name, seen, why))
            std::fprintf(stderr, "%s: %s\n", platform::shown_path(name).c_str(), why.c_str());
    }
}

// Puts the file aside under the name copy_place_for gives, without reading it
// (it may be unreadable, a FIFO or huge). A regular file gets a second name
// first, or where the folder gives none its bytes are written again when they
// could be read; either goes under a temporary name, which the start's sweep
// knows, until the copies that move down have moved. Anything else, and a
// regular file neither can copy, is itself renamed, which leaves no file under
// its name until the save. Every step leaves the copies in age order, so a
// kill at any point leaves only what the next start tidies.
bool keep_aside(const std::filesystem::path& path, const file_look& seen, const std::string* bytes,
                std::filesystem::path& kept, std::string& why)
{
    const copy_place place = copy_place_for(path, seen);
    tell_passed_over(path, place);
    kept = place.name;
    if (place.kept_already)
        return true;
    if (place.name.empty()) {
        why += "; it could not be kept, as no name to keep it under is free, so it is left as it is and nothing was "
               "saved";
        return false;
    }
    int error = 0;
    std::filesystem::path copy;
    bool may_move = !seen.is(kind::regular);
    if (!may_move) {
        errno = 0;
        copy = platform::link_beside(path, place.name);
        error = errno;
        if (copy.empty() && bytes)
            copy = platform::write_beside(place.name, *bytes);
        // A failure of the save itself (a full disk) is no refusal to link.
        may_move = copy.empty() && error != ENOSPC && error != EISDIR;
    }
    // A copy that goes is first renamed aside, so that a failed move can
    // bring it back.
    const bool drops_oldest = place.shift_starts_with_a_copy;
    std::filesystem::path dropped;
    if (drops_oldest && (!copy.empty() || may_move)) {
        errno = 0;
        dropped = platform::unused_temporary_name(place.shift.front());
        if (dropped.empty())
            error = errno;
    }
    bool done = false;
    if ((!copy.empty() || may_move) && (!drops_oldest || !dropped.empty())) {
        std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves;
        if (drops_oldest)
            moves.emplace_back(place.shift.front(), dropped);
        for (std::size_t i = 1; i < place.shift.size(); ++i)
            moves.emplace_back(place.shift[i], place.shift[i - 1]);
        moves.emplace_back(copy.empty() ? path : copy, place.name);
        errno = 0;
        done = platform::rename_in_turn(moves);
        if (!done)
            error = errno;
    }
    if (done) {
        if (!dropped.empty())
            platform::remove_file(dropped);
        return true;
    }
    if (!copy.empty())
        platform::remove_file(copy);
    why += "; it could not be kept as " + kept.filename().string() + " (" +
           (error ? std::string(std::strerror(error)) : std::string("the save failed")) +
           "), so it is left as it is and nothing was saved";
    return false;
}

// The bytes of each player's file as the game last read or wrote it in this
// run; none for a file it found missing. A file that differs from them when
// it is written again was changed by someone else (another program, a folder
// restored or a link re-pointed in the meantime): it is kept aside like a
// damaged one. Bytes are compared rather than the file's inode or time, so a
// folder put back with the same bytes costs no needless copy, and a change
// that keeps its size and time is still seen.
std::map<std::string, std::optional<std::string>>& known_bytes()
{
    static std::map<std::string, std::optional<std::string>> known;
    return known;
}

// Whether what stands at `path` now, `now` (empty when nothing), is other than
// what the game last met there. A file never looked at in this run is known
// only by what would be written over it.
bool changed_since_known(const std::filesystem::path& path, const std::string& now, std::string_view written)
{
    if (now.empty() || now == written)
        return false;
    const auto it = known_bytes().find(path.string());
    return it == known_bytes().end() || !it->second || *it->second != now;
}

// What the first line on a file says of its copy.
std::string kept_before_written(const std::filesystem::path& path, const file_look& seen)
{
    const copy_place place = copy_place_for(path, seen);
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

save_failure_told_by_caller::save_failure_told_by_caller() : outer_(failures_told_by_caller())
{
    failures_told_by_caller() = &failures_;
}

save_failure_told_by_caller::~save_failure_told_by_caller()
{
    failures_told_by_caller() = outer_;
}

player_file load_player_file(const std::filesystem::path& path, std::string& bytes, std::size_t limit)
{
    if (platform::load_file(path, bytes, limit)) {
        known_bytes()[path.string()] = bytes;
        return player_file::read;
    }
    const file_look seen = platform::look_at(path);
    if (!seen.there()) {
        known_bytes()[path.string()] = std::nullopt;
        return player_file::missing;
    }
    known_bytes().erase(path.string());
    report_once(path, seen,
                platform::why_not_loaded(seen, path, limit) + "; it is not read, and " +
                    kept_before_written(path, seen));
    return player_file::unreadable;
}

void report_passed_over(const std::filesystem::path& path, const std::string& what)
{
    // A file that was read and is empty holds nothing a copy could keep: the
    // save writes over it as it is (see save_player_file).
    const file_look seen = platform::look_at(path);
    if (seen.is(kind::regular) && seen.size == 0)
        report_once(path, seen, "it is empty, so it holds nothing to read and nothing to keep");
    else
        report_once(path, seen, what + " is passed over; the file is " + kept_before_written(path, seen));
}

void report_left_as_it_is(const std::filesystem::path& path, const std::string& why)
{
    report_once(path, platform::look_at(path), why + ", so it is left as it is");
}

bool save_player_file(const std::filesystem::path& path, std::string_view bytes, std::size_t limit,
                      const std::function<std::string(std::string_view bytes)>& damage)
{
    // The next start would refuse the whole file: the old one keeps the
    // player's data instead, and the save is reported as failed.
    if (bytes.size() > limit) {
        report_save_failure(path, "it would be " + std::to_string(bytes.size()) + " bytes, more than the " +
                                      std::to_string(limit) + " the game reads, so it is not saved");
        return false;
    }
    // Nothing is kept aside or written in a player folder another copy of
    // the game holds since it was put in this one's place.
    std::string why_not_here;
    if (!platform::ready_to_write(path, why_not_here)) {
        report_save_failure(path, why_not_here + ", so it is not saved");
        return false;
    }
    std::string old;
    // Whatever stands there and is not a file (a folder, a FIFO, a link,
    // wherever it leads) goes aside as a damaged file does: it keeps a name
    // in the folder, and the player plays on.
    const file_look seen = platform::look_at(path);
    if (seen.there()) {
        const bool loaded = platform::load_file(path, old, limit);
        const std::string wrong = loaded && !old.empty() ? damage(old) : std::string();
        const bool damaged = !wrong.empty();
        const bool changed = loaded && !damaged && changed_since_known(path, old, bytes);
        if (!loaded || damaged || !seen.is(kind::regular) || changed) {
            std::string why = !loaded   ? platform::why_not_loaded(seen, path, limit)
                              : damaged ? wrong
                              : !seen.is(kind::regular)
                                  ? "it is " + seen.words() + ", which the save would replace with a file"
                                  : "it changed on disk since the game last read or wrote it";
            std::filesystem::path kept;
            if (!keep_aside(path, seen, loaded ? &old : nullptr, kept, why)) {
                report_save_failure(path, why);
                return false;
            }
            std::fprintf(stderr, "%s: %s; it is kept as %s\n", platform::shown_path(path).c_str(), why.c_str(),
                         kept.filename().string().c_str());
        }
    }
    errno = 0;
    if (platform::save_file(path, bytes)) {
        known_bytes()[path.string()] = std::string(bytes);
        return true;
    }
    const int error = errno;
    report_save_failure(path, "it could not be saved" +
                                  (error ? " (" + std::string(std::strerror(error)) + ")" : std::string()));
    return false;
}

} // namespace player_data
