#include "player_data/session.hpp"

#include <algorithm>

namespace player_data {

session::~session()
{
    data_objects::stop_showing_lists_to(*this);
}

void session::hold(std::int32_t id, std::u16string name)
{
    id_ = id;
    name_ = std::move(name);
    // The id now the session's was another user's only beside the user it
    // held before.
    others_.erase(id);
    data_objects::show_lists_to(*this);
}

void session::see(const data_objects::users& list)
{
    if (!id_ || list.find_user(name_, id_) == list.end())
        return;
    for (const auto& u : list)
        if (u->id != *id_)
            others_.insert(u->id);
}

data_objects::users::const_iterator session::user_in(const data_objects::users& list) const
{
    if (!id_)
        return list.end();
    if (const auto it = list.find_user(name_, id_); it != list.end())
        return it;
    return std::find_if(list.begin(), list.end(), [&](const data_objects::users::item_pointer& u) {
        return u->name == name_ && !known_as_another(u->id);
    });
}

} // namespace player_data
