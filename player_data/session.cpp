#include "player_data/session.hpp"

#include <algorithm>

namespace player_data {

void session::take(std::int32_t id, std::u16string name)
{
    id_ = id;
    name_ = std::move(name);
    // The id is the user's own from now on, though a list gave it to another
    // user beside the one held before (Bob, chosen where he stood beside
    // Ann), or to someone else before the save found it free. Kept as
    // another's, it would pass over the player in a later list that gives
    // them this id back once a save has moved them to another.
    others_.erase(id);
}

void session::see(const data_objects::users& list)
{
    if (!id_ || list.find_user(name_, id_) == list.end())
        return;
    // An id the reading gave a user in place of one another user of the
    // file holds is no user's on disk: the next read gives it again, to
    // the same user, until the list is written with it. Known as another's,
    // it would be passed over there, and the user given another each time.
    for (const auto& u : list)
        if (u->id != *id_ && !list.renumbered(u->id))
            others_.insert(u->id);
}

data_objects::users session::read_list()
{
    // A user the reading must give a free id (a list that gives one id to
    // two users) never gets an id the run knows as another user's: the
    // session would pass over her, and her files would be that user's.
    data_objects::users list{data_objects::users::empty_tag{}};
    list.load([this](std::int32_t id) { return known_as_another(id); });
    see(list);
    // Where the list gives her id to an earlier user too and names that id
    // active, its active line meant her on this machine and the other user
    // on the other. The reading gave the id to the other user; she plays
    // here, so whatever the game writes from this reading (the close, a
    // switch, a rename, a new user, a deletion) names her active under the
    // id the reading gave her, and the next start plays her on her own file
    // whichever of them writes first. A third user named active stays so.
    if (id_) {
        if (const auto me = user_in(list); me != list.end()) {
            const std::optional<std::int32_t> shared = list.renumbered_from((*me)->id);
            if (shared && *shared == list.active_id())
                data_objects::set_active_user(list, (*me)->name, (*me)->id);
        }
    }
    return list;
}

data_objects::users::const_iterator session::user_in(const data_objects::users& list) const
{
    if (!id_)
        return std::find_if(list.begin(), list.end(),
                            [&](const data_objects::users::item_pointer& u) { return u->id == list.active_id(); });
    if (const auto it = list.find_user(name_, id_); it != list.end())
        return it;
    return std::find_if(list.begin(), list.end(), [&](const data_objects::users::item_pointer& u) {
        return u->name == name_ && !known_as_another(u->id);
    });
}

} // namespace player_data
