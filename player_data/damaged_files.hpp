#pragma once
// A player's file that cannot be read whole (damaged, cut short, unreadable,
// a FIFO or device in its place, larger than anything the game writes) may
// still hold data that someone can recover by hand: it is kept beside the new
// one rather than written over, and the player is told which file, why and
// under which name on stderr. The first copy is "<name>.bad" and stays;
// later ones are "<name>.bad.1" to "<name>.bad.3", the oldest of them going
// when a fifth is kept. A name that holds anything but a regular file (a
// folder, a FIFO, a link) is passed over, with a line on stderr: it is never
// moved, removed or followed.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace player_data {

enum class player_file { missing, read, unreadable };

// Reads a player's file of at most `limit` bytes without ever blocking (see
// platform::load_file). `unreadable` when something is there that cannot be
// read: stderr names the file and why, once per file and run, and
// last_file_problem() says the same.
player_file load_player_file(const std::filesystem::path& path, std::string& bytes, std::size_t limit);

// For a file that was read but held something the game passes over (a
// damaged record, more than the game ever writes): stderr names the file and
// `what`, once per file and run, as load_player_file does. An empty file is
// said to be one instead: there is nothing in it to keep.
void report_passed_over(const std::filesystem::path& path, const std::string& what);

// For a player's file the game keeps clear of (one no user it knows owns):
// stderr names the file, `why` and that it is left as it is, once per file
// and run.
void report_left_as_it_is(const std::filesystem::path& path, const std::string& why);

// Writes `bytes` as the player's file at `path`. Whatever is there and cannot
// be read whole first goes aside under the next of those names (its own when
// it is there already, from a save that failed): a file that does not load
// within `limit` bytes, or one whose bytes `damage` finds something wrong
// with (it says what, for stderr; empty when nothing: an empty file holds
// nothing to keep and is written over as it is). So does a
// file whose bytes are neither those the game last read or wrote at `path` in
// this run (load_player_file, save_player_file) nor `bytes` themselves: one
// another program changed, or one of a folder put in the old one's place. When
// that fails, when `bytes` are more than `limit` (the next start would not
// read them), or when the write itself fails, nothing is written over, stderr
// names the file and why, and the result is false.
bool save_player_file(const std::filesystem::path& path, std::string_view bytes, std::size_t limit,
                      const std::function<std::string(std::string_view bytes)>& damage);

// The last problem with a player's file, "<file>: <why>", for a message where
// the player is; empty when there was none since the last clear.
const std::string& last_file_problem();
void clear_last_file_problem();

// While one lives, a save that fails leaves its line to the caller, for a
// caller that says it with what the game does about it: the problem is in
// last_file_problem() and in failures(), and not on stderr. What a read finds
// is told as ever.
class save_failure_told_by_caller {
public:
    save_failure_told_by_caller();
    ~save_failure_told_by_caller();
    save_failure_told_by_caller(const save_failure_told_by_caller&) = delete;
    save_failure_told_by_caller& operator=(const save_failure_told_by_caller&) = delete;

    // Each save that failed while it lived, "<file>: <why>", a line each.
    const std::string& failures() const { return failures_; }

private:
    std::string failures_;
    std::string* outer_;
};

} // namespace player_data
