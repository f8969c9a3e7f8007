#include "player_data/users.hpp"

#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "player_data/damaged_files.hpp"
#include "foundation/text_numbers.hpp"
#include "player_data/decimal.hpp"
#include "player_data/user_settings.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <utility>

namespace player_data {
std::u16string users_file_path()
{
    return get_settings_folder() + u"users.txt";
}
} // namespace player_data

namespace data_objects {

namespace {

// The users a run of the game holds once its start has read them: the last
// list of the settings folder it read whole or wrote. Each list has items of
// its own, so that a rename of one never reaches the other. Tools and tests
// that read a list without a start hold nothing.
struct held_users {
    bool on = false;
    std::string path; // the users list of the folder the start read
    users list{users::empty_tag{}};
    bool in_use = false; // given in place of the file since it was last told
};

held_users& held_list()
{
    static held_users held;
    return held;
}

users deep_copy(const users& list)
{
    users copy = list;
    for (auto& item : copy)
        item = std::make_shared<users::item_type>(*item);
    return copy;
}

// The run's knowledge, while it is of the settings folder's list at `path`:
// tools and tests that read a list without a start, or another folder's, have
// none.
held_users* run_of(const std::string& path)
{
    held_users& held = held_list();
    return held.on && held.path == path ? &held : nullptr;
}

std::string users_path()
{
    return platform::to_path(player_data::users_file_path()).string();
}

void hold(const users& list, const std::string& path)
{
    if (held_users* run = run_of(path)) {
        run->list = deep_copy(list);
        run->in_use = false;
    }
}

} // namespace

void hold_users_from_now()
{
    held_users& held = held_list();
    held = held_users{};
    held.on = true;
    held.path = users_path();
}

void hold_unwritten_users(const users& list)
{
    const std::string path = users_path();
    hold(list, path);
    if (held_users* run = run_of(path))
        run->in_use = true;
}

void users::load()
{
    load({});
}

void users::load(const std::function<bool(std::int32_t id)>& taken)
{
    items_.clear();
    renumbered_.clear();
    next_id_ = 0;
    active_id_ = 0;
    held_ = false;
    const std::filesystem::path path = platform::to_path(player_data::users_file_path());
    std::string bytes;
    const player_data::player_file got = player_data::load_player_file(path, bytes, player_data::max_users_file_bytes);
    bool whole = got == player_data::player_file::missing;
    if (got == player_data::player_file::read) {
        whole = taken ? read(bytes, [&](std::int32_t id) { return taken(id) || unowned_user_files_there(id); })
                      : read(bytes, unowned_user_files_there);
        if (!whole)
            player_data::report_passed_over(path, "what does not read whole (a damaged line)");
        // The game never writes a list of nobody: what another program left
        // there (its counter, its active id) is kept aside before a user is
        // written in its place.
        else if (items_.empty())
            player_data::report_passed_over(path, "a list of no user (a header alone)");
    }
    held_users& held = held_list();
    const bool holding = held.on && held.path == path.string() && !held.list.empty();
    if (!items_.empty() && (whole || !holding)) {
        hold(*this, path.string());
        return;
    }
    if (!holding)
        return;
    *this = deep_copy(held.list);
    held_ = true;
    if (held.in_use)
        return;
    held.in_use = true;
    const std::string why = got == player_data::player_file::missing ? "it is missing"
                            : got != player_data::player_file::read  ? "it cannot be read"
                            : bytes.empty()                          ? "it is empty"
                            : whole                                  ? "it lists no user"
                                                                     : "it does not read whole";
    std::fprintf(stderr,
                 "%s: %s; the game goes on with the %zu users it holds and writes them again at its next save\n",
                 platform::shown_path(path).c_str(), why.c_str(), items_.size());
}

// The free ids one read (or one add) gives out. Each is the one a fresh look
// from the counter up (then from 0 up) would find; but nothing given is given
// back within one read, so what one choice passed over stays given for the
// next and is not looked at again. A list of many users sharing one id (a
// hand-edited file) then costs a look or two per user, not one per user and
// id below it.
struct users::free_id_search {
    std::unordered_set<std::int32_t> taken;
    const std::function<bool(std::int32_t id)>& in_use;
    std::int32_t lowest = 0;       // every id in [0, lowest) is given
    std::int32_t counter_scan = 0; // every id in [next_id_, counter_scan) is in use

