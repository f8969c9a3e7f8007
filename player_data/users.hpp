#pragma once
// The list of local user profiles and its file users.txt in the settings
// folder. Every operation makes a fresh `data_objects::users` (which reads the
// file), works on it and, when it changed something, saves it at once. The
// only copy kept between operations is the one a run of the game holds
// against the file's loss, or a disk that would not take it (see
// hold_users_from_now).
//
// users.txt mixes decimal text and raw UTF-16LE names, byte for byte:
//   next_id LF active_id { LF length LF <2*length bytes of the name> LF id }*
// with no line break after the last id.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace player_data {
class session;
struct start_files;
start_files read_start_files(bool first_start);
bool create_default_user();
} // namespace player_data

namespace data_objects {

class users {
public:
    struct item_type {
        // Compared unit by unit. The game never gives a name twice, but a list
        // another program wrote (a line added by hand, two lists merged) may
        // hold two users of one name: the id tells them apart.
        std::u16string name;
        std::int32_t id = 0; // numbers the user's own files; never given twice
    };
    using item_pointer = std::shared_ptr<item_type>;
    using container = std::vector<item_pointer>;
    using iterator = container::iterator;
    using const_iterator = container::const_iterator;

    // An empty list that reads no file; read() fills it from bytes. The
    // settings folder's file is read through player_data::session::read_list
    // (a decision), user_names (what is shown) or the start.
    struct empty_tag {};
    explicit users(empty_tag) {}

    // Whether the list is the one the run holds in place of the file's (see
    // load).
    bool held() const { return held_; }
    // Whether the reading gave this id to a user whose id in the file an
    // earlier user holds (see read), and the list has not been saved since:
    // the file on disk gives it to nobody, so whoever saves a user's files
    // under it must write the list too.
    bool renumbered(std::int32_t id) const { return renumbered_from(id).has_value(); }
    // The id the file gave the user whom the reading gave `id` in its place:
    // the id an earlier user of the file holds. None where the reading gave
    // `id` to nobody so, or the list was saved since.
    std::optional<std::int32_t> renumbered_from(std::int32_t id) const;
    // Writes the whole list to users.txt; false when the file cannot be written
    // (the old file is then left as it was). A users.txt that does not read
    // whole (damaged, unreadable, not a regular file, over the cap) or lists
    // no user (a header alone, which the game never writes) is first kept as
    // users.txt.bad (.bad.1 and on when that is taken); when that fails
    // nothing is written. An empty file holds nothing to keep. Once it is
    // written the file gives each id to its user, so from then on
    // renumbered() says so of no id: the save changes the list's answer, and
    // is no const step.
    bool save();

    // The list from the bytes of a users.txt, and back. A damaged file gives
    // every user whose name and id could be read before the damage; the
    // active user is always one of them. A user whose id an earlier one holds
    // gets a free id (passing over those `in_use` finds, as add_user does).
    // False when anything but white space was left unread. `dropped`, when
    // given, says what of the bytes the list no longer holds though they
    // read (a name's units after a zero unit, which ends a stored name; an
    // id given again), empty when nothing: writing the list back would lose
    // it.
    bool read(std::string_view bytes, const std::function<bool(std::int32_t id)>& in_use = {},
              std::string* dropped = nullptr);
    std::string write() const;

    // Appends a user with this name and the next id; false (and no change)
    // when a user already has exactly this name. The caller saves.
    bool add_user(const std::u16string& name);
    // The same, but an id for which `in_use` is true counts as given already
    // (files of that number are there, which no user of the list owns): the
    // new user takes the next id past it, and the counter goes on from there.
    bool add_user(const std::u16string& name, const std::function<bool(std::int32_t id)>& in_use);

    // Appends a user with this name under a free id (as add_user gives it),
    // even when other users have the name, and gives that id: a session
    // whose user the list no longer has is added back beside another user
    // of their name, who is not them. The caller saves.
    std::int32_t add_namesake(const std::u16string& name, const std::function<bool(std::int32_t id)>& in_use);

    // Throws the plain string "There is no active user!" when no user has the
    // active id.
    std::u16string active_user_name() const;

