#pragma once
// The looks of the owner-drawn controls, drawn with the graphics layer's
// primitives on the current target at the device's origin, in the control's
// own coordinates (0, 0, width, height). Faces that never change are drawn
// once per size into the image cache and then only blended.
//
// Image cache numbers taken here: 1 and 2 (check box), 3 and 4 (push
// button), 11 and 12 (slider's left arrow), 13 to 16 (scroll bar arrows),
// 17 and 18 (drop-down button), 20 and 21 (glyph button). Glyph ids start
// at 100, so no face meets a glyph.
#include "graphics/primitives.hpp"
#include "gui/controls/help_page.hpp"
#include "gui/controls/list_logic.hpp"
#include "gui/controls/scroll_bar_core.hpp"
#include "gui/controls/scrolled_text.hpp"

#include <string>
#include <vector>

namespace notus::ownerdraw::looks {

enum face_number : int {
    checkbox_face = 1,
    checkbox_checked_face = 2,
    push_pressed_face = 3,
    push_face = 4,
    slider_left_face = 11,
    slider_left_pressed_face = 12,
    scroll_up_face = 13,
    scroll_up_pressed_face = 14,
    scroll_down_face = 15,
    scroll_down_pressed_face = 16,
    dropdown_pressed_face = 17,
    dropdown_face = 18,
    glyph_pressed_face = 20,
    glyph_face = 21,
};

// Corner radius and stroke width of the button faces for a height.
struct corner {
    double radius;
    double width;
};
corner button_corner(int height);

// Push button: the cached face, the caption centred in the caption font,
// the orange ring while focused.
void push_button(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& caption, bool pressed,
                 bool focused);
// Glyph button: the cached face and the glyph fitted inside it.
void glyph_button(const notus::gdi::paint_origin& d, int w, int h, int glyph, bool pressed, bool focused);
void glyph_button_face(const notus::gdi::paint_origin& d, int w, int h, bool pressed, bool focused);

// Labels: plain (inset 3, the words wrapped onto as many lines as the width
// needs, the lines left-aligned and the block vertically centred), form label
// in the caption font (left or centred), right-aligned, and boxed text.
void label(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text);
// The plain label's text keeps this far in from every side.
constexpr int label_inset = 3;
// The lines the plain label of width w breaks the text into.
std::vector<std::u16string> label_lines(int w, const std::u16string& text);
void form_label(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text, bool centred);
void label_right(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text);
void boxed_text(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text);

// The options screen's labels: a light rounded panel, the text in the small
// font, left and vertically centred, inset 3.
void options_label(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text);

// The check box with its caption in the small font.
void checkbox(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& name, bool checked, bool focused);

// Text box: panel, frame, the lines from the current one, the focus frame.
void textbox(const notus::gdi::paint_origin& d, int w, int h, const textbox_model& model, bool focused);

// Scroll bar: the dark strip, both arrows and the thumb.
void scroll_bar(const notus::gdi::paint_origin& d, const scroll_bar_core& bar);
// Slider: the groove, both arrows and the thumb (ringed while focused).
void slider(const notus::gdi::paint_origin& d, const scroll_bar_core& slider, bool focused);

// List: panel and frames; one row with its highlight and text.
void list_panel(const notus::gdi::paint_origin& d, int w, int h, bool focused);
void list_row(const notus::gdi::paint_origin& d, const part_rect& r, const radiobutton_model& row);
// Combo box: the label box and the drop-down button.
void label_box(const notus::gdi::paint_origin& d, int w, int h, const std::u16string& text, bool focused);
void dropdown_button(const notus::gdi::paint_origin& d, int w, int h, bool pressed);

// Help viewer: panel, the visible elements, the outline over them, the focus frame.
void help_page(const notus::gdi::paint_origin& d, int w, int h, const html::control_model& model, bool focused);

} // namespace notus::ownerdraw::looks
