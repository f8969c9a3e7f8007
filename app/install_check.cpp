#include "app/install_check.hpp"

#include "graphics/image_cache.hpp"
#include "graphics/svg_path_renderer.hpp"
#include "graphics/svg_reader.hpp"

#include <stdexcept>
#include <string>
#include <system_error>

namespace app {

namespace {

// The menu button and its pressed face, the seven tower tabs, and the replay
// buttons (pause, play, fast, each with its pressed face).
constexpr int screen_glyphs[] = {100, 101, 150, 170, 180, 190, 200, 210, 220, 250, 251, 252, 253, 254, 255};

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& why)
{
    throw std::invalid_argument("The glyph file " + file.string() + " " + why);
}

} // namespace

void check_glyph_document(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        refuse(file, "is missing or cannot be read.");
    load_glyph_document(file);
    if (!agg::svg::root_element(glyph_document()))
        refuse(file, "is damaged: it is not a readable document.");
    for (const int id : screen_glyphs) {
        bool drawable = false;
        try {
            const TiXmlElement& node = find_glyph_node(glyph_document(), id);
            agg::svg::path_renderer path;
            agg::svg::read_element(node, path);
            path.expand(0.0);
            agg::trans_affine fitted;
            drawable = agg::svg::fit_transform(path, 100, 100, 0.0, 0.0, fitted);
        } catch (const char*) {
            refuse(file, "is damaged: it has no glyph " + std::to_string(id) + ".");
        } catch (const agg::svg::exception& e) {
            refuse(file, "is damaged: its glyph " + std::to_string(id) + " cannot be read (" + e.msg() + ").");
        }
        if (!drawable)
            refuse(file, "is damaged: its glyph " + std::to_string(id) + " draws nothing.");
    }
}

} // namespace app
