/*
 * Tests the installed data by using it much as the game would, and turns what fails into a
 * std::invalid_argument whose text the player can read. The resource check compares the tables
 * ResourceManager has loaded with the required lists, so a language must be loaded first;
 * missing_resources() only reports, which lets a caller try another language, while
 * check_resources_complete() throws. The glyph and digit checks read their file, parse it and then
 * try each shape, stopping at the first failure.
 */
#include "app/install_check.hpp"

#include "resource_manager/resource_manager.hpp"
#include "graphics/digit_images.hpp"
#include "graphics/image_cache.hpp"
#include "graphics/svg_path_renderer.hpp"
#include "graphics/svg_reader.hpp"
#include "platform/folders.hpp"
#include "platform/safe_file.hpp"
#include "screens/glyph_ids.hpp"

#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace app {

namespace {

// `kind` names the file for the player: "glyph", "digit".
[[noreturn]] void refuse(const char* kind, const std::filesystem::path& file, const std::string& why)
{
    // `why` finishes the sentence begun by the file's name, so it starts with a verb and brings
    // its own full stop.
    throw std::invalid_argument(std::string("The ") + kind + " file " + platform::shown_path(file) + " " + why);
}

// The file's bytes as the game reads them (the one loader, with the game's
// cap); refused, saying why, when the game could not read it.
std::string load_or_refuse(const char* kind, const std::filesystem::path& file, std::size_t cap)
{
    std::string bytes;
    if (platform::load_file(file, bytes, cap))
        return bytes;
    // The failed load does not tell the cause here, so the size is asked for separately. With an
    // error_code a missing file sets `error` instead of throwing and falls through to the general
    // refusal.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > cap)
        refuse(kind, file,
               "is damaged: it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(cap) + " a " +
                   kind + " file may hold.");
    refuse(kind, file, "is missing or cannot be read (" + platform::why_not_loaded(file, cap) + ").");
}

bool has_item(int form, int item)
{
    for (const ItemConfig& c : ResourceManager::item_configs())
        if (c.form_id == form && c.control_id == item)
            return true;
    return false;
}

} // namespace

std::string missing_resources()
{
    // Items grouped by form, in the tables' order: a form with none of its
    // items is named as missing whole.
    std::map<int, std::pair<std::vector<int>, std::vector<int>>> forms; // form: (all items, missing)
    // The map sorts by form number; this keeps the forms in order of first appearance.
    std::vector<int> order;
    for (std::size_t i = 0; i < required_item_count; ++i) {
        const resource_item& r = required_items[i];
        if (!forms.count(r.form))
            order.push_back(r.form);
        auto& [all, missing] = forms[r.form];
        all.push_back(r.item);
        if (!has_item(r.form, r.item))
            missing.push_back(r.item);
    }
    std::vector<std::string> parts;
    for (const int form : order) {
        const auto& [all, missing] = forms[form];
        if (missing.empty())
            continue;
        // With required items 1, 2 and 3 in form 4, losing all three gives "it has no form 4";
        // losing 2 and 3 gives "form 4 has no items 2, 3".
        if (missing.size() == all.size()) {
            parts.push_back("it has no form " + std::to_string(form));
            continue;
        }
        std::string part = "form " + std::to_string(form) + " has no item";
        part += missing.size() > 1 ? "s " : " ";
        for (std::size_t k = 0; k < missing.size(); ++k)
            part += (k ? ", " : "") + std::to_string(missing[k]);
        parts.push_back(part);
    }
    std::vector<int> texts;
    const auto& table = ResourceManager::strings();
    for (std::size_t i = 0; i < required_text_count; ++i)
        if (!table.count(required_texts[i]))
            texts.push_back(required_texts[i]);
    if (!texts.empty()) {
        std::string part = texts.size() > 1 ? "it has no texts " : "it has no text ";
        for (std::size_t k = 0; k < texts.size(); ++k)
            part += (k ? ", " : "") + std::to_string(texts[k]);
        parts.push_back(part);
    }
    // A text that is there but not UTF-8 cannot be shown either.
    for (const std::string& unreadable : ResourceManager::unreadable_texts())
        parts.push_back(unreadable);
    // No full stop at the end: check_resources_complete() sets the text inside its own sentence.
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k)
        out += (k ? "; " : "") + parts[k];
    return out;
}

