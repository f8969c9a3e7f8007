#pragma once
// Checks at start-up that the installed data is whole, so that a broken
// install is refused at once with a message naming what is missing, instead
// of ending a game in progress when the player opens the screen that needs it.
#include <filesystem>

namespace app {

// The glyph document is read and holds every glyph the screens draw, each
// with something to draw. Throws std::invalid_argument naming the file and
// the first glyph that is missing or damaged.
void check_glyph_document(const std::filesystem::path& file);

} // namespace app
