#include "player_data/user_management.hpp"

#include "player_data/damaged_files.hpp"
#include "player_data/users.hpp"

#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "foundation/utf.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

struct active_user {
    std::u16string name;
    std::int32_t id = 0;
};

active_user read_active_user(const data_objects::users& list)
{
    active_user a;
    a.name = list.active_user_name(); // throws when the list has no active user
    a.id = list.active_id();
    return a;
}

// The settings of the user of this id in `list`, which the session is then
// shown as that user's.
void copy_into_state(const user_settings& record, std::int32_t id, const data_objects::users& list, user_state& domain)
{
    domain.options = record.options;
    domain.statistics = record.statistics;
    domain.session.take(id, record.name);
    domain.session.see(list);
}

// The active user's settings, or the defaults when it has none.
void load_active_into_state(user_state& domain, player_data::audio_settings_target* engine)
{
    const data_objects::users list = domain.session.read_list();
    const active_user active = read_active_user(list);
    user_settings record(active.name);
    load_user_settings(record, active.id);
    copy_into_state(record, active.id, list, domain);
    apply_to_audio(record.options, engine);
}

bool has_user(const data_objects::users& list, const std::u16string& name, std::optional<std::int32_t> id)
{
    return list.find_user(name, id) != list.end();
}

// A deletion the list refuses: of a user it no longer has, or of the last.
void refuse_delete(delete_user_request& request, const data_objects::users& list)
{
    request.done = true;
    request.failed = true;
    request.gone = !has_user(list, request.name, request.id);
}

// "Cannot write the users list!" with the file and why, as the save that
// failed found it: the player has to know which file or folder to look at.
[[noreturn]] void refuse_users_list(const std::filesystem::path& path)
{
    const std::string& problem = player_data::last_file_problem();
    throw std::invalid_argument("Cannot write the users list! " +
                                (problem.empty() ? platform::shown_path(path) + ": it cannot be written" : problem) +
                                ".");
}

// "Player 1", made active, when the list holds nobody; in memory only. Like
// every new user it takes an id whose files are free, on every start: the
// files a lost list's players left are never its own, to be written over at
// the close or deleted with it once the player names their own user.
// `counter_id` is the id the list's counter gave first, the one the lost
// list's first player most likely had.
bool add_default_user(data_objects::users& list, std::int32_t& counter_id)
{
    if (!list.empty())
        return false;
    // With nobody left, a counter that cannot go on (a hand-edited header)
    // may start again: there are no files it could meet.
    if (list.next_id() < 0 || list.next_id() == INT32_MAX)
        list = data_objects::users(data_objects::users::empty_tag{});
    counter_id = list.next_id();
    list.add_user(player_data::default_user_name, unowned_user_files_there);
    // The header of a damaged file may name an active id that the new user
    // does not have.
    set_active_user(list, player_data::default_user_name);
    return true;
}

// The options of a settings file no user owns, into `options` where it has
// any. It is read quietly: unowned_user_files_there named it, and it is never
// written, so there is no copy to promise for what does not read whole.
void read_unowned_options(std::int32_t id, user_options& options)
{
    std::string bytes;
    if (!platform::load_file(platform::to_path(user_settings_path(id)), bytes, max_user_settings_bytes))
        return;
    user_settings record;
    bool options_read = false;
    read_user_settings_document(record, bytes, &options_read);
    if (options_read)
        options = record.options;
}

// A users list that is there but gave no user may still hold every user to
// someone who can read it: the save keeps it aside first.
void save_default_user(data_objects::users& list)
{
    player_data::clear_last_file_problem();
    if (!list.save())
        refuse_users_list(platform::to_path(player_data::users_file_path()));
}

} // namespace

void apply_to_audio(const user_options& options, player_data::audio_settings_target* engine)
{
    if (!engine)
        return;
    engine->set_music_volume(options.music_volume);
    engine->set_effects_volume(options.effects_volume);
    if (options.sound && engine->paused())
        engine->resume();
    else if (!options.sound && !engine->paused())
        engine->pause();
}

