#include "resource_manager/resource_manager.hpp"

#include <stdexcept>
#include <string>
#include <utility>

std::vector<ItemConfig>& ResourceManager::item_configs()
{
    static std::vector<ItemConfig> items;
    return items;
}

std::map<std::int32_t, std::u16string>& ResourceManager::strings()
{
    static std::map<std::int32_t, std::u16string> table;
    return table;
}

const ItemConfig& ResourceManager::GetItemConfig(std::int32_t form_id, std::int32_t control_id)
{
    for (const auto& item : item_configs())
        if (item.form_id == form_id && item.control_id == control_id)
            return item;
    throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( " + std::to_string(form_id) + "," +
                                std::to_string(control_id) + ")");
}

const std::u16string& ResourceManager::GetString(std::int32_t number)
{
    return strings()[number];
}

void ResourceManager::SetItemConfigs(std::vector<ItemConfig> items)
{
    item_configs() = std::move(items);
}

void ResourceManager::SetStrings(std::map<std::int32_t, std::u16string> table)
{
    strings() = std::move(table);
}

std::vector<std::string>& ResourceManager::unreadable_texts()
{
    static std::vector<std::string> list;
    return list;
}

void ResourceManager::Unload()
{
    std::vector<ItemConfig>().swap(item_configs());
    std::map<std::int32_t, std::u16string>().swap(strings());
    std::vector<std::string>().swap(unreadable_texts());
}
