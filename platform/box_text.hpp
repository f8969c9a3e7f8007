#pragma once
// The error box's text laid out for the screen it shows on: the message box
// is as wide as its longest line, so a long line (a player folder's path)
// would push both ends of the text off the screen.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The most characters a line of the error box may hold on a screen (or its
// usable part) `screen_width` pixels wide; never fewer than 16.
std::size_t box_columns(int screen_width);

// The UTF-8 text broken into lines of at most `columns` characters (code
// points, so no character is split): at spaces where a line allows, which go
// at the break; a word longer than a line (a path) starts a line of its own
// and is cut where it must, after its last '/' that fits where it has one.
// The text's own line breaks stay, and a line that fits stays as it is.
std::string break_box_lines(std::string_view text, std::size_t columns);

} // namespace platform
