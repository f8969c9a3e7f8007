#pragma once
// The small models of buttons, labels and the check box.
#include <cstdint>
#include <string>

namespace notus::ownerdraw {

struct push_button_model {
    bool pressed = false;
    std::u16string caption;
    std::int32_t item_id = 0; // the id its clicks carry; set when the button is placed
};

// A text and the control id, both written when the label is placed.
struct label_model {
    std::u16string text;
    std::int32_t id = 0;
};

struct boxed_text_model {
    std::u16string text;
};

struct checkbox_model {
    bool checked = true;
    std::int32_t item_id = 0;
    std::u16string name = u"checkbox";
};

} // namespace notus::ownerdraw

namespace common_controls_types {

// A button that shows a glyph instead of a caption: one while up, one while pressed.
struct glyph_btn_model : notus::ownerdraw::push_button_model {
    int glyph = 0;
    int pressed_glyph = 0;
};

} // namespace common_controls_types
