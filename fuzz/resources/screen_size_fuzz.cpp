// Any bytes as screen.txt, on displays of several sizes: a window size comes
// out that the game can open, a size used as the file gives it lies within
// the limits and the display, and a file that is not used as it stands is
// said.
#include "platform/folders.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int displays[][2] = {{0, 0}, {1920, 1080}, {400, 300}, {100, 5000}};
    for (const auto& display : displays) {
        const platform::screen_size_choice c = platform::read_screen_text(bytes, display[0], display[1]);
        if (c.width < 1 || c.height < 1 || c.width > platform::max_window_size || c.height > platform::max_window_size)
            std::abort();
        if (c.usable != c.complaint.empty())
            std::abort();
        if (c.usable && (c.width < platform::min_window_size || c.height < platform::min_window_size ||
                         (display[0] > 0 && (c.width > display[0] || c.height > display[1]))))
            std::abort();
    }
    return 0;
}
