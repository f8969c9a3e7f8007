#pragma once
// Ties the users list and the settings files to the running game: the active
// user's options and statistics live in the application state while the game
// runs and are written at shut-down and before a switch of user.
#include "player_data/session.hpp"
#include "player_data/user_settings.hpp"
#include "player_data/users.hpp"

#include <cstdint>
#include <optional>
#include <string>

// The active user's current options and statistics, as the application state
// object keeps them, and whose they are: they are that user's, whatever the
// users list on disk says by then (another program may have put another
// list, or another folder, in its place). No one's until a user's settings
// are in the state.
struct user_state {
    user_options options;
    statistics_table statistics;
    player_data::session session;
};

namespace player_data {

// What applying a user's options needs of the audio engine. Callers pass a
// null pointer while no engine exists.
class audio_settings_target {
public:
    virtual ~audio_settings_target() = default;
    virtual void set_music_volume(std::int32_t volume) = 0;
    virtual void set_effects_volume(std::int32_t volume) = 0;
    virtual bool paused() const = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

// The ok/cancel question before a user is deleted: the label and message of
// the ok/cancel form's items 1 and 4, answered in a modal dialog. True for OK.
class delete_question {
public:
    virtual ~delete_question() = default;
    virtual bool ask() = 0;
};

// The user-name editor: shows `name` for editing; true and the entered name
// when the player confirmed it.
class user_name_editor {
public:
    virtual ~user_name_editor() = default;
    virtual bool edit(std::u16string& name) = 0;
};

inline constexpr char16_t default_user_name[] = u"Player 1";
// Names entered in the user-name editor are cut to this many UTF-16 units.
constexpr std::size_t max_user_name_length = 30;

} // namespace player_data

// A user is asked for by name and, where the caller knows it (a row of the
// users screen), id: two users of one name are two users, and a known id
// whose user the list no longer gives this name is `gone`
// (data_objects::users::find_user). Or the player herself (the users
// screen's row that shows her): the session's user in the list as it is
// when the choice is made (player_data::session::user_in), under whatever
// id and name a sync gave her since; `gone` where it has nobody who can be
// her.
struct select_user_request {
    select_user_request(std::u16string user_name, std::optional<std::int32_t> user_id = {})
        : name(std::move(user_name))
        , id(user_id)
    {}
    struct player_tag {};
    explicit select_user_request(player_tag) : player(true) {}

    std::u16string name;
    std::optional<std::int32_t> id;
    bool player = false;
};

// What became of a change to the users list that the player asked for. Each
// outcome but `made` leaves the list and the files as they were.
enum class user_change {
    made,      // done and written
    refused,   // cancelled, or a name that cannot be taken
    not_saved, // the list could not be written: the player must be told
    // The list no longer has the user the change was for: another program
    // (a sync tool, a backup put back) removed or renamed them meanwhile.
    gone,
};

struct delete_user_request {
    explicit delete_user_request(std::u16string user_name = {}, bool ask = false,
                                 std::optional<std::int32_t> user_id = {})
        : ask_confirmation(ask)
        , name(std::move(user_name))
        , id(user_id)
    {}

