#pragma once
// Where the framework looks items up. The application installs its resource
// manager as the source; tests and tools install small tables of their own.
#include "foundation/item_config.hpp"

namespace notus {

struct item_config_source {
    virtual ~item_config_source() = default;
    // The item of that pair; throws std::invalid_argument when there is none.
    virtual const ItemConfig& GetItemConfig(std::int32_t form_id, std::int32_t item_id) const = 0;
};

// The source configure_item_view reads; nullptr until one is installed.
void set_item_config_source(const item_config_source* source);

} // namespace notus