    bool used(std::int32_t id) const { return in_use && in_use(id); }
};

namespace {

// Moves past a line that could not be read.
void skip_line(std::string_view bytes, std::size_t& pos)
{
    // The line break in front of it first (a failed read leaves us there).
    while (pos < bytes.size() && (bytes[pos] == '\n' || bytes[pos] == '\r' || bytes[pos] == ' ' || bytes[pos] == '\t'))
        ++pos;
    const std::size_t end = bytes.find('\n', pos);
    pos = end == std::string_view::npos ? bytes.size() : end + 1;
}

} // namespace

bool users::read(std::string_view bytes, const std::function<bool(std::int32_t id)>& in_use, std::string* dropped)
{
    bool whole = true;
    bool cut_names = false;
    items_.clear();
    renumbered_.clear();
    next_id_ = 0;
    active_id_ = 0;

    // An editor may have put a byte-order mark in front of a hand-edited file.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // A header that cannot be read costs only itself: the next id then comes
    // from the ids in use, the active user is the first one.
    std::size_t pos = 0;
    if (!text_numbers::read_decimal(bytes, pos, next_id_)) {
        next_id_ = 0;
        skip_line(bytes, pos);
        whole = false;
    }
    if (!text_numbers::read_decimal(bytes, pos, active_id_)) {
        active_id_ = 0;
        skip_line(bytes, pos);
        whole = false;
    }
    std::unordered_set<std::int32_t> ids;
    // Users whose id an earlier user holds, in the list by position.
    std::vector<std::size_t> sharing;
    // A record that cannot be read whole (a cut file, a stray line break or
    // other junk behind the last id) ends the list; the records before it stay.
    while (pos < bytes.size()) {
        std::size_t p = pos;
        std::int32_t length = 0;
        if (!text_numbers::read_decimal(bytes, p, length) || length < 0)
            break;
        // The byte behind the length is its line break; it is not looked at,
        // unless it is the CR of a CR LF pair from an editor.
        if (p + 1 < bytes.size() && bytes[p] == '\r' && bytes[p + 1] == '\n')
            ++p;
        if (p >= bytes.size())
            break;
        ++p;
        const std::size_t name_bytes = 2 * static_cast<std::size_t>(length);
        if (bytes.size() - p < name_bytes)
            break;
        auto item = std::make_shared<item_type>();
        item->name.reserve(static_cast<std::size_t>(length));
        bool ended = false;
        for (std::size_t i = 0; i < name_bytes; i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[p + i]);
            const auto hi = static_cast<unsigned char>(bytes[p + i + 1]);
            const char16_t unit = static_cast<char16_t>(lo | (hi << 8));
            // A stored name ends at its first zero unit; what stands behind
            // it is dropped, and only zeros carry nothing.
            if (unit == 0)
                ended = true;
            else if (ended)
                cut_names = true;
            else
                item->name.push_back(unit);
        }
        p += name_bytes;
        if (!text_numbers::read_decimal(bytes, p, item->id))
            break;
        pos = p;
        // Two users sharing an id would share their files, and deleting one
        // would delete the other's: the first keeps it, a later one gets a
        // free id below, so no user is lost at the next save.
        if (!ids.insert(item->id).second)
            sharing.push_back(items_.size());
        items_.push_back(std::move(item));
    }
    // Only white space may be left: anything else is a record that could not
    // be read (a cut file, junk), which the next save would drop.
    for (; pos < bytes.size(); ++pos)
        if (bytes[pos] != '\n' && bytes[pos] != '\r' && bytes[pos] != ' ' && bytes[pos] != '\t')
            whole = false;

    if (dropped) {
        dropped->clear();
        if (cut_names)
            *dropped = "a name's units after a zero unit";
        if (!sharing.empty())
            *dropped += std::string(dropped->empty() ? "" : " and ") + "the id " +
                        player_data::decimal(items_[sharing.front()]->id) + " given to a second user";
    }
    if (items_.empty())
        return whole;
    // A hand-edited or damaged file must not leave a phantom active user, nor
    // let a new user take the id (and so the files) of an existing one.
    if (!ids.count(active_id_))
        active_id_ = items_.front()->id;
    for (const auto& u : items_)
        if (u->id >= next_id_ && u->id < INT32_MAX)
            next_id_ = u->id + 1;
    free_id_search search{std::move(ids), in_use};
    renumbered_.reserve(sharing.size());
    for (std::size_t place : sharing) {
        const std::int32_t shared = items_[place]->id;
        items_[place]->id = take_free_id(search);
        renumbered_.emplace_back(items_[place]->id, shared);
    }
    // Asked of every user of a list the session is shown: in order, a look
    // costs a few steps even where thousands share an id.
    std::sort(renumbered_.begin(), renumbered_.end());
    return whole;
}

std::optional<std::int32_t> users::renumbered_from(std::int32_t id) const
{
    const auto it =
        std::lower_bound(renumbered_.begin(), renumbered_.end(), id,
                         [](const std::pair<std::int32_t, std::int32_t>& r, std::int32_t v) { return r.first < v; });
    if (it == renumbered_.end() || it->first != id)
        return std::nullopt;
    return it->second;
}

