/*
 * Keeps the loaded layouts and texts in function-local statics and answers lookups from them; Load
 * replaces them only after a document has been read in full.
 */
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

const ItemConfig& ResourceManager::GetItemConfig(res::item_ref control)
{
    // The first match in list order wins, and the returned reference dangles once Load,
    // SetItemConfigs or Unload replaces the list.
    for (const auto& item : item_configs())
        if (item.form_id == control.form() && item.control_id == control.item())
            return item;
    throw std::invalid_argument("ResourceManager::GetItemConfig no such ItemConfig ( " +
                                std::to_string(control.form()) + "," + std::to_string(control.item()) + ")");
}

const std::u16string& ResourceManager::GetString(std::int32_t number)
{
    // An unknown number gets an empty entry added here, so this lookup changes the table.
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
    // Swapping with a temporary also frees the vector's capacity, which clear() would keep; the
    // language list stays filled.
    std::vector<ItemConfig>().swap(item_configs());
    std::map<std::int32_t, std::u16string>().swap(strings());
    std::vector<std::string>().swap(unreadable_texts());
}
