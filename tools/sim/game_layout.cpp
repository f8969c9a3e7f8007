#include "resource_manager/resource_manager.hpp"
#include "game/skin.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "tools/sim/sim_runner.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sim {

namespace {

// The item and text tables as they stood, put back when the layout was read.
struct kept_tables {
    kept_tables() : items(ResourceManager::item_configs()), strings(ResourceManager::strings()) {}
    ~kept_tables()
    {
        ResourceManager::item_configs() = std::move(items);
        ResourceManager::strings() = std::move(strings);
    }
    std::vector<ItemConfig> items;
    std::map<std::int32_t, std::u16string> strings;
};

// A folder of our own for the layouts' cache: the player's settings folder
// must not get one, as its absence is what makes the game's first start.
struct scratch_folder {
    scratch_folder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "varnholt_sim.XXXXXX").string();
        if (::mkdtemp(name.data()))
            path = name;
    }
    ~scratch_folder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

} // namespace

bool use_game_layout(options& o, std::string& error)
{
    int width = 480, height = 480;
    read_screen_size(width, height);
    kept_tables kept;
    scratch_folder scratch;
    if (scratch.path.empty()) {
        error = "cannot make a folder for the layouts' cache";
        return false;
    }
    if (!ResourceManager::Load(u"en", width, height, get_resources_dat_path(),
                               platform::from_path(scratch.path / "cached_resources.dat"))) {
        error = ResourceManager::LoadError();
        return false;
    }
    try {
        const ItemConfig& area = ResourceManager::GetItemConfig(res::item::game_board);
        o.area_width = area.right - area.left;
        o.area_height = area.bottom - area.top;
        o.origin_x = area.left;
        o.origin_y = area.top;
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    std::string skin;
    if (platform::load_file(platform::to_path(get_resources_folder() + u"game_skin.xml"), skin, skin::max_skin_file))
        o.explosion_frames = skin::explosion_frames_of_document(skin);
    return true;
}

} // namespace sim
