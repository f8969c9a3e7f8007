#pragma once
// One control of a form definition. Shared by the resources, which read it,
// the game world, which sizes the board from it, and the GUI, which places
// views by it; it carries no behaviour of its own.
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
