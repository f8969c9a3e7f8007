// Any bytes as the resource document, or as the copy of it the player folder
// keeps (cached_resources.dat): the loader reads them or refuses them with a
// reason, never crashes, throws or hangs, and what it reads fits the window.
//
// The first byte chooses. Even: the rest is resources.dat, with no copy.
// Odd: the rest, sealed as the loader seals it, is the copy, made from the
// small document below (its checksum is bea5ea5620b1d1c2, which the seeds
// carry); a copy that is refused is made again from that document.
#include "foundation/item_config.hpp"
#include "platform/folders.hpp"
#include "resource_manager/resource_document.hpp"
#include "resource_manager/resource_manager.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string source_document =
    "<resources><language value=\"en\"><Forms><layout width=\"480\" height=\"480\"><form id=\"1\">"
    "<control id=\"1\" tabIndex=\"0\" orderIndex=\"0\" top=\"10\" left=\"10\" bottom=\"40\" right=\"100\">Play"
    "</control></form></layout></Forms><Strings><text id=\"200\">Play</text></Strings></language>"
    "<language value=\"de\"/></resources>\n";

std::filesystem::path folder()
{
    static const std::filesystem::path made = [] {
        std::string name = (std::filesystem::temp_directory_path() / "resource-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data()))
            std::abort();
        return std::filesystem::path(name);
    }();
    return made;
}

void write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool as_copy = data[0] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::filesystem::path source = folder() / "resources.dat";
    const std::filesystem::path copy = folder() / "cached_resources.dat";
    std::filesystem::remove(copy);
    if (as_copy) {
        write(source, source_document);
        write(copy, bytes + "<!-- content " + resources::checksum(bytes) + " -->\n");
    } else {
        write(source, bytes);
    }
    // The copy a load makes waits in memory and is dropped: nothing is written.
    ResourceManager::HoldCacheWrites();
    const bool loaded = ResourceManager::Load(u"en", 480, 480, platform::from_path(source), platform::from_path(copy));
    ResourceManager::ReleaseCacheWrites(false);
    if (as_copy && !loaded)
        std::abort(); // the document itself is whole
    if (loaded != ResourceManager::LoadError().empty())
        std::abort();
    if (loaded) {
        for (const ItemConfig& item : ResourceManager::item_configs())
            if (item.left < 0 || item.top < 0 || item.right > 480 || item.bottom > 480 || item.right < item.left ||
                item.bottom < item.top)
                std::abort();
    }
    return 0;
}
