#pragma once
// One control of a form definition, and where the framework looks items up.
// The resources belong to the application shell, which installs its resource
// manager as the source; tests and tools install small tables of their own.
#include <cstdint>
#include <string>

// One control of a form definition, with its rectangle already scaled to the
// screen (right and bottom exclusive).
struct ItemConfig {
    std::int32_t form_id = 0;
    std::int32_t control_id = 0;
    std::int32_t order_index = 0;
    std::int32_t tab_index = 0;
    std::u16string text;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

namespace notus {

struct item_config_source {
    virtual ~item_config_source() = default;
    // The item of that pair; throws std::invalid_argument when there is none.
    virtual const ItemConfig& GetItemConfig(std::int32_t form_id, std::int32_t item_id) const = 0;
};

// The source configure_item_view reads; nullptr until one is installed.
void set_item_config_source(const item_config_source* source);
const item_config_source* get_item_config_source();

} // namespace notus
