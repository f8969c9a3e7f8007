#pragma once
// The owner-drawn controls' pages of the gallery: a form with every control,
// the combo box, and a help page with a picture.

namespace gallery {

void register_controls_pages();

} // namespace gallery