std::int32_t users::take_free_id(free_id_search& search)
{
    std::int32_t id = next_id_;
    if (id >= 0 && id < INT32_MAX) {
        id = std::max(id, search.counter_scan);
        while (id < INT32_MAX && search.used(id))
            ++id;
        search.counter_scan = id;
    }
    if (id < 0 || id == INT32_MAX) {
        // The counter of a hand-edited file stands where it cannot count on:
        // the lowest id nobody holds instead.
        id = search.lowest;
        while (search.taken.count(id) || search.used(id))
            ++id;
        search.lowest = id + 1;
    }
    search.taken.insert(id);
    if (id >= next_id_ && id < INT32_MAX)
        next_id_ = id + 1;
    return id;
}

std::string users::write() const
{
    std::string out = player_data::decimal(next_id_);
    out += '\n';
    out += player_data::decimal(active_id_);
    for (const auto& u : items_) {
        out += '\n';
        out += player_data::decimal(static_cast<std::int32_t>(u->name.size()));
        out += '\n';
        for (char16_t c : u->name) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        out += '\n';
        out += player_data::decimal(u->id);
    }
    return out;
}

bool users::save()
{
    // A list that did not read whole may still hold, past the damage, users
    // that someone can recover by hand: it is kept aside before it is
    // written over. So is one that reads but would not be written back as it
    // stands (a name cut at a zero unit, an id given again, a header another
    // program wrote): what the reading dropped is still in it.
    const std::filesystem::path path = platform::to_path(player_data::users_file_path());
    if (!player_data::save_player_file(path, write(), player_data::max_users_file_bytes, [](std::string_view bytes) {
            users old{empty_tag{}};
            std::string dropped;
            if (!old.read(bytes, {}, &dropped))
                return std::string("it does not read whole");
            if (old.empty())
                return std::string("it lists no user (a header alone)");
            if (!dropped.empty())
                return "it holds " + dropped + ", which the list written over it would lose";
            return std::string();
        }))
        return false;
    renumbered_.clear();
    if (!empty())
        hold(*this, path.string());
    return true;
}

bool users::add_user(const std::u16string& name)
{
    return add_user(name, {});
}

bool users::add_user(const std::u16string& name, const std::function<bool(std::int32_t id)>& in_use)
{
    if (find_by_name(name) != items_.end())
        return false;
    add_namesake(name, in_use);
    return true;
}

std::int32_t users::add_namesake(const std::u16string& name, const std::function<bool(std::int32_t id)>& in_use)
{
    free_id_search search{{}, in_use};
    for (const auto& u : items_)
        search.taken.insert(u->id);
    auto item = std::make_shared<item_type>();
    item->name = name;
    item->id = take_free_id(search);
    items_.push_back(item);
    return item->id;
}

std::u16string users::active_user_name() const
{
    for (const auto& u : items_)
        if (u->id == active_id_)
            return u->name;
    throw "There is no active user!";
}

users::iterator users::find_by_name(const std::u16string& name)
{
    return std::find_if(items_.begin(), items_.end(), [&](const item_pointer& u) { return u->name == name; });
}

users::const_iterator users::find_by_name(const std::u16string& name) const
{
    return std::find_if(items_.begin(), items_.end(), [&](const item_pointer& u) { return u->name == name; });
}

users::const_iterator users::find_user(const std::u16string& name, std::optional<std::int32_t> id) const
{
    if (!id)
        return find_by_name(name);
    return std::find_if(items_.begin(), items_.end(),
                        [&](const item_pointer& u) { return u->id == *id && u->name == name; });
}

users::iterator users::find_user(const std::u16string& name, std::optional<std::int32_t> id)
{
    return items_.begin() + (std::as_const(*this).find_user(name, id) - items_.cbegin());
}

void set_active_user(users& list, const std::u16string& name, std::optional<std::int32_t> id)
{
    const auto it = list.find_user(name, id);
    if (it == list.end())
        throw "There is no such user!";
    list.active_id_ = (*it)->id;
}

bool rename(users& list, const std::u16string& old_name, const std::u16string& new_name, std::optional<std::int32_t> id)
{
    const auto it = list.find_user(old_name, id);
    if (it == list.end() || new_name.empty())
        return false;
    const auto holder = list.find_by_name(new_name);
    if (holder != list.end() && holder != it)
        return false;
    (*it)->name = new_name;
    return true;
}

bool delete_user(users& list, const std::u16string& name, std::optional<std::int32_t> id)
{
    if (list.items_.size() == 1)
        return false;
    const auto it = list.find_user(name, id);
    if (it == list.end())
        return false;
    const bool was_active = (*it)->id == list.active_id_;
    list.items_.erase(it);
    if (was_active)
        list.active_id_ = list.items_.front()->id;
    return true;
}

} // namespace data_objects
