#pragma once
// Whose options and statistics the running game holds: the user by id and
// name, and what the run has learnt of the other ids. Another program (a
// sync tool, a restored backup, a text editor) may rename, remove or renumber
// users while the game runs; the session must still go into its own user's
// file and no other's, and only a change of the player's own user may move
// it. This object is the one place that knows who plays, and take() the one
// way to change that. The lists reach it by construction: the game reads the
// settings folder's list for a decision through read_list(), and shows it a
// list it wrote with see().
#include "player_data/users.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

namespace player_data {

class session {
public:
    session() = default;
    // The run has one: a copy would learn apart from it and, asked who plays,
    // answer by the lists it alone was shown.
    session(const session&) = delete;
    session& operator=(const session&) = delete;
    session(session&&) = default;
    session& operator=(session&&) = default;

    // No id until a user's settings are held.
    std::optional<std::int32_t> id() const { return id_; }
    // The name the user had in the list when their settings were read,
    // followed through the game's own renames of them.
    const std::u16string& name() const { return name_; }

    // The settings held are from now on those of the user of this id and
    // name: another user chosen, or the player's own under the id they were
    // saved under or the name the game gave them.
    void take(std::int32_t id, std::u16string name);

    // The settings folder's users list as it is now, read for a decision of
    // the game's (who plays, which row is whose, whose file a save goes to)
    // and shown to the session (see) before anyone acts on it; the only way
    // the game reads it so (data_objects::users cannot read the file
    // itself). A user the reading gives a free id (one whose id an earlier
    // user of the file holds) gets none the run knows as another user's.
    // Where that user is the session's (user_in) and the file names the id
    // she shares active, the list names her active: a list merged from two
    // machines meant her there, and every write from this reading keeps her
    // the player at the next start.
    data_objects::users read_list();

    // A list of the settings folder the game read or wrote. Two ids in one
    // list are two users: a list that gives the session's id its name makes
    // each of its other ids another user's, whatever name a later list gives
    // them. A list without the session's user tells nothing of them (one
    // restored from elsewhere may know them under an id of its own), and
    // an id its reading gave out in place of one the file gives twice is
    // no user's until the list is written (data_objects::users::renumbered).
    void see(const data_objects::users& list);

    // The session's user in this list: the held id while the list gives it
    // the held name; else the first user of that name whose id the run never
    // knew as another's (a list restored from elsewhere that knows them under
    // an id of its own); end when the list has nobody who can be them. With
    // nobody held yet (a first start's answers), the list's active user.
    // This is the one answer to "is this user of the list the player?": the
    // users screen's opening row, the save, a rename and a deletion all take
    // it.
    data_objects::users::const_iterator user_in(const data_objects::users& list) const;

private:
    // Whether a list seen gave this id to a user beside the session's.
    bool known_as_another(std::int32_t id) const { return others_.count(id) > 0; }

    std::optional<std::int32_t> id_;
    std::u16string name_;
    std::unordered_set<std::int32_t> others_;
};

} // namespace player_data