void check_resources_complete(const std::string& file, const std::string& language)
{
    const std::string missing = missing_resources();
    if (!missing.empty())
        throw std::invalid_argument("The resource file " + file + " is damaged: in the language \"" + language + "\" " +
                                    missing + ".");
}

void check_glyph_document(const std::filesystem::path& file)
{
    // Called for its refusal message; the bytes are dropped, as load_glyph_document() takes the
    // path itself.
    load_or_refuse("glyph", file, max_glyph_file);
    load_glyph_document(file);
    if (!agg::svg::root_element(glyph_document()))
        refuse("glyph", file, "is damaged: it is not a readable document.");
    for (const int id : screens::glyph::all) {
        bool drawable = false;
        try {
            const TiXmlElement& node = find_glyph_node(glyph_document(), id);
            agg::svg::path_renderer path;
            agg::svg::read_element(node, path);
            path.expand(0.0);
            agg::trans_affine fitted;
            // The fitted transform is not used: 100 by 100 is a trial box, and only whether the
            // path can be fitted counts.
            drawable = agg::svg::fit_transform(path, 100, 100, 0.0, 0.0, fitted);
        } catch (const char*) {
            // The lookup's thrown character string is taken to mean that the id is not in the
            // document.
            refuse("glyph", file, "is damaged: it has no glyph " + std::to_string(id) + ".");
        } catch (const agg::svg::exception& e) {
            refuse("glyph", file, "is damaged: its glyph " + std::to_string(id) + " cannot be read (" + e.msg() + ").");
        }
        if (!drawable)
            refuse("glyph", file, "is damaged: its glyph " + std::to_string(id) + " draws nothing.");
    }
}

void check_digit_document(const std::filesystem::path& file)
{
    const std::string bytes = load_or_refuse("digit", file, max_digits_file);
    TiXmlDocument doc;
    if (!agg::svg::parse_document(doc, bytes))
        refuse("digit", file, "is damaged: it is not a readable document.");
    int shapes = 0;
    for (const TiXmlElement* e = doc.FirstChildElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        ++shapes;
    // Only too few is refused here; child elements beyond the eleventh pass.
    if (shapes < 11)
        refuse("digit", file,
               "is damaged: it has " + std::to_string(shapes) +
                   " of the 11 digit shapes (the minus sign, then 0 to 9).");
    // Drawn as the game draws them, each into a cell of its own.
    digit_images images;
    try {
        load_digit_images(images, "black", 16, file);
    } catch (const agg::svg::exception& e) {
        refuse("digit", file, std::string("is damaged: its digit shapes cannot be read (") + e.msg() + ").");
    }
    static const char* const names[11] = {"-", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // The strip holds the shapes side by side, so cell k spans columns k * cell_width up to (k +
    // 1) * cell_width: with cells 10 wide, the '2' (k = 3) is sought in columns 30 to 39.
    for (int k = 0; k < 11; ++k) {
        bool drawn = false;
        for (int y = 0; y < images.cell_height && !drawn; ++y) {
            // Rows are found by stride, the bytes per row; the fourth byte of a pixel is its
            // alpha, and one nonzero alpha proves that the shape draws.
            const std::uint8_t* row = images.strip->pixels() + static_cast<std::size_t>(y) * images.strip->stride();
            for (int x = k * images.cell_width; x < (k + 1) * images.cell_width && !drawn; ++x)
                drawn = row[x * 4 + 3] != 0;
        }
        if (!drawn)
            refuse("digit", file, std::string("is damaged: its shape for '") + names[k] + "' draws nothing.");
    }
}

} // namespace app