namespace {

// The id whose file holds the state's user, as the list on disk has it now
// (player_data::session::user_in). Another program may have put a list in
// its place (a backup restored, a sync, a second copy of the game) that
// knows them under another id, or gives their id to someone else, or no
// longer has them: their session must not go into another user's file. A
// user the list no longer has is added to it under a free id, so nothing is
// written over; `added` then says so for stderr, and that the list must be
// saved.
std::int32_t id_to_save_under(data_objects::users& list, const user_state& domain, std::string& added)
{
    const player_data::session& session = domain.session;
    // A list merged from two machines may give her id to an earlier user as
    // well: the reading gave her a free one (and named her active where the
    // list named the shared id so), which the file on disk gives to nobody.
    // The caller writes the list as read, so her file is hers at the next
    // start too.
    if (const auto it = session.user_in(list); it != list.end())
        return (*it)->id;
    const std::int32_t held_id = *session.id();
    // Who the list gives the held id now, and the first user of the name,
    // whom the session passed over as another user: for stderr.
    std::optional<std::u16string> holder;
    std::optional<std::int32_t> namesake;
    for (const auto& u : list) {
        if (u->id == held_id)
            holder = u->name;
        if (u->name == session.name() && !namesake)
            namesake = u->id;
    }
    const std::int32_t id = list.add_namesake(session.name(), unowned_user_files_there);
    // They played last: the next start plays them, with the options saved
    // now, not whoever the list named active (the user now holding their old
    // id, or another user of their name).
    data_objects::set_active_user(list, session.name(), id);
    const std::string name = utf16_to_utf8_lossy(session.name());
    std::string why = !holder ? "it no longer lists " + name
                              : "it gives the id " + std::to_string(held_id) + " of " + name + " to " +
                                    utf16_to_utf8_lossy(*holder) + " now";
    if (namesake)
        why += " (the " + name + " of id " + std::to_string(*namesake) + " it lists is another user, not the " + name +
               " of id " + std::to_string(held_id) + " who played)";
    added = platform::shown_path(platform::to_path(player_data::users_file_path())) + ": " + why + "; " + name +
            " is added to it as id " + std::to_string(id) + ", and their options and statistics are saved in " +
            platform::shown_path(platform::to_path(user_settings_path(id)));
    return id;
}

} // namespace

bool save_user_settings(user_state& domain)
{
    if (!domain.session.id())
        throw "There is no active user!";
    data_objects::users list = domain.session.read_list();
    std::string added;
    const std::int32_t id = id_to_save_under(list, domain, added);
    user_settings record;
    record.options = domain.options;
    record.statistics = domain.statistics;
    // The file first: should the list then fail, a file no user owns is
    // never written over, and the session is still on disk.
    bool saved = write_user_settings(record, id);
    if (saved) {
        domain.session.take(id, domain.session.name());
        domain.session.see(list);
    }
    // A users list lost while the game ran is written again from the users
    // it holds, so that the next start finds them; one that does not give
    // the player the id saved under (she was added, or the reading gave her
    // a free id) only with her file.
    const bool list_changed = !added.empty() || list.renumbered(id);
    if ((list.held() || (list_changed && saved)) && !list.save())
        saved = false;
    // Said once it is so: a save that failed has said why instead.
    if (saved && !added.empty())
        std::fprintf(stderr, "%s\n", added.c_str());
    return saved;
}

void apply_user_settings(user_state& domain, player_data::audio_settings_target* engine)
{
    load_active_into_state(domain, engine);
}

void apply_user_settings(const player_data::start_files& files, user_state& domain,
                         player_data::audio_settings_target* engine)
{
    copy_into_state(files.settings, files.list.active_id(), files.list, domain);
    apply_to_audio(files.settings.options, engine);
}

namespace {

// The user a choice is for in `list`: the player wherever the list has her
// now, or the user of the name and id asked for.
data_objects::users::const_iterator chosen_in(const data_objects::users& list, const select_user_request& request,
                                              const player_data::session& session)
{
    return request.player ? session.user_in(list) : list.find_user(request.name, request.id);
}

} // namespace

