#pragma once
// What the online services need to know of the machine.
#include <cstddef>
#include <string>

namespace platform {

// The operating system's name as the kernel reports it ("Linux"), or
// "Unknown" when it cannot be read. Sent with a published score.
std::string os_name();

// Fills the buffer from the operating system's random source. False when the
// source cannot be read; the buffer is then not to be used.
bool system_random_bytes(void* buffer, std::size_t size);

} // namespace platform
