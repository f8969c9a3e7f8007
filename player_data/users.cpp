#include "player_data/users.hpp"

#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "player_data/decimal.hpp"

#include <algorithm>

namespace player_data {
std::u16string users_file_path() { return get_settings_folder() + u"users.txt"; }
} // namespace player_data

namespace data_objects {

users::users() { load(); }

void users::load()
{
    items_.clear();
    next_id_ = 0;
    active_id_ = 0;
    std::string bytes;
    if (!platform::load_file(platform::to_path(player_data::users_file_path()), bytes))
        return;
    read(bytes);
}

void users::read(std::string_view bytes)
{
    items_.clear();
    next_id_ = 0;
    active_id_ = 0;

    std::size_t pos = 0;
    if (!player_data::read_decimal(bytes, pos, next_id_) ||
        !player_data::read_decimal(bytes, pos, active_id_)) {
        // Without both header numbers the records cannot be trusted either.
        return;
    }
    // A record that cannot be read whole (a cut file, a stray line break or
    // other junk behind the last id) ends the list; the records before it stay.
    while (pos < bytes.size()) {
        std::size_t p = pos;
        std::int32_t length = 0;
        if (!player_data::read_decimal(bytes, p, length) || length < 0)
            break;
        // The byte behind the length is its line break; it is not looked at.
        if (p >= bytes.size())
            break;
        ++p;
        const std::size_t name_bytes = 2 * static_cast<std::size_t>(length);
        if (bytes.size() - p < name_bytes)
            break;
        auto item = std::make_shared<item_type>();
        item->name.reserve(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < name_bytes; i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[p + i]);
            const auto hi = static_cast<unsigned char>(bytes[p + i + 1]);
            const char16_t unit = static_cast<char16_t>(lo | (hi << 8));
            if (unit == 0)
                break; // a stored name ends at its first zero unit
            item->name.push_back(unit);
        }
        p += name_bytes;
        if (!player_data::read_decimal(bytes, p, item->id))
            break;
        pos = p;
        // Two users sharing an id would share their files, and deleting one
        // would delete the other's; only the first keeps it.
        if (std::any_of(items_.begin(), items_.end(), [&](const item_pointer& u) { return u->id == item->id; }))
            continue;
        items_.push_back(std::move(item));
    }

    if (items_.empty())
        return;
    // A hand-edited or damaged file must not leave a phantom active user, nor
    // let a new user take the id (and so the files) of an existing one.
    const bool active_found = std::any_of(items_.begin(), items_.end(),
                                          [&](const item_pointer& u) { return u->id == active_id_; });
    if (!active_found)
        active_id_ = items_.front()->id;
    for (const auto& u : items_)
        if (u->id >= next_id_ && u->id < INT32_MAX)
            next_id_ = u->id + 1;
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

bool users::save() const
{
    return platform::save_file(platform::to_path(player_data::users_file_path()), write());
}

bool users::add_user(const std::u16string& name)
{
    // The id counter of a hand-edited file may stand at the very top; a new
    // user is then refused rather than given an id that wraps round.
    if (find_by_name(name) != items_.end() || next_id_ == INT32_MAX)
        return false;
    auto item = std::make_shared<item_type>();
    item->name = name;
    item->id = next_id_;
    items_.push_back(std::move(item));
    ++next_id_;
    return true;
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

void set_active_user(users& list, const std::u16string& name)
{
    const auto it = list.find_by_name(name);
    if (it == list.end())
        throw "There is no such user!";
    list.active_id_ = (*it)->id;
}

bool find_user_id(const users& list, const std::u16string& name, std::int32_t& id)
{
    const auto it = list.find_by_name(name);
    if (it == list.end())
        return false;
    id = (*it)->id;
    return true;
}

bool delete_user(users& list, const std::u16string& name)
{
    if (list.items_.size() == 1)
        return false;
    const auto it = list.find_by_name(name);
    if (it == list.end())
        return false;
    const std::int32_t id = (*it)->id;
    list.items_.erase(it);
    if (id == list.active_id_)
        set_active_user(list, list.items_.front()->name);
    return true;
}

} // namespace data_objects