    iterator find_by_name(const std::u16string& name);
    const_iterator find_by_name(const std::u16string& name) const;
    // The user that what is known of them means: with an id, the user of
    // that id while the list gives it this name, and nobody else (another
    // program may have removed or renamed them since, and another user of
    // the name is not them); with no id, the first user of the name; end
    // when there is none. Every lookup of a user by what is known of them
    // (the users screen's rows, the session, the requests behind them) comes
    // here.
    iterator find_user(const std::u16string& name, std::optional<std::int32_t> id);
    const_iterator find_user(const std::u16string& name, std::optional<std::int32_t> id) const;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    std::int32_t next_id() const { return next_id_; }
    std::int32_t active_id() const { return active_id_; }

private:
    // The ways the settings folder's file is read.
    friend class player_data::session;
    friend class user_names;
    friend player_data::start_files player_data::read_start_files(bool first_start);
    friend bool player_data::create_default_user();

    // Empties the list and reads users.txt; a missing file gives an empty
    // list, and so does one that cannot be read (stderr names it). Once a
    // run holds users (see hold_users_from_now), a file that is gone, empty,
    // unreadable or damaged gives those instead, with a line on stderr
    // (none for users the start could not write, which it has told of):
    // another program (a sync conflict, a quarantine) or a full disk must
    // not cost the player their users, the game in progress its record, or
    // the session its options. The next save writes them again.
    void load();
    // The same, where a user whose id an earlier user holds also passes over
    // the ids `taken` finds (those a run knows as other users'), as well as
    // those whose files no user owns.
    void load(const std::function<bool(std::int32_t id)>& taken);

    friend void set_active_user(users& list, const std::u16string& name, std::optional<std::int32_t> id);
    friend bool delete_user(users& list, const std::u16string& name, std::optional<std::int32_t> id);

    // What one read (or one add) has found of the ids so far; see users.cpp.
    struct free_id_search;
    // The next id for a user (the lowest free one when the counter cannot go
    // on), noted as taken; an id the search's `in_use` finds is passed over
    // as taken.
    std::int32_t take_free_id(free_id_search& search);

    container items_;
    std::int32_t next_id_ = 0;
    std::int32_t active_id_ = 0;
    bool held_ = false;
    // The ids read() gave out, each with the id the file gave its user, in
    // the order of the ids given; a save puts them on disk.
    std::vector<std::pair<std::int32_t, std::int32_t>> renumbered_;
};

// The settings folder's list as it stands, read for what the game shows and
// nothing else: the name of the list's active user where the game holds no
// player's name (the menu, a game's end, a hiscore row), whether a name is
// taken (the name editor). It hands out no list, so what it read can decide
// nobody: who plays and where a save goes are read through
// player_data::session::read_list.
class user_names {
public:
    user_names() { list_.load(); }

    // Throws the plain string "There is no active user!" when no user has the
    // active id.
    std::u16string active_user_name() const { return list_.active_user_name(); }
    // Whether a user has exactly this name.
    bool taken(const std::u16string& name) const { return list_.find_by_name(name) != list_.end(); }

private:
    users list_{users::empty_tag{}};
};

// The start of a run of the game: from now on the last list it reads whole
// (or, before any, the first it reads with users) or writes is held, and
// users::load gives it in place of a file that gives nobody or does not read
// whole. What an earlier run in this process held is forgotten.
void hold_users_from_now();

// Holds `list`, which could not be written, as if it had been: the start's
// stand-in "Player 1" on a disk that takes no users list. users::load gives
// it in place of the file from then on, without a line of its own (the start
// has said why), and the next save writes it. Nothing unless the run holds
// the users of the settings folder's list.
void hold_unwritten_users(const users& list);

// The operations below take a user by name and, where the caller knows it,
// id: the user users::find_user gives.

// Makes the user with exactly this name active; throws the plain string
// "There is no such user!" when there is none. The caller saves.
void set_active_user(users& list, const std::u16string& name, std::optional<std::int32_t> id = {});

// Gives the user named `old_name` the new name. Refused (false, no change)
// when nobody has the old name, or the new name is empty or belongs to
// another user: the game makes no two users of one name. The caller saves.
bool rename(users& list, const std::u16string& old_name, const std::u16string& new_name,
            std::optional<std::int32_t> id = {});

// Removes the user with this name; refused (false) for the last user and for
// an unknown name. Deleting the active user makes the first remaining user
// active. The caller saves.
bool delete_user(users& list, const std::u16string& name, std::optional<std::int32_t> id = {});

} // namespace data_objects

namespace player_data {
// A users.txt larger than this is not read: about 8,000 users of the longest
// names the editor gives, far more than a list on one screen can show.
constexpr std::size_t max_users_file_bytes = 1024 * 1024;

// The settings folder's users.txt.
std::u16string users_file_path();
} // namespace player_data
