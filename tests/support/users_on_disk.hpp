#pragma once
// The settings folder's users list as a start of the game would find it: read
// for a session that holds nobody yet, so it learns nothing and changes
// nothing of what it reads. Tests look at the file this way after the game
// wrote it, as the next start would.
#include "player_data/session.hpp"
#include "player_data/users.hpp"

namespace test_support {

inline data_objects::users users_on_disk()
{
    player_data::session nobody_yet;
    return nobody_yet.read_list();
}

} // namespace test_support