user_change select_user(const select_user_request& request, user_state& domain,
                        player_data::audio_settings_target* engine)
{
    // Nothing is saved for a choice that cannot be made.
    {
        const data_objects::users list = domain.session.read_list();
        if (chosen_in(list, request, domain.session) == list.end())
            return user_change::gone;
    }
    // The outgoing user's options that cannot be written stay in the state,
    // and so does that user: switching would lose them.
    if (!save_user_settings(domain))
        return user_change::not_saved;
    // Read only now: the save may have written the list itself.
    data_objects::users list = domain.session.read_list();
    const auto chosen = chosen_in(list, request, domain.session);
    if (chosen == list.end())
        return user_change::gone;
    const std::u16string name = (*chosen)->name;
    set_active_user(list, name, (*chosen)->id);
    // When the list cannot be written the outgoing user stays active, so the
    // state must keep its settings: loading the new user's here would have them
    // saved over the outgoing user's file later.
    if (!list.save())
        return user_change::not_saved;
    user_settings record(name);
    bool options_read = false;
    // A file with options but no statistics still holds the user's options;
    // its statistics are then none rather than the outgoing user's.
    if (load_user_settings(record, list.active_id(), &options_read) || options_read) {
        domain.options = record.options;
        domain.statistics = record.statistics;
        apply_to_audio(record.options, engine);
    }
    domain.session.take(list.active_id(), name);
    domain.session.see(list);
    return user_change::made;
}

void delete_user_confirmed(delete_user_request& request, user_state& domain, player_data::audio_settings_target* engine,
                           player_data::delete_question* question, settings_after_delete after)
{
    if (request.ask_confirmation) {
        const data_objects::users list = domain.session.read_list();
        if (!has_user(list, request.name, request.id) || list.size() <= 1) {
            refuse_delete(request, list);
            return;
        }
        if (!question || !question->ask())
            return;
    }
    execute_delete_user(request, domain, engine, after);
}

void execute_delete_user(delete_user_request& request, user_state& domain, player_data::audio_settings_target* engine,
                         settings_after_delete after)
{
    request.done = true;
    data_objects::users list = domain.session.read_list();
    const auto user = list.find_user(request.name, request.id);
    const std::int32_t id = user == list.end() ? 0 : (*user)->id;
    // What matters is whether the state holds the deleted user's settings,
    // whoever the list on disk names active: theirs must not be written back
    // into the files just deleted, and another user's session must not give
    // way to the next user's file because a list put in place names someone
    // else active, gives their id to the user deleted, or holds another user
    // of their name.
    const bool was_active = user != list.end() && domain.session.user_in(list) == user;
    if (!data_objects::delete_user(list, request.name, request.id)) {
        refuse_delete(request, list);
        return;
    }
    // A list that cannot be written still holds the user: keep its files and
    // let the caller keep its row.
    if (!list.save()) {
        request.failed = true;
        request.not_saved = true;
        return;
    }
    delete_user_files(id);
    if (!was_active)
        return;
    if (after == settings_after_delete::load_new_active)
        load_active_into_state(domain, engine);
    else {
        domain.session.take(list.active_id(), list.active_user_name());
        domain.session.see(list);
    }
}

