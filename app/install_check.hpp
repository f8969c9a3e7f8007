#pragma once
// Checks at start-up that the installed data is whole, so that a broken
// install is refused at once with a message naming what is missing, instead
// of ending a game in progress when the player opens the screen that needs it.
#include <cstddef>
#include <filesystem>
#include <string>

namespace app {

// The glyph document is read and holds every glyph the screens draw, each
// with something to draw. Throws std::invalid_argument naming the file and
// the first glyph that is missing or damaged.
void check_glyph_document(const std::filesystem::path& file);

// The digit document is read and holds the eleven digit shapes (the minus
// sign, then 0 to 9), each drawing something. Throws std::invalid_argument
// naming the file and what is wrong with it.
void check_digit_document(const std::filesystem::path& file);

// One item of a form: the pair every screen looks its place up by.
struct resource_item {
    int form = 0;
    int item = 0;
};

// Every form item and numbered text of the game (made from the tables that
// resources.dat is made from).
extern const resource_item required_items[];
extern const std::size_t required_item_count;
extern const int required_texts[];
extern const std::size_t required_text_count;

// What the loaded resources lack of the game's items and texts, in words
// ("it has no form 14; form 4 has no item 2; it has no text 205"); empty when
// nothing is missing.
std::string missing_resources();

// Throws std::invalid_argument naming the resource file, the language and
// what is missing, when the loaded resources lack anything the game uses.
void check_resources_complete(const std::string& file, const std::string& language);

} // namespace app
