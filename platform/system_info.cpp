/*
 * Asks the Linux kernel through uname and getrandom, keeping no state between calls.
 */
#include "platform/system_info.hpp"

#include <cerrno>
#include <sys/random.h>
#include <sys/utsname.h>

namespace platform {

std::string os_name()
{
    utsname u{};
    if (::uname(&u) != 0 || u.sysname[0] == '\0')
        return "Unknown";
    return u.sysname;
}

bool system_random_bytes(void* buffer, std::size_t size)
{
    auto* p = static_cast<unsigned char*>(buffer);
    // getrandom may give fewer bytes than asked, so each pass continues after those received; a
    // size of zero succeeds at once.
    while (size > 0) {
        const ssize_t n = ::getrandom(p, size, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace platform
