#pragma once
// The item configs and texts of the user's language, read once at start-up
// (and again after a change of language) and looked up while screens are built.
#include "foundation/item_config.hpp"
#include "resource_manager/resource_names.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ResourceManager {
public:
    // The first item config of that control; std::invalid_argument
    // "ResourceManager::GetItemConfig no such ItemConfig ( <form>,<control>)".
    static const ItemConfig& GetItemConfig(res::item_ref item);
    // The text of that number; an unknown number gives (and keeps) an empty text.
    static const std::u16string& GetString(std::int32_t number);

    // Filled by the resource loader, or directly by tests and tools.
    static void SetItemConfigs(std::vector<ItemConfig> items);
    static void SetStrings(std::map<std::int32_t, std::u16string> strings);
    static void Unload();

    // Reads the layouts and texts of one language for a screen of W x H from
    // the resource document, through the settings folder's cache (see
    // loader.cpp). The tables are replaced only when everything was read;
    // false leaves them as they were and LoadError() says why.
    static bool Load(const std::u16string& language, std::int32_t width, std::int32_t height);
    static bool Load(const std::u16string& language, std::int32_t width, std::int32_t height,
                     const std::u16string& source_path, const std::u16string& cache_path);
    static const std::string& LoadError();
    // While held, a load that makes the cache keeps it in memory instead of
    // writing it (the latest one wins): a start writes nothing to the player's
    // folder before it knows the install is whole and, on the first start,
    // before the player has answered its questions. Release writes what waits,
    // or drops it when `write` is false, and ends the hold.
    static void HoldCacheWrites();
    static void ReleaseCacheWrites(bool write = true);
    // The language codes of the document last loaded, in document order.
    static bool GetLanguages(std::vector<std::u16string>& languages);

    static std::vector<ItemConfig>& item_configs();
    static std::map<std::int32_t, std::u16string>& strings();
    // What of the loaded language is not UTF-8, in words ("its text 205 is
    // not UTF-8", "the text of form 4 item 2 is not UTF-8"): such a text is
    // read as empty, and the language counts as incomplete, as one that
    // lacks a text does. Empty when the language is clean.
    static std::vector<std::string>& unreadable_texts();
};