namespace player_data {

bool create_default_user()
{
    data_objects::users list{data_objects::users::empty_tag{}};
    list.load();
    std::int32_t counter_id = 0;
    if (!add_default_user(list, counter_id))
        return false;
    save_default_user(list);
    return true;
}

start_files read_start_files(bool first_start)
{
    start_files files;
    data_objects::hold_users_from_now();
    files.list.load();
    std::int32_t counter_id = 0;
    files.default_user_added = add_default_user(files.list, counter_id);
    files.settings = user_settings(files.list.active_user_name());
    load_user_settings(files.settings, files.list.active_id());
    // A later start goes on with the options the player had, though the list
    // that named them is lost; their statistics stay in their own file. A
    // first start asks for the options anew, from the defaults.
    if (files.default_user_added && !first_start && files.list.active_id() != counter_id)
        read_unowned_options(counter_id, files.settings.options);
    return files;
}

bool write_default_user(const start_files& files)
{
    if (!files.default_user_added)
        return true;
    clear_last_file_problem();
    bool saved = false;
    {
        const save_failure_told_by_caller told_here;
        // A list of "Player 1" alone: no id the reading gave out to keep.
        data_objects::users written = files.list;
        saved = written.save();
    }
    if (saved)
        return true;
    // A full disk must not keep the player out: the game goes on with
    // "Player 1", and the close (or a change on the users screen) writes it
    // once the disk takes it. What stands at the list's place stays as it is.
    data_objects::hold_unwritten_users(files.list);
    const std::string& problem = last_file_problem();
    std::fprintf(stderr, "%s; the game goes on with the users it holds and writes them at its next save\n",
                 (problem.empty()
                      ? platform::shown_path(platform::to_path(users_file_path())) + ": it cannot be written"
                      : problem)
                     .c_str());
    return false;
}

void cut_user_name(std::u16string& name)
{
    if (name.size() <= max_user_name_length)
        return;
    name.resize(max_user_name_length);
    if (name.back() >= 0xD800 && name.back() <= 0xDBFF)
        name.pop_back();
}

user_change add_user_with_editor(user_name_editor& editor, data_objects::users::item_type& added, user_state& domain)
{
    std::u16string name;
    if (!editor.edit(name))
        return user_change::refused;
    cut_user_name(name);
    if (name.empty())
        return user_change::refused;
    data_objects::users list = domain.session.read_list();
    if (!list.add_user(name, unowned_user_files_there))
        return user_change::refused;
    if (!list.save())
        return user_change::not_saved;
    domain.session.see(list);
    added = **list.find_by_name(name);
    return user_change::made;
}

user_change rename_user_with_editor(user_name_editor& editor, const std::u16string& old_name,
                                    std::optional<std::int32_t> old_id, std::u16string& new_name, user_state& domain)
{
    // No name to ask for a user who is not there to take it.
    if (!has_user(domain.session.read_list(), old_name, old_id))
        return user_change::gone;
    // The editor gives back no more than a name's length, so it shows no
    // more: what OK gives is what the player saw, and a hand-made name of
    // any length opens as fast as any other.
    std::u16string name = old_name;
    cut_user_name(name);
    if (!editor.edit(name))
        return user_change::refused;
    cut_user_name(name);
    if (name.empty() || name == old_name)
        return user_change::refused;
    // The list as it is once the player has answered, which may be another.
    data_objects::users list = domain.session.read_list();
    const auto user = list.find_user(old_name, old_id);
    if (user == list.end())
        return user_change::gone;
    // The settings the run holds are still this user's under the new name,
    // under whatever id the list gives them now; another user's (an id the
    // list gave to someone else, or a second user of the name) are not.
    const bool holds_session = domain.session.id() && domain.session.user_in(list) == user;
    if (!data_objects::rename(list, old_name, name, old_id))
        return user_change::refused;
    if (!list.save())
        return user_change::not_saved;
    if (holds_session)
        domain.session.take(*domain.session.id(), name);
    domain.session.see(list);
    new_name = name;
    return user_change::made;
}

void first_start_user(user_name_editor& editor, bool default_created, user_state& domain, audio_settings_target* engine)
{
    data_objects::users::item_type added;
    if (add_user_with_editor(editor, added, domain) != user_change::made || !default_created)
        return;
    delete_user_request request(default_user_name, false, domain.session.id());
    delete_user_confirmed(request, domain, engine, nullptr, settings_after_delete::carry_over);
}

void record_first_start(user_name_editor& editor, const start_files& files, user_state& domain)
{
    write_default_user(files);
    first_start_user(editor, files.default_user_added, domain, nullptr);
}

} // namespace player_data
