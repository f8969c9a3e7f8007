#pragma once
// The error box's text laid out for the screen it shows on: the message box
// is as wide as its longest line and as tall as all its lines, so a long line
// (a player folder's path) would push both ends of the text off the screen,
// and many lines its caption and its OK.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The most characters a line of the error box may hold on a screen (or its
// usable part) `screen_width` pixels wide; never fewer than 16.
std::size_t box_columns(int screen_width);

// The most lines the error box may hold on a screen (or its usable part)
// `screen_height` pixels tall; never fewer than 5.
std::size_t box_rows(int screen_height);

// The UTF-8 text broken into at most `rows` lines of at most `columns`
// characters (code points, so no character is split).
// Lines break at spaces where a line allows, which go at the break; a word
// longer than a line (a path) starts a line of its own and is cut where it
// must, after its last '/' that fits where it has one. The text's own line
// breaks stay, and a line that fits stays as it is.
// A text that would take more lines has its words longer than a line
// shortened in their middle, marked "..." (three ASCII dots, which every font
// of the box draws), as little as makes it fit (never below a line's width),
// so both ends of a path stay and the sentence around it is whole; if it
// still takes more lines, those in its middle give way to a line "...".
std::string break_box_lines(std::string_view text, std::size_t columns, std::size_t rows);

} // namespace platform
