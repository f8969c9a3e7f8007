#pragma once
// The game screen's panels, buttons and labels as they paint: the info area
// (tower, creature, difficulty), the name strip, the tab strip background and
// the tower tabs, the next-wave button, the upgrade and sell buttons, the
// opening reveal and the timed message window. Each paints one view whose
// place in the window is `area`, on the screen device.
#include "gui/form_background.hpp"

#include <agg_color_rgba.h>

#include <cstdint>
#include <string>

namespace game_object {
class game;
}

namespace GameForm {

// A view's rectangle in window pixels.
struct area {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool landscape() const { return width > height; }
};

// What the name strip names.
enum class name_mode : std::int32_t { tower, creature, none };

// The name strip: a tower kind's name, a creature's, or nothing.
struct towers_creatures_model {
    std::u16string name;
    name_mode mode = name_mode::none;
    std::int32_t text_number = 0;
};

// The timed message window: the early-wave bonus and the blocked-build notice.
struct block_label_model {
    std::u16string text;
    std::int32_t item_id = 0;
    std::uint8_t r = 0, g = 0, b = 0;
    int remaining = 0; // frames left
};

// The info panels' frame: the start-up background under the view, a rounded
// panel in the first theme colour and a green outline.
void paint_panel_frame(const area& a);

void paint_tower_info(const game_object::game& g, const area& a);
// False when there is no living creature to describe: the screen then drops
// the creature and hides the panel.
bool paint_creature_info(const game_object::game& g, const area& a);
void paint_under_object_info(const game_object::game& g, const area& a);
// The strip's light face under the coming waves.
inline const agg::rgba8 coming_waves_face{202, 211, 192};
// The strip of coming waves on its face over the background under it.
void paint_coming_waves_strip(const area& a);
void paint_name_strip(const towers_creatures_model& m, const area& a);

// False, drawing nothing, once every wave has been launched: the button is
// then hidden.
bool paint_next_level_button(const game_object::game& g, const area& a, bool pressed, bool focused);
void paint_upgrade_button(const game_object::game& g, const area& a, bool pressed, bool focused);
void paint_sell_button(const game_object::game& g, const area& a, bool pressed, bool focused);
void paint_tower_tab(const area& a, int glyph, bool selected, bool focused);

// The message at the cover its remaining frames give it.
void paint_block_label(const block_label_model& m, const area& a);
// One frame of the fade; false when the message is over and the window is to
// be hidden.
bool fade_block_label(block_label_model& m);
// One frame of the reveal; true while it runs (the label repaints next frame).
bool paint_start_label(common_controls_types::under_buttons_model& m, const area& a);

// The colours of the message window. Both are light: the text is the dark
// label font, which a dark red would swallow.
constexpr std::uint32_t bonus_colour = 0xFFFF80;   // (128, 255, 255)
constexpr std::uint32_t blocked_colour = 0x7080FF; // (255, 128, 112)
// The message keeps this far in from both ends of its window.
constexpr int message_inset = 12;
void set_message(block_label_model& m, const std::u16string& text, std::uint32_t colour);

} // namespace GameForm
