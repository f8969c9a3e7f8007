#include "graphics/fonts.hpp"

#include <cmath>
#include <algorithm>
#include <numbers>
#include <stdexcept>

#include "platform/folders.hpp"
#include "platform/gui_font.hpp"
#include "platform/safe_file.hpp"

namespace {

font_set the_fonts;

// Every character has an outline with some ink in it.
bool draws_every_character(text_renderer& font, const std::u16string& characters)
{
    if (!font.has_face())
        return false;
    for (char16_t c : characters) {
        const glyph* g = font.make_glyph(c);
        if (!g || !g->image || g->advance_x <= 0)
            return false;
    }
    return true;
}

} // namespace

font_set& font_state()
{
    return the_fonts;
}

const std::vector<char>& font_file_buffer()
{
    return the_fonts.file_bytes;
}

agg::trans_affine upward_rotation()
{
    agg::trans_affine m;
    m *= agg::trans_affine_rotation(-std::numbers::pi / 2.0);
    return m;
}

void load_fonts(const font_boxes& boxes)
{
    load_fonts_from(platform::to_path(get_resources_folder() + u"impact.ttf"), boxes);
}

void load_fonts_from(const std::filesystem::path& font_file, const font_boxes& boxes)
{
    unload_fonts();

    // Through the game's one loader: a FIFO or a device in the font's place
    // must not hold the start, nor a folder be read as a huge file.
    std::string bytes;
    if (!platform::load_file(font_file, bytes, platform::gui_font::max_font_file))
        throw std::invalid_argument("The font file " + platform::shown_path(font_file) + " cannot be read: " +
                                    platform::why_not_loaded(font_file, platform::gui_font::max_font_file) + ".");
    const std::streamoff size = static_cast<std::streamoff>(bytes.size());
    the_fonts.file_bytes.assign(std::size_t(size) + 1, 0);
    std::copy(bytes.begin(), bytes.end(), the_fonts.file_bytes.begin());

    const char* data = the_fonts.file_bytes.data();
    const std::size_t data_size = std::size_t(size);

    const int h = boxes.label_box_height / 3;
    // The strip's height holds the letters and, below their baseline, the
    // descenders (the p of a name, the q): a third of it is kept for them.
    const int name_height = 2 * boxes.name_height / 3;
    const int name_width = 2 * boxes.name_width / 3;

    the_fonts.label_font = text_renderer::dark(h, 2 * h, data, data_size);
    the_fonts.label_font_rotated = text_renderer::dark(h, 2 * h, data, data_size);
    the_fonts.small_label_font = text_renderer::dark(10, 14, data, data_size);
    the_fonts.label_font_rotated->transform(upward_rotation());
    the_fonts.popup_font = text_renderer::yellow(boxes.cell_size, boxes.cell_size + 2, data, data_size);
    the_fonts.name_font = text_renderer::white(name_height, name_height, data, data_size);
    the_fonts.name_font_rotated = text_renderer::white(name_width, name_width, data, data_size);
    the_fonts.name_font_rotated->transform(upward_rotation());

    // A file that is there but is no font, or is cut short, would leave every
    // text of the game blank: refuse it at once, naming the file.
    if (!draws_every_character(*text_renderer::dark(h, 2 * h, data, data_size),
                               u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
        unload_fonts();
        throw std::invalid_argument("The font file " + platform::shown_path(font_file) +
                                    " is damaged: it is not a font the game can draw its texts with.");
    }
}

void unload_fonts()
{
    the_fonts.label_font.reset();
    the_fonts.label_font_rotated.reset();
    the_fonts.name_font.reset();
    the_fonts.name_font_rotated.reset();
    the_fonts.small_label_font.reset();
    the_fonts.popup_font.reset();
    the_fonts.file_bytes.clear();
    the_fonts.file_bytes.shrink_to_fit();
}