    bool ask_confirmation = false; // ask with the ok/cancel question first
    bool done = false;             // the deletion was attempted
    bool failed = false;           // the users list refused it
    bool not_saved = false;        // refused because the list could not be written
    bool gone = false;             // refused because the list no longer has the user
    std::u16string name;
    std::optional<std::int32_t> id;
};

// What becomes of the application state's options when the active user is
// deleted: normally the new active user's own settings are loaded, so the
// deleted user's options never land in someone else's file; on the first start
// the options chosen meanwhile go over to the player's own new user.
enum class settings_after_delete { load_new_active, carry_over };

// Writes the state's options and statistics to the file of the user they were
// read for, never to another user's: the session's user in the list on disk
// (player_data::session::user_in). Where the list now gives the id to someone
// else, or has nobody who can be the user (another user of the name is not
// them), the user is added to it under a free id and saved there, made the
// list's active user (they played last: the next start plays them with the
// options saved now), the other users' files and entries left as they are,
// and stderr says so; the session then takes the id saved under. Where the
// list gives her id to an earlier user too (two lists merged) and the
// reading gave her a free id (data_objects::users::renumbered), she is saved
// under that id and the list is written as read (active as
// player_data::session::read_list names it), the other program's bytes kept
// aside and named on stderr: no settings file is written under an id the
// list on disk does not give to its user. Throws "There is no active user!"
// when the state holds nobody's; false when the file or the list could not
// be written (the state keeps them for the next try). A users list lost
// while the game ran (the run's held users) is written again too.
bool save_user_settings(user_state& domain);

// Loads the active user's settings (the defaults when it has no file) into the
// state and applies them to the audio engine.
void apply_user_settings(user_state& domain, player_data::audio_settings_target* engine);

// Saves the current user, makes the requested one active and loads its
// settings.
// A user that was never saved keeps the current options (and gets them written
// at the next save). Nothing is switched when the outgoing user's settings or
// the list cannot be written (not_saved), or when the list no longer has the
// user asked for (gone: then nothing is written either, unless the list lost it while
// the outgoing user's settings were saved).
user_change select_user(const select_user_request& request, user_state& domain,
                        player_data::audio_settings_target* engine);

// Asks first when the request says so, then deletes the user and its files.
// A request to ask with no question to ask it deletes nothing. No question is
// asked when the answer could only be no: for a user the list no longer has
// (`gone`) or the last user. Every refusal sets `done` and `failed` and keeps
// the files; `not_saved` or `gone` says why when it was no plain refusal of
// the last user.
void delete_user_confirmed(delete_user_request& request, user_state& domain, player_data::audio_settings_target* engine,
                           player_data::delete_question* question,
                           settings_after_delete after = settings_after_delete::load_new_active);

// The deletion itself, without a question; the list is read afresh, so a user
// another program took out of it (or renamed) while a question was open is
// `gone`. The session the state holds gives way when the deleted user is the
// session's user in the list (player_data::session::user_in), as the save and
// a rename judge it: not another user of the same name the run knew as
// another, nor the one a list now gives the session's id to.
void execute_delete_user(delete_user_request& request, user_state& domain, player_data::audio_settings_target* engine,
                         settings_after_delete after = settings_after_delete::load_new_active);

// Hands the music flag and the volumes to the engine (nothing without one).
void apply_to_audio(const user_options& options, player_data::audio_settings_target* engine);

namespace player_data {

// When the users list is empty, adds the default user "Player 1", makes it
// active and saves the list (for tools and tests; the game's start uses
// read_start_files and write_default_user). True when it was created now. A
// users.txt that is there but holds no readable user is first kept aside as
// users.txt.bad (.bad.1 and on when that is taken); an empty one holds
// nothing to keep. Throws std::invalid_argument "Cannot write the users
// list!" followed by the file and why when the settings folder takes neither;
// the old file is then left as it was.
bool create_default_user();

// What a start reads of the player's files, each once: the users list and the
// active user's settings (the defaults when that user has no file). A list
// that holds nobody gets "Player 1" first, in memory only. Like every new
// user, on every start, it takes an id whose files are free: the files of
// the lost list's users stay as they are, never read as its own, written
// over at the close nor deleted with it. On a later start the options of
// the lost list's first id (its statistics stay in its file) start it off,
// so the player's settings survive the lost list; a first start asks for
// them anew.
// The run holds the users read from here on (data_objects::hold_users_from_now).
struct start_files {
    data_objects::users list{data_objects::users::empty_tag{}};
    user_settings settings;
    bool default_user_added = false;
};
start_files read_start_files(bool first_start = false);

} // namespace player_data

// The active user's settings as the start read them once, into the state and
// to the audio engine; the session is shown the start's list.
void apply_user_settings(const player_data::start_files& files, user_state& domain,
                         player_data::audio_settings_target* engine);

namespace player_data {

// Writes the list when read_start_files added "Player 1" to it (nothing
// otherwise). When it cannot (a full disk, a damaged list that can be neither
// kept aside nor written over), whatever stands at the list's place stays as
// it is, one line on stderr names the file and why, and the run holds
// "Player 1" (data_objects::hold_unwritten_users): the game goes on with it,
// and the next save that can, at the latest the close's save_user_settings,
// writes it. False then.
bool write_default_user(const start_files& files);

// Cuts a name from the editor to the longest a user name may be, never
// keeping half of a surrogate pair.
void cut_user_name(std::u16string& name);

// Runs the user-name editor for a new user and adds the entered name, cut to
// the editor's length; `added` then says who was added (name and id). The
// state's session is shown the list read and written.
// The new user's id is one whose files are free: a file of the next id that
// no user owns (a lost list's) stays as it is, named on stderr, and the id
// after it is taken. Refused when the player cancelled or the name is empty
// or taken; not_saved when the list could not be written.
user_change add_user_with_editor(user_name_editor& editor, data_objects::users::item_type& added, user_state& domain);

// Runs the user-name editor on `old_name` (the user of that id, when given),
// shown cut to the editor's length as the entered name is, and renames that
// user to the entered name.
// Refused when the player cancelled, the name is empty or unchanged or
// another user has it; not_saved when the list could not be written; gone
// when the list no longer has that user (with an id: no longer gives that id
// `old_name`), before the editor opens (it is not opened then) or when it
// closes. When the renamed user is the session's user in the list
// (player_data::session::user_in), whatever id the list gives them now, the
// session follows the new name.
user_change rename_user_with_editor(user_name_editor& editor, const std::u16string& old_name,
                                    std::optional<std::int32_t> old_id, std::u16string& new_name, user_state& domain);

// First start, after the language dialog: the player names their own user;
// when that added a user and the default user was just created, the default
// user goes again without a question and the player's user, now active,
// inherits the options chosen so far.
void first_start_user(user_name_editor& editor, bool default_created, user_state& domain,
                      audio_settings_target* engine);

// The first start's answers, once its questions are over: the list as
// read_start_files left it is written ("Player 1" when it was added, held
// when it cannot be, as write_default_user says), then first_start_user with
// the name the player gave. A name the list cannot take then is not kept:
// the game goes on with "Player 1".
void record_first_start(user_name_editor& editor, const start_files& files, user_state& domain);

} // namespace player_data
