// Any bytes as users.txt: the reader keeps what it can, the active user is one
// of the users read, and what it writes reads back the same.
#include "player_data/users.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    data_objects::users list{data_objects::users::empty_tag{}};
    list.read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!list.empty())
        (void)list.active_user_name();
    const std::string written = list.write();
    data_objects::users back{data_objects::users::empty_tag{}};
    back.read(written);
    if (back.write() != written)
        std::abort();
    list.add_user(u"fuzz");
    return 0;
}
