#pragma once
// A help page: a small XML file whose root holds paragraphs ("p"), pictures
// ("img" with "src" and an optional "alt") and line breaks ("br"). The model
// reads the page, turns it into a flat column of elements (one per wrapped
// text row, picture or break), stacks them from the top, and keeps the first
// visible row for scrolling.
//
// Pages come from the resources folder but are read as outside bytes: a page
// that does not parse shows empty, an unknown element or a paragraph that is
// not clean UTF-8 is skipped, and a picture is only taken from inside the
// folder. Nothing in a page can end the program.
#include "foundation/text_wrapper.hpp"
#include "graphics/primitives.hpp"
#include "graphics/surface.hpp"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace notus::ownerdraw::html {

struct text_element {
    std::u16string text;
    int bottom = 0;
};

// A text row drawn further right; the reader never makes one, the layout
// and the paint take it all the same.
struct offset_text_element {
    std::u16string text;
    int x_offset = 0;
    int bottom = 0;
};

struct break_element {
    int bottom = 0;
};

struct image_element {
    std::shared_ptr<notus::traits::device::offscreen> bitmap;
    std::u16string alt;
    int bottom = 0;
};

using element = std::variant<text_element, offset_text_element, break_element, image_element>;

int bottom_of(const element& e);

// The picture file of an "src" value inside the folder, or nothing when the
// value is empty, absolute, or climbs out of the folder. Backslashes count as
// separators, as the pages were written for either kind.
std::optional<std::filesystem::path> picture_path(const std::filesystem::path& folder, std::string_view src);

class control_model {
public:
    struct model_update {};

    // Deeper pages are refused before the parser recurses into them.
    static constexpr int max_depth = 64;
    // The shipped pages are a few kilobytes and their pictures at most a
    // window's size; anything far larger is not a help page or picture.
    static constexpr std::size_t max_page_bytes = 1024u * 1024u;
    static constexpr std::size_t max_picture_bytes = 4u * 1024u * 1024u;

    // Reads and parses the page, keeping whitespace as written. False when
    // the file is not a regular file, is larger than max_page_bytes, cannot
    // be read or does not parse; the page is then empty.
    bool load(const std::filesystem::path& page, const std::filesystem::path& folder);
    // The same from bytes already read (the fuzz target and the tests).
    bool parse(std::string_view bytes, const std::filesystem::path& folder);

    // Walks the page into elements, wrapping paragraphs below the width with
    // the measuring function (the default GUI font's when empty).
    void build_elements(int width, text_algorithms::text_wrapper::measure_function measure = {});

    // Stacks the elements from the top: rows and breaks are `pitch` high,
    // pictures their own height. A pitch of 0 or less places nothing.
    void layout_elements(int pitch);

    // total height / pitch + 1: one more than the whole rows in the content.
    int line_count() const;

    // The same value always succeeds; a value at or beyond the line count
    // throws std::range_error "Index out of range.".
    void set_current_line(std::uint32_t index);
    std::uint32_t current_line() const { return current_line_; }

    const std::vector<element>& elements() const { return elements_; }
    int total_height() const { return total_height_; }
    int pitch() const { return pitch_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    TiXmlDocument document_;
    std::vector<element> elements_;
    int total_height_ = 0;
    int pitch_ = 1;
    std::uint32_t current_line_ = 0;
};

// A picture of a page: the game's BMP file, when it is a regular file of at
// most control_model::max_picture_bytes; else null.
std::shared_ptr<notus::traits::device::offscreen> load_picture(const std::filesystem::path& file);

// The measuring function of the default GUI font (get_text_extent).
text_algorithms::text_wrapper::measure_function gui_font_measure();

// Paints the visible elements of the page into a view of the size at the
// device's origin: rows stand one pitch apart from the top, a picture cut
// by the scroll offset is drawn shifted up by its hidden part. Only what the
// view covers is touched.
void paint_elements(const notus::gdi::paint_origin& device, int width, int height, const control_model& model);

} // namespace notus::ownerdraw::html
