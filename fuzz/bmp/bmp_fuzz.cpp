// Any bytes given to the BMP reader are either refused or become a surface
// holding exactly the pixel bytes that follow the headers; a loaded surface
// must survive being written and read back.
#include "graphics/bitmap.hpp"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto surface = decode_bitmap(data, size);
    if (!surface)
        return 0;
    if (size < 54 + surface->byte_size())
        std::abort();
    if (surface->byte_size() != 0 && std::memcmp(surface->pixels(), data + 54, surface->byte_size()) != 0)
        std::abort();
    const std::string again = encode_bitmap(*surface);
    auto back = decode_bitmap(reinterpret_cast<const std::uint8_t*>(again.data()), again.size());
    if (!back || back->width() != surface->width() || back->height() != surface->height())
        std::abort();
    return 0;
}
